// Attributed text: runs over UTF-16 ranges, edits by range, and ranges that fall inside a
// surrogate pair.

#include <gtest/gtest.h>

#include "platform/ui/text/attributed_string.h"

namespace platform {
namespace {

// Every other attribute stays unset, so a test can tell whether an edit merged these into a run or
// replaced what the run had.
TextAttributes colored(Color c) {
    TextAttributes a;
    a.foregroundColor = c;
    return a;
}

TextAttributes withFont(double size) {
    TextAttributes a;
    a.font = Font::systemFont(size);
    return a;
}

// "你好😀ab": 你 0, 好 1, 😀 2–3, a 4, b 5.
constexpr const char* kMixed = "你好😀ab";

TEST(AttributedStringTest, CountsUtf16UnitsAndMapsThemToBytes) {
    AttributedString s(kMixed);
    // The units are 1 + 1 + 2 + 1 + 1; the same text is 5 characters and 3 + 3 + 4 + 1 + 1 = 12
    // bytes.
    EXPECT_EQ(s.length(), 6u);
    EXPECT_EQ(s.utf8Offset(2), 6u);   // the emoji starts after two 3-byte characters
    EXPECT_EQ(s.utf8Offset(3), 6u);   // its second unit maps to its start
    EXPECT_EQ(s.utf8Offset(4), 10u);  // 'a'
    EXPECT_EQ(s.utf16Index(10), 4u);
    // The emoji takes bytes 6 to 9, and byte 8 rounds down to the unit where the emoji starts.
    // Both mappings round down, so neither yields a position within a character.
    EXPECT_EQ(s.utf16Index(8), 2u);  // a byte inside the emoji
}

TEST(AttributedStringTest, AddAttributesSplitsRunsAndCoalescesEqualNeighbours) {
    AttributedString s(kMixed, withFont(14));
    // A range is a location and a length, so {2, 2} is just the emoji, and the single run 0–6 has
    // to split in three.
    s.addAttributes(colored(Color::red()), {2, 2});
    ASSERT_EQ(s.runs().size(), 3u);
    EXPECT_EQ(s.runs()[0].range, TextRange(0, 2));
    EXPECT_EQ(s.runs()[1].range, TextRange(2, 2));
    EXPECT_EQ(s.runs()[2].range, TextRange(4, 2));
    // The colour is added on top of the font, not instead of it.
    EXPECT_EQ(s.runs()[1].attributes.font, Font::systemFont(14));
    EXPECT_EQ(s.runs()[1].attributes.foregroundColor, Color::red());

    // Colouring the whole text makes the outer runs equal to the middle one. Unless equal
    // neighbours merge, three runs with the same attributes would remain.
    s.addAttributes(colored(Color::red()), {0, 6});
    ASSERT_EQ(s.runs().size(), 1u);
    EXPECT_EQ(s.runs()[0].range, TextRange(0, 6));
}

TEST(AttributedStringTest, SetAttributesReplacesEveryMember) {
    AttributedString s("abc", withFont(14));
    s.setAttributes(colored(Color::blue()), {1, 1});
    TextRange effective;
    // The second argument receives the range of the whole run that holds the index.
    const TextAttributes at = s.attributesAt(1, &effective);
    EXPECT_EQ(effective, TextRange(1, 1));
    // Unlike addAttributes, which lays the colour over the font, setting drops the font the run
    // had.
    EXPECT_FALSE(at.font.has_value());
    EXPECT_EQ(at.foregroundColor, Color::blue());
    EXPECT_EQ(s.attributesAt(2).font, Font::systemFont(14));
}

// The start moves back to the beginning of its character and the end moves forward to the end of
// its own: {3, 2} covers units 3 and 4, so it grows to units 2 to 4, which is {2, 3}. An empty
// range only moves its start, and a location past the end becomes the length, 6.
TEST(AttributedStringTest, RangesInsideASurrogatePairWidenToTheWholeCharacter) {
    struct Case {
        TextRange asked;
        TextRange clamped;
        const char* substring;
    };
    const Case cases[] = {
        {{3, 1}, {2, 2}, "😀"},     // second half of the emoji
        {{2, 1}, {2, 2}, "😀"},     // first half
        {{1, 2}, {1, 3}, "好😀"},   // ends inside it
        {{3, 2}, {2, 3}, "😀a"},    // starts inside it
        {{4, 100}, {4, 2}, "ab"},  // past the end
        {{9, 3}, {6, 0}, ""},      // wholly past the end
        {{3, 0}, {2, 0}, ""},      // an empty range stays empty
    };
    const AttributedString s(kMixed);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.asked.location << "+" << c.asked.length);
        EXPECT_EQ(s.clampRange(c.asked), c.clamped);
        // substring applies the same clamping itself, so it is given the range as asked.
        EXPECT_EQ(s.substring(c.asked).string(), c.substring);
    }
}

TEST(AttributedStringTest, InsertingInsideAnEmojiNeverSplitsIt) {
    AttributedString s(kMixed);
    // Index 3 lies between the emoji's two units, so the insertion point moves back to 2 and the x
    // lands before the emoji.
    s.insert(3, AttributedString("x"));
    EXPECT_EQ(s.string(), "你好x😀ab");
}

TEST(AttributedStringTest, SubstringKeepsTheRunsOfItsRange) {
    AttributedString s("ab", withFont(10));
    s.append("cd", colored(Color::red()));
    // The range takes "b" from the first run and "c" from the second. The runs of the result count
    // from its own start, so "c" is at 1, not 2.
    const AttributedString sub = s.substring({1, 2});
    EXPECT_EQ(sub.string(), "bc");
    ASSERT_EQ(sub.runs().size(), 2u);
    EXPECT_EQ(sub.runs()[0], (AttributedString::Run{{0, 1}, withFont(10)}));
    EXPECT_EQ(sub.runs()[1], (AttributedString::Run{{1, 1}, colored(Color::red())}));
}

TEST(AttributedStringTest, PlainReplacementTakesTheAttributesOfItsNeighbour) {
    struct Case {
        TextRange range;
        const char* expected;
        std::optional<Color> insertedColor;
    };
    // "ab" red then "cd" blue.
    const Case cases[] = {
        {{2, 1}, "abXYd", Color::blue()},  // the first replaced character's
        {{2, 0}, "abXYcd", Color::red()},  // an insertion: the character before it
        {{0, 0}, "XYabcd", Color::red()},  // at the start: the character after it
        {{4, 0}, "abcdXY", Color::blue()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        AttributedString s("ab", colored(Color::red()));
        s.append("cd", colored(Color::blue()));
        s.replaceCharacters(c.range, "XY");
        EXPECT_EQ(s.string(), c.expected);
        // find returns a byte offset, which serves as a UTF-16 index here only because these
        // strings are all ASCII.
        const size_t at = std::string_view(c.expected).find("XY");
        EXPECT_EQ(s.attributesAt(at).foregroundColor, c.insertedColor);
        EXPECT_EQ(s.attributesAt(at + 1).foregroundColor, c.insertedColor);
    }
}

TEST(AttributedStringTest, ReplacementShiftsLaterRunsAndDeletionRejoinsThem) {
    AttributedString s("ab", colored(Color::red()));
    s.append("X", colored(Color::blue()));
    s.append("😀cd", colored(Color::red()));
    // One unit gives way to three, so the red run after it moves from 3 to 5. Its length stays 4:
    // two units of emoji, then "cd".
    s.replaceCharacters({2, 1}, AttributedString("123", withFont(9)));
    EXPECT_EQ(s.string(), "ab123😀cd");
    TextRange after;
    EXPECT_EQ(s.attributesAt(5, &after).foregroundColor, Color::red());
    EXPECT_EQ(after, TextRange(5, 4));

    // With the middle gone, the two red runs touch and must become one of 2 + 4 units.
    s.deleteCharacters({2, 3});
    EXPECT_EQ(s.string(), "ab😀cd");
    ASSERT_EQ(s.runs().size(), 1u);
    EXPECT_EQ(s.runs()[0].range, TextRange(0, 6));
}

TEST(AttributedStringTest, InvalidBytesBecomeReplacementCharactersOfOneUnit) {
    // The literal is in two pieces because a hex escape takes as many hex digits as follow, and
    // "b" is one.
    AttributedString s(
        std::string("a\xFF"
                    "b"));
    EXPECT_EQ(s.string(),
              "a\xEF\xBF\xBD"
              "b");
    // U+FFFD is three bytes long in UTF-8 but a single UTF-16 unit.
    EXPECT_EQ(s.length(), 3u);
}

TEST(AttributedStringTest, AttachmentIsOneObjectReplacementCharacter) {
    TextAttachment image{"回复.png", nullptr, Rect(0, -3, 13, 13)};
    AttributedString title = AttributedString::withAttachment(image, withFont(13));
    title.append(" 回复");
    EXPECT_EQ(title.length(), 4u);
    EXPECT_EQ(title.string(), "\xEF\xBF\xBC 回复");
    const TextAttributes first = title.attributesAt(0);
    ASSERT_TRUE(first.attachment.has_value());
    EXPECT_EQ(first.attachment->imageName, "回复.png");
    EXPECT_EQ(first.font, Font::systemFont(13));
    // The attachment belongs to its one character; text appended after it must not carry the
    // picture along.
    EXPECT_FALSE(title.attributesAt(1).attachment.has_value());
}

TEST(AttributedStringTest, AttributesPastTheEndAreEmpty) {
    AttributedString s("ab", colored(Color::red()));
    // The range starts with a value that cannot be right, which shows that the call overwrites it
    // even when there is no run at the index.
    TextRange effective{9, 9};
    EXPECT_TRUE(s.attributesAt(2, &effective).empty());
    EXPECT_EQ(effective, TextRange(2, 0));
    EXPECT_TRUE(AttributedString().runs().empty());
}

}  // namespace
}  // namespace platform
