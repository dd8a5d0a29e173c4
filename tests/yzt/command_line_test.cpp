// Reading the runner's command lines.

#include "tools/yzt/command_line.h"

#include <gtest/gtest.h>

namespace yzt {
namespace {

// Holds the parsers behind the script commands to tables of accepted and refused text. Refusal
// comes back as an empty optional, so a caller can tell "no value" from a value such as 0 or an
// empty argument. Each test calls its parsers directly and shares no state with the others.
TEST(CommandLine, SplitsTheCommandWordFromItsArgument) {
    struct Case {
        const char* line;
        std::optional<std::pair<std::string, std::string>> expected;
    } cases[] = {
        {"tap 提问专家", std::make_pair("tap", "提问专家")},
        {"  tap   发布 问题  \r", std::make_pair("tap", "发布 问题")},
        {"dump", std::make_pair("dump", "")},
        {"bridge http://a/b {\"x\": 1}", std::make_pair("bridge", "http://a/b {\"x\": 1}")},
        {"", std::nullopt},
        {"   \t", std::nullopt},
        {"# a comment", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto parsed = parseCommandLine(c.line);
        // Stops here on a mismatch, since the lines below dereference both optionals.
        ASSERT_EQ(parsed.has_value(), c.expected.has_value());
        if (!parsed) continue;
        EXPECT_EQ(parsed->word, c.expected->first);
        EXPECT_EQ(parsed->argument, c.expected->second);
    }
}

// The whole text has to be a decimal number, spaces around it aside: "2s" and "1 2" fail on what
// is left over, and "0x10", "inf" and "nan" fail although strtod would take them.
TEST(CommandLine, ReadsNumbersAndRefusesAnythingElse) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    } cases[] = {
        {"2", 2},   {"0.5", 0.5}, {" -40 ", -40}, {"1e1", 10}, {"", {}},    {"two", {}},
        {"2s", {}}, {"0x10", {}}, {"inf", {}},    {"nan", {}}, {"1 2", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseNumber(c.text), c.expected);
    }
    EXPECT_EQ(parseNumberPair("0 -300"), std::make_pair(0.0, -300.0));
    EXPECT_EQ(parseNumberPair("12"), std::nullopt);
    EXPECT_EQ(parseInt("12"), 12);
    EXPECT_EQ(parseInt("1.5"), std::nullopt);
    // Above 2147483647, the largest 32-bit int, so it is refused rather than wrapped.
    EXPECT_EQ(parseInt("99999999999"), std::nullopt);
}

TEST(CommandLine, ReadsScreenSizes) {
    EXPECT_EQ(parseScreenSize("375x667"), std::make_pair(375.0, 667.0));
    EXPECT_EQ(parseScreenSize("320X568"), std::make_pair(320.0, 568.0));
    EXPECT_EQ(parseScreenSize("414×736"), std::make_pair(414.0, 736.0));
    // Both sides must be present and above zero.
    for (const char* bad : {"", "375", "x667", "0x667", "375x-1", "axb"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(parseScreenSize(bad), std::nullopt);
    }
}

TEST(CommandLine, KeepsScreenshotsInsideTheOutputFolder) {
    const std::filesystem::path out = "/tmp/shots";
    EXPECT_EQ(screenshotPath(out, "home.png"), out / "home.png");
    EXPECT_EQ(screenshotPath(out, "flows/login.png"), out / "flows/login.png");
    // Appending "/etc/x.png" to a path would replace the folder altogether, and "a/../../x.png"
    // climbs one level more than it descends. "..png" is an ordinary folder name, but the path
    // ends in "..", which names no picture.
    for (const char* bad :
         {"", "home.jpg", "home", "/etc/x.png", "../x.png", "a/../../x.png", "a/..png/.."}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(screenshotPath(out, bad), std::nullopt);
    }
}

}  // namespace
}  // namespace yzt
