/*
 * Checks small service helpers against fixed expected values: reading a hex colour, hashing text
 * and looking up members or items in parsed JSON. The colour cases go through one loop over a
 * table, the others are direct calls. The lookups return pointers, so a missing value is compared
 * with nullptr and a found one is dereferenced. No test depends on another.
 */
#include <gtest/gtest.h>

#include "service/data_security.h"
#include "service/string_password.h"
#include "service/wns_utils.h"

using platform::Color;
using platform::Json;

TEST(WnsUtilsTest, ColorWithHexString) {
    struct Case {
        const char* text;
        Color color;
    } cases[] = {
        {"212121", Color::rgb255(33, 33, 33)},
        {"#EBEBF1", Color::rgb255(235, 235, 241)},
        {"#46bc62", Color::rgb255(70, 188, 98)},
        {"46BC62", Color::rgb255(70, 188, 98)},
        {"  46bc62 \n", Color::rgb255(70, 188, 98)},
        {"", Color::white()},
        {"#FFF", Color::white()},
        {"46BC6", Color::white()},
        {"#46BC6", Color::white()},
        {"46BC6200", Color::white()},
        {"##46BC6", Color::rgb255(0, 107, 198)},  // six remain after one "#": "#4" reads as 0
        {"G6BC62", Color::rgb255(0, 188, 98)},
        {"4GBC62", Color::rgb255(4, 188, 98)},
    };
    for (const auto& c : cases) {
        Color got = WnsUtils::colorWithHexString(c.text);
        // The tolerance absorbs floating-point rounding while staying far below one step of an
        // 8-bit channel.
        EXPECT_NEAR(got.r, c.color.r, 1e-9) << c.text;
        EXPECT_NEAR(got.g, c.color.g, 1e-9) << c.text;
        EXPECT_NEAR(got.b, c.color.b, 1e-9) << c.text;
        EXPECT_EQ(got.a, 1.0) << c.text;
    }
}

TEST(StringPasswordTest, DigestsOfUtf8Bytes) {
    EXPECT_EQ(md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(sha1("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // Three bytes per Chinese character: a digest of "小麦" differs from one over two bytes.
    EXPECT_EQ(sha1("小麦"), sha1(std::string("\xE5\xB0\x8F\xE9\xBA\xA6")));
    EXPECT_NE(sha1("小麦"), sha1(std::string("\xE5\xB0")));
    // SHA-1 yields 20 bytes, written as two hex digits each, hence 40 characters.
    EXPECT_EQ(sha1("小麦").size(), 40u);
}

TEST(DataSecurityTest, ReadersGiveNoValueForTheWrongShape) {
    const Json textA = Json::parse(R"({"a":"x"})");
    const Json nested = Json::parse(R"({"a":{"b":{"c":5}}})");
    const Json list = Json::parse(R"([10, 20])");

    EXPECT_EQ(qh_objForKey(&textA, "a")->get<std::string>(), "x");
    EXPECT_EQ(qh_objForKey(&textA, std::nullopt), nullptr);
    EXPECT_EQ(qh_objForKey(&list, "a"), nullptr);
    EXPECT_EQ(qh_objForKey(nullptr, "a"), nullptr);

    EXPECT_EQ(qh_objForKeys(&textA, {"a", "b"}), nullptr);
    ASSERT_NE(qh_objForKeys(&nested, {"a", "b"}), nullptr);
    // The walk goes one level per key: "a" gives {"b":{"c":5}}, "b" gives {"c":5}, "c" gives 5.
    EXPECT_EQ(*qh_objForKeys(&nested, {"a", "b", "c"}), 5);
    // An absent key ends the walk at once, although "a" after it exists.
    EXPECT_EQ(qh_objForKeys(&nested, {std::nullopt, "a"}), nullptr);
    EXPECT_EQ(qh_objForKeys(&list, {"a"}), nullptr);

    EXPECT_EQ(*qh_objAtIndex(&list, 1), 20);
    EXPECT_EQ(qh_objAtIndex(&list, 2), nullptr);
    EXPECT_EQ(qh_objAtIndex(&nested, 0), nullptr);
}
