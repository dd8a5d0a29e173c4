/*
 * Checks regex matching and hex colour parsing against fixed inputs; the tests share no state and
 * can run in any order. The regex tests cover whole-text matching, searching anywhere and listing
 * successive matches, with invalid patterns expected to match nothing. Malformed colour text
 * likewise falls back to white.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/color.h"
#include "platform/foundation/regex.h"

using namespace platform;

TEST(RegexTest, WholeMatchAnywhereAndFindAll) {
    EXPECT_TRUE(regexMatchesWhole("13800000000", R"(^1\d{10}$)"));
    EXPECT_FALSE(regexMatchesWhole("138000000001", R"(1\d{10})"));  // a longer text is no whole match
    EXPECT_FALSE(regexMatchesWhole("x13800000000", R"(1\d{10})"));
    EXPECT_TRUE(regexMatchesAnywhere("mail: A@B.CN!", R"(\w*@\w*\.\w*)"));
    EXPECT_TRUE(regexMatchesWhole("ABC", "abc", {.caseInsensitive = true}));
    EXPECT_FALSE(regexMatchesWhole("ABC", "abc"));
    EXPECT_FALSE(regexMatchesWhole("anything", "(unclosed"));  // an invalid pattern matches nothing
    EXPECT_TRUE(regexFindAll("x", "[").empty());

    // The text before the first tag is 3 + 3 + 4 = 10 bytes. The upper-case IMG is passed over
    // because matching is case-sensitive by default.
    auto matches = regexFindAll(R"(<p>玉</p><img src="a.jpg"><IMG src="b"><img alt="x" src='c'/>)",
                                "<img[^>]*src[^>]*>");
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0].text, R"(<img src="a.jpg">)");
    EXPECT_EQ(matches[0].offset, 10u);  // bytes: "玉" takes three
    EXPECT_EQ(matches[1].text, R"(<img alt="x" src='c'/>)");
}

TEST(RegexTest, LongTagNeitherCrashesNorRunsAway) {
    // A 50,000-character tag used to overflow the stack of the recursive matcher.
    const std::string tag = "<img src=\"" + std::string(50000, 'a') + "\">";
    const std::string body = "<p>" + tag + "</p>" + tag;
    const auto matches = regexFindAll(body, "<img[^>]*src[^>]*>");
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0].offset, 3u);
    EXPECT_EQ(matches[1].text, tag);
    // The group repeats 50,000 times here, so a matcher that recursed once per repetition would go
    // just as deep.
    EXPECT_TRUE(regexMatchesWhole(tag, R"(<img src="(a|b)*">)"));
    EXPECT_TRUE(regexMatchesAnywhere(std::string(100000, 'a') + "!", "(a|aa)*!"));
    EXPECT_FALSE(regexMatchesWhole(std::string(30, 'a') + "b", "(a*)*c"));  // exponential for a backtracker
}

TEST(RegexTest, FindAllCases) {
    struct Case {
        const char* text;
        const char* pattern;
        std::vector<std::string> expected;
    };
    // In "aaa" the lazy a+? stops after one character, giving three matches where a greedy a+
    // would give one.
    const Case cases[] = {
        {"a1b22c333", R"(\d+)", {"1", "22", "333"}},
        {"ab", "x*", {"", "", ""}},         // an empty match at every position, the search still advances
        {"玉米x", ".", {"玉", "米", "x"}},  // "." takes a whole character
        {"<B>x</b>", "</?b>", {"</b>"}},
        {"aaa", "a+?", {"a", "a", "a"}},
        {"", "a", {}},
        {"abc", R"((?=b))", {}},  // look-ahead is not supported: invalid, nothing matches
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        for (const auto& m : regexFindAll(c.text, c.pattern)) got.push_back(m.text);
        EXPECT_EQ(got, c.expected) << c.text << " ~ " << c.pattern;
    }
    // With case ignored the opening tag matches too, so the closing one comes second, at byte 3 +
    // 1 = 4.
    const auto ci = regexFindAll("<B>x</b>", "</?b>", {.caseInsensitive = true});
    ASSERT_EQ(ci.size(), 2u);
    EXPECT_EQ(ci[1].offset, 4u);
}

TEST(ColorTest, HexTextToComponents) {
    const Color green = Color::rgb255(0x46, 0xBC, 0x62);
    // Six or eight hex digits are accepted, after at most one # and with surrounding whitespace
    // ignored. The last two of eight are alpha: 80 is 128, so 128 / 255, about 0.5.
    const std::pair<const char*, Color> cases[] = {
        {"#46BC62", green},
        {"46bc62", green},
        {"  #46bc62 \n", green},
        {"212121", Color::rgb255(33, 33, 33)},
        {"#EBEBF1", Color::rgb255(235, 235, 241)},
        {"#46BC6280", Color::rgb255(0x46, 0xBC, 0x62, 128 / 255.0)},
        {"", Color::white()},
        {"#FFF", Color::white()},
        {"46BC6", Color::white()},
        {"#46BC6", Color::white()},
        {"GG0000", Color::white()},
        {"##46BC62", Color::white()},
        {"46BC62000", Color::white()},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(colorFromHex(text), expected) << text;
    // With alpha disallowed, eight digits are rejected as a whole, not cut to the first six, which
    // would give green.
    EXPECT_EQ(colorFromHex("46BC6200", /*allowAlpha=*/false), Color::white());
}
