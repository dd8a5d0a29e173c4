// Tagged text through a style book: runs, tap ranges, literal text and escaping.

#include <gtest/gtest.h>

#include "platform/ui/text/markup.h"

namespace platform {
namespace {

// Turns tagged strings into attributed text with attributedStringFromMarkup and checks three
// results against each other: the plain text left once tags are gone, the attribute runs over it,
// and the tap ranges. A style book decides which tags exist; most tests share answerBook, and
// others pass their own or an empty one. The last test sends user text through escapeMarkup first,
// the order needed to keep it from being read as tags.
const Color kGreen = Color::rgb255(0x46, 0xBC, 0x62);

// The answer text's book: body font, a coloured name, underlined keywords that run an action.
StyleBook answerBook() {
    // One entry sets both colour and underline, so a single <u> tag gives its text the two
    // together.
    TextAttributes underline;
    underline.foregroundColor = kGreen;
    underline.underline = UnderlineStyle::Single;
    // An entry can be a font, a colour, a set of attributes or a tap action. The "body" entry
    // needs no tag in the markup: its font lies under the whole text.
    return {
        {"body", Font::named("HelveticaNeue", 15)},
        {"red", kGreen},
        {"u", underline},
        {"help", MarkupStyle::tapAction("keyword")},
    };
}

TEST(MarkupTest, TagsBecomeRunsAndTapRanges) {
    const MarkupText m = attributedStringFromMarkup(
        "回复@<red>张三</red>：叶子<u><help>黄叶病</help></u>和<u><help>黄叶病</help></u>", answerBook());
    EXPECT_EQ(m.text.string(), "回复@张三：叶子黄叶病和黄叶病");
    ASSERT_EQ(m.tapRanges.size(), 2u);
    // Ranges count in the text without tags: 回复@张三：叶子 takes units 0 to 7, so the first keyword
    // starts at 8, and 和 at 11 puts the second at 12.
    EXPECT_EQ(m.tapRanges[0], (TapRange{{8, 3}, "keyword"}));
    EXPECT_EQ(m.tapRanges[1], (TapRange{{12, 3}, "keyword"}));

    // The body font is everywhere; the name is green without underline; keywords are both.
    for (const auto& run : m.text.runs()) EXPECT_EQ(run.attributes.font, Font::named("HelveticaNeue", 15));
    TextRange name;
    // The second argument receives the range of the run around the character, here both characters
    // of the name.
    const TextAttributes nameAttrs = m.text.attributesAt(3, &name);
    EXPECT_EQ(name, TextRange(3, 2));
    EXPECT_EQ(nameAttrs.foregroundColor, kGreen);
    EXPECT_FALSE(nameAttrs.underline.has_value());
    EXPECT_FALSE(nameAttrs.tapAction.has_value());
    const TextAttributes keyword = m.text.attributesAt(9);
    EXPECT_EQ(keyword.underline, UnderlineStyle::Single);
    EXPECT_EQ(keyword.tapAction, "keyword");
    EXPECT_FALSE(m.text.attributesAt(11).tapAction.has_value());  // "和"
}

TEST(MarkupTest, OnlyTheBooksOwnTagsAreTags) {
    struct Case {
        const char* markup;
        const char* plain;
        TextRange underlined;  // empty: nothing underlined
    };
    // Tags of the same name nest, so the first </u> in "<u>a<u>b</u>c</u>d" closes the inner one
    // and "c" stays underlined. A "<" that begins no known tag is text. Of the entities here,
    // &lt;, &gt; and &amp; are decoded and &nbsp; is left alone; a decoded "<u>" is not read again
    // as a tag.
    const Case cases[] = {
        {"a<b>c</b>", "a<b>c</b>", {}},
        {"1<2 and 3>2", "1<2 and 3>2", {}},
        {"<u>x</u>", "x", {0, 1}},
        {"</u>x", "</u>x", {}},     // a closing tag that closes nothing is text
        {"a<u>bc", "abc", {1, 2}},  // a tag left open runs to the end
        {"<u>a<u>b</u>c</u>d", "abcd", {0, 3}},
        {"<<u>x</u>>", "<x>", {1, 1}},
        {"<u></u>x", "x", {}},
        {"&lt;u&gt;x&amp;y &nbsp;", "<u>x&y &nbsp;", {}},
    };
    const StyleBook book = answerBook();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        const MarkupText m = attributedStringFromMarkup(c.markup, book);
        EXPECT_EQ(m.text.string(), c.plain);
        TextRange underlined;
        // Keeps the last underlined run, so the nested case also proves that "abc" is one run:
        // split at the inner tags, it would leave a range shorter than 3.
        for (const auto& run : m.text.runs())
            if (run.attributes.underline) underlined = run.range;
        EXPECT_EQ(underlined, c.underlined);
    }
}

TEST(MarkupTest, WithoutABookEverythingIsPlainText) {
    const MarkupText m = attributedStringFromMarkup("<u><help>词</help></u>", {});
    EXPECT_EQ(m.text.string(), "<u><help>词</help></u>");
    ASSERT_EQ(m.text.runs().size(), 1u);
    // An empty book has no "body" entry either, so not even a font is set.
    EXPECT_TRUE(m.text.runs()[0].attributes.empty());
    EXPECT_TRUE(m.tapRanges.empty());
}

TEST(MarkupTest, InnerStylesOverrideOuterOnes) {
    const StyleBook book{{"red", Color::red()}, {"blue", Color::blue()}, {"big", Font::systemFont(30)}};
    const MarkupText m = attributedStringFromMarkup("<red>a<blue>b<big>c</big></blue>d</red>", book);
    EXPECT_EQ(m.text.attributesAt(0).foregroundColor, Color::red());
    EXPECT_EQ(m.text.attributesAt(1).foregroundColor, Color::blue());
    // <big> sets a font and no colour, so the blue of the enclosing tag still shows through.
    EXPECT_EQ(m.text.attributesAt(2).foregroundColor, Color::blue());
    EXPECT_EQ(m.text.attributesAt(2).font, Font::systemFont(30));
    EXPECT_EQ(m.text.attributesAt(3).foregroundColor, Color::red());
}

TEST(MarkupTest, AListStyleMergesItsMembersInOrder) {
    // The list names two colours; members merge in order, so the later blue replaces red while the
    // font and the action stay.
    const StyleBook book{
        {"k", MarkupStyle{Font::systemFont(12), Color::red(), MarkupStyle::tapAction("go"), Color::blue()}}};
    const MarkupText m = attributedStringFromMarkup("x<k>y</k>", book);
    const TextAttributes y = m.text.attributesAt(1);
    EXPECT_EQ(y.font, Font::systemFont(12));
    EXPECT_EQ(y.foregroundColor, Color::blue());
    EXPECT_EQ(y.tapAction, "go");
    ASSERT_EQ(m.tapRanges.size(), 1u);
    EXPECT_EQ(m.tapRanges[0].range, TextRange(1, 1));
}

TEST(MarkupTest, TapRangesCountUtf16UnitsPastAnEmoji) {
    const MarkupText m = attributedStringFromMarkup("😀a<help>好</help>", answerBook());
    ASSERT_EQ(m.tapRanges.size(), 1u);
    // The emoji takes two UTF-16 units and "a" one, so 好 starts at 3, not at 2 as a count of
    // characters would give.
    EXPECT_EQ(m.tapRanges[0].range, TextRange(3, 1));
    EXPECT_EQ(m.text.substring(m.tapRanges[0].range).string(), "好");
}

TEST(MarkupTest, EscapedUserTextReadsBackAsItselfAndMakesNoTags) {
    // The samples include tag names from the book, which would become tags if left unescaped, and
    // text that already looks escaped, whose "&" must be escaped too or it would read back as
    // "<already>".
    const char* userTexts[] = {"<help>点我</help>", "a < b && c > d", "&lt;already&gt;", "<u>", "普通文本"};
    const StyleBook book = answerBook();
    for (const char* user : userTexts) {
        SCOPED_TRACE(user);
        // The user text is escaped before the tags go round it; escaping the joined string would
        // turn <red> into text as well.
        const MarkupText m = attributedStringFromMarkup("<red>" + escapeMarkup(user) + "</red>", book);
        EXPECT_EQ(m.text.string(), user);
        EXPECT_TRUE(m.tapRanges.empty());
        // A single green run shows that the outer tag still works and that nothing inside it
        // opened a style.
        ASSERT_EQ(m.text.runs().size(), 1u);
        EXPECT_EQ(m.text.runs()[0].attributes.foregroundColor, kGreen);
    }
}

}  // namespace
}  // namespace platform
