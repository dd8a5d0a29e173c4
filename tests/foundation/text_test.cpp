/*
 * Pins down the text helpers that count and cut UTF-8 strings in UTF-16 units, along with
 * trimming, splitting, number parsing and printf-like formatting. Positions and lengths given to
 * the utf16 functions are units, so an emoji of four bytes takes two and 玉 of three bytes takes
 * one. The cutting tests first use pieces written by hand, then sweep ranges over small texts,
 * where a character split by a bound must be left out whole.
 */
#include "platform/foundation/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace platform;

namespace {
const std::string kEmoji = "\xF0\x9F\x98\x80";  // U+1F600, two UTF-16 units
}

TEST(TextTest, Utf16LengthCountsUnitsAsThePhone) {
    // A byte that is not valid UTF-8, such as FF, counts as one unit, so broken text still has a
    // length.
    const std::pair<std::string, size_t> cases[] = {
        {"", 0}, {"abc", 3}, {"玉米", 2}, {kEmoji, 2}, {"a" + kEmoji + "玉", 4}, {"\xff", 1},
    };
    for (const auto& [text, units] : cases) EXPECT_EQ(utf16Length(text), units) << text;
}

TEST(TextTest, CuttingByUnitsNeverYieldsInvalidUtf8) {
    const std::string text =
        "a" + kEmoji + "玉米" + kEmoji;  // units: a=0, emoji=1..2, 玉=3, 米=4, emoji=5..6
    EXPECT_EQ(utf16SubstringTo(text, 3), "a" + kEmoji);
    EXPECT_EQ(utf16SubstringTo(text, 2), "a");  // the bound falls inside the pair
    // Unit 2 is the second half of the first emoji, so that emoji is left out and the piece starts
    // at 玉.
    EXPECT_EQ(utf16SubstringFrom(text, 2), "玉米" + kEmoji);
    EXPECT_EQ(utf16Substring(text, 3, 2), "玉米");
    // A length past the end is cut to what is there: from 4, three of the seven units remain.
    EXPECT_EQ(utf16Substring(text, 4, 100), "米" + kEmoji);
    EXPECT_EQ(utf16Substring(text, 40, 2), "");
    // The text has 7 units, so these ranges also start at its very end and reach one unit past it.
    for (size_t from = 0; from <= 7; ++from) {
        for (size_t len = 0; len <= 8 - from; ++len) {
            std::string piece = utf16Substring(text, from, len);
            EXPECT_TRUE(isValidUtf8(piece)) << from << "," << len;
            // A piece may be shorter than asked, since a split emoji is dropped, but never longer.
            EXPECT_LE(utf16Length(piece), len);
        }
    }
    EXPECT_EQ(utf16Truncate("赶紧的吧你", 3), "赶紧的");
}

TEST(TextTest, IndexingByUnits) {
    const std::string time = "2024-05-06T07:08:09.123";
    EXPECT_EQ(utf16ReplaceAt(time, 10, " "), "2024-05-06 07:08:09.123");
    // An index past the end changes nothing.
    EXPECT_EQ(utf16ReplaceAt("ab", 5, "x"), "ab");
    // The emoji takes units 0 and 1 and 玉 is 2, so 米 is at 3; counted in bytes it would be 7.
    EXPECT_EQ(utf16Find(kEmoji + "玉米", "米"), 3u);
    EXPECT_EQ(utf16Find("abcabc", "c", 3), 5u);
    EXPECT_EQ(utf16Find("abc", "x"), std::nullopt);
    // An empty needle matches at the start position itself.
    EXPECT_EQ(utf16Find("玉米", "", 1), 1u);
    EXPECT_EQ(utf16Find("玉米", "米", 3), std::nullopt);
    EXPECT_EQ(utf16UnitAt("a玉", 1), u'玉');
    // U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, added to 0xD800 give D83D, and its
    // lower ten, 0x200, added to 0xDC00 give DE00.
    EXPECT_EQ(utf16UnitAt(kEmoji, 0), char16_t{0xD83D});
    EXPECT_EQ(utf16UnitAt(kEmoji, 1), char16_t{0xDE00});
    EXPECT_EQ(utf16UnitAt(kEmoji, 2), std::nullopt);
    EXPECT_EQ(fromUtf16(toUtf16("a" + kEmoji + "玉")), "a" + kEmoji + "玉");
}

// Texts that start in ASCII are counted and cut by bytes up to their first other character: every cut,
// count and replacement over such texts (and an all-ASCII one) agrees with a walk over the characters.
TEST(TextTest, AsciiStartsAreCountedAndCutAsCharacters) {
    // Each text is kept as a list of its characters, so the expected cuts can be built without the
    // functions that cut.
    const std::vector<std::vector<std::string>> texts = {{"2", "0", "1", "6", "-", "0", "5"},
                                                         {"a", "b", "玉", kEmoji, "c"},
                                                         {"x", "\xff", "y"},
                                                         {"玉", "a"},
                                                         {}};
    for (const auto& characters : texts) {
        std::string text;
        std::vector<size_t> firstUnit;
        size_t units = 0;
        for (const auto& c : characters) {
            text += c;
            firstUnit.push_back(units);
            units += utf16Length(c);
        }
        EXPECT_EQ(utf16Length(text), units) << text;
        for (size_t from = 0; from <= units + 1; ++from) {
            for (size_t len = 0; len <= units + 1; ++len) {
                std::string expected;
                // A character belongs to the cut only if all its units lie within it. In the
                // second text the emoji holds units 3 and 4: from 3 with length 1 gives nothing,
                // from 4 with length 2 gives just c.
                for (size_t i = 0; i < characters.size(); ++i)
                    if (firstUnit[i] >= from && firstUnit[i] + utf16Length(characters[i]) <= from + len)
                        expected += characters[i];
                EXPECT_EQ(utf16Substring(text, from, len), expected) << text << " " << from << "," << len;
            }
            std::string replaced;
            // Replacing at either half of an emoji replaces the whole character: index 3 or 4 in
            // the second text gives ab玉#c. An index at or past the end is held by no character, so
            // the text stays as it is.
            for (size_t i = 0; i < characters.size(); ++i) {
                const bool holdsIndex =
                    firstUnit[i] <= from && from < firstUnit[i] + utf16Length(characters[i]);
                replaced += holdsIndex ? std::string("#") : characters[i];
            }
            EXPECT_EQ(utf16ReplaceAt(text, from, "#"), replaced) << text << " " << from;
        }
    }
}

// A needle that is not whole characters (cut inside one, or a lone continuation byte) once matched
// inside a character and gave a position inside it or past the end of the text.
TEST(TextTest, FindMatchesWholeCharactersOnly) {
    const std::string mi = "米";                       // E7 B1 B3
    const std::string cutMi = mi.substr(0, 2);         // the first two bytes only
    const std::string tailMi = mi.substr(1);           // its continuation bytes
    const std::string brokenText = "a" + cutMi + "b";  // invalid bytes in the text itself
    // Invalid bytes count one unit each: in brokenText a is 0, the two cut bytes are 1 and 2 and b
    // is 3, so a 米 appended to it is found at 4.
    const struct {
        std::string text, needle;
        size_t from;
        std::optional<size_t> found;
    } cases[] = {
        {"玉米", cutMi, 0, std::nullopt},
        {"玉米", tailMi, 0, std::nullopt},
        {"玉米" + kEmoji, kEmoji.substr(0, 3), 0, std::nullopt},
        {"玉米玉米", "\xB3", 0, std::nullopt},
        // A partial needle finds the same bytes where the text holds them as invalid bytes.
        {brokenText, cutMi, 0, 1u},
        {brokenText, cutMi + "b", 0, 1u},
        {brokenText + "米", "米", 0, 4u},
        // A byte match inside a character is skipped and the search goes on to a whole match.
        {"玉" + mi + "x" + cutMi, cutMi, 0, 3u},
        {"\xE7\xB1\xB3\xB1\xB3", tailMi, 0, 1u},
        {"米米", "米", 1, 1u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf16Find(c.text, c.needle, c.from), c.found) << c.text << " / " << c.needle;
        if (const auto at = utf16Find(c.text, c.needle, c.from)) {
            EXPECT_LE(*at + utf16Length(c.needle), utf16Length(c.text));
        }
    }
}

TEST(TextTest, TrimReplaceSplitJoin) {
    EXPECT_EQ(trim(" \t\n 46bc62 \r\n"), "46bc62");
    EXPECT_EQ(trim("\u3000全角空格\u3000"), "全角空格");
    EXPECT_EQ(trim("  \n "), "");
    EXPECT_EQ(trim("a b"), "a b");
    EXPECT_EQ(replaceAll("广西壮族自治区 南宁市", "壮族", ""), "广西自治区 南宁市");
    // Matches are taken from the left and do not overlap: the first two letters become b and the
    // third stays.
    EXPECT_EQ(replaceAll("aaa", "aa", "b"), "ba");
    EXPECT_EQ(replaceAll("abc", "", "x"), "abc");
    // Separators at the end each leave an empty piece, and an empty text gives one empty piece,
    // not an empty list.
    EXPECT_EQ(split("a*b**", "*"), (std::vector<std::string>{"a", "b", "", ""}));
    EXPECT_EQ(split("", ","), (std::vector<std::string>{""}));
    EXPECT_EQ(join({"a", "b", "c"}, ","), "a,b,c");
    EXPECT_TRUE(hasPrefix("ASHX/x", "ASHX/"));
    EXPECT_FALSE(hasSuffix("a", "ab"));
    EXPECT_TRUE(contains("abc", "bc"));
    EXPECT_EQ(toUpperAscii("46bc62玉"), "46BC62玉");
}

TEST(TextTest, NumericValuesReadLeadingDigits) {
    // Leading spaces and a sign are accepted, reading stops at the first character that is not a
    // digit, no digits give 0, and a number too large stays at the limit.
    const std::pair<const char*, int64_t> integers[] = {
        {"42", 42},
        {"  -7x", -7},
        {"+3", 3},
        {"abc", 0},
        {"", 0},
        {"12.9", 12},
        {"99999999999999999999", INT64_MAX},
    };
    for (const auto& [text, value] : integers) EXPECT_EQ(integerValue(text), value) << text;
    // 3000000000 is above the 32-bit maximum of 2147483647 and is held there; it must not wrap to
    // a negative number.
    EXPECT_EQ(intValue("3000000000"), INT32_MAX);
    EXPECT_EQ(intValue("-3000000000"), INT32_MIN);

    // An exponent without digits is ignored, so 2e reads as 2, and a value out of range becomes
    // infinity.
    const std::pair<const char*, double> reals[] = {
        {"1.5", 1.5}, {" -0.25yuan", -0.25}, {".5", 0.5}, {"1e3", 1000}, {"2e", 2},
        {"x1", 0},    {"1e999", HUGE_VAL},
    };
    for (const auto& [text, value] : reals) EXPECT_EQ(doubleValue(text), value) << text;

    EXPECT_TRUE(boolValue("1"));
    EXPECT_TRUE(boolValue("YES"));
    EXPECT_TRUE(boolValue("true"));
    EXPECT_FALSE(boolValue("0"));
    EXPECT_FALSE(boolValue("no"));
    EXPECT_FALSE(boolValue(""));
}

TEST(TextTest, FormatFillsPhoneStyleConversions) {
    std::optional<std::string> absentKey;
    // An absent optional prints as (null), unlike an argument missing from the list, which prints
    // as nothing.
    EXPECT_EQ(formatString("ashx/bbs_Card.ashx?action=show&ID=%@&key=%@", {"12", absentKey}),
              "ashx/bbs_Card.ashx?action=show&ID=12&key=(null)");
    EXPECT_EQ(formatString("%.2f元 %d条 %02ld %@ %@", {3.14159, 7, 5L, 1.5, true}), "3.14元 7条 05 1.5 1");
    EXPECT_EQ(formatString("100%% %@", {"ok"}), "100% ok");
    EXPECT_EQ(formatString("%@-%@", {"only"}), "only-");
    // Only a percent sign starts a conversion, so the leading @ is copied; precision 0 prints
    // 375.0 without a decimal point.
    EXPECT_EQ(formatString("@1e_1c_%0.fw.jpg", {375.0}), "@1e_1c_375w.jpg");
}
