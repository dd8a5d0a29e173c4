#include <gtest/gtest.h>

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

    auto matches = regexFindAll(R"(<p>玉</p><img src="a.jpg"><IMG src="b"><img alt="x" src='c'/>)",
                                "<img[^>]*src[^>]*>");
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0].text, R"(<img src="a.jpg">)");
    EXPECT_EQ(matches[0].offset, 10u);  // bytes: "玉" takes three
    EXPECT_EQ(matches[1].text, R"(<img alt="x" src='c'/>)");
}

TEST(ColorTest, HexTextToComponents) {
    const Color green = Color::rgb255(0x46, 0xBC, 0x62);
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
    EXPECT_EQ(colorFromHex("46BC6200", /*allowAlpha=*/false), Color::white());
}
