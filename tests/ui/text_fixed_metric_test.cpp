// The fixed-metric measurer: exact sizes for wrapping, line breaks, spacing and line limits, and
// hit testing on its layouts. At 10 points an ASCII unit is 5 wide, any other unit 10, a line 12.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/text/fixed_metric_measurer.h"
#include "platform/ui/text/pango_measurer.h"

namespace platform {
namespace {

// The metrics grow with the size: an ASCII unit is half the point size wide, any other unit the
// full size, and a line is 1.2 times the size high.
TextLayoutOptions options(double width, double size = 10) {
    TextLayoutOptions o;
    o.width = width;
    o.font = Font::systemFont(size);
    return o;
}

// The spacing and the break mode travel in the text's own paragraph style, not in the layout
// options.
AttributedString spaced(const std::string& text, double lineSpacing,
                        LineBreakMode mode = LineBreakMode::WordWrapping) {
    TextAttributes a;
    a.paragraphStyle = ParagraphStyle{lineSpacing, TextAlignment::Natural, mode};
    return AttributedString(text, a);
}

std::string repeat(const std::string& piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

class FixedMetricTest : public testing::Test {
  protected:
    FixedMetricMeasurer fixed;
};

TEST_F(FixedMetricTest, WrapsToExactSizes) {
    constexpr double kNone = TextLayoutOptions::kUnlimited;
    struct Case {
        const char* name;
        AttributedString text;
        double width;
        // Zero means no limit.
        size_t maxLines;
        Size expected;
        size_t lines;
    };
    const Case cases[] = {
        {"short ASCII", AttributedString("abcd"), kNone, 0, {20, 12}, 1},
        {"fits exactly", AttributedString("abcd"), 20, 0, {20, 12}, 1},
        {"Chinese wraps anywhere", AttributedString("中文字"), 25, 0, {20, 24}, 2},
        {"words wrap at the space", AttributedString("hello world"), 40, 0, {25, 24}, 2},
        {"a long word breaks", AttributedString("abcdefghij"), 22, 0, {20, 36}, 3},
        {"character wrapping", spaced("hello world", 0, LineBreakMode::CharWrapping), 40, 0, {40, 24}, 2},
        {"line break", AttributedString("ab\ncd"), kNone, 0, {10, 24}, 2},
        {"CRLF is one break", AttributedString("ab\r\ncd"), kNone, 0, {10, 24}, 2},
        {"trailing break adds an empty line", AttributedString("ab\n"), kNone, 0, {10, 24}, 2},
        {"blank line", AttributedString("a\n\nb"), kNone, 0, {5, 36}, 3},
        {"line spacing below every line", spaced("中文字", 4), 25, 0, {20, 32}, 2},
        {"line limit", AttributedString("中文字中文字"), 25, 2, {20, 24}, 2},
        {"line limit with breaks", AttributedString("a\nb\nc"), kNone, 2, {5, 24}, 2},
        {"long Chinese text", AttributedString(repeat("中", 100)), 295, 0, {290, 48}, 4},
        {"emoji is two units", AttributedString("😀"), kNone, 0, {20, 12}, 1},
        {"trailing spaces hang", AttributedString("ab   "), 12, 0, {10, 12}, 1},
        {"trailing spaces count as far as they fit", AttributedString("ab   "), 21, 0, {20, 12}, 1},
        {"a text's trailing spaces count", AttributedString("ab  "), kNone, 0, {20, 12}, 1},
        {"spaces before a line break count", AttributedString("ab \ncd"), kNone, 0, {15, 24}, 2},
        {"spaces where a line wraps hang", AttributedString("ab  cd"), 12, 0, {10, 24}, 2},
        {"a line limit's last line counts none", AttributedString("ab \ncd"), kNone, 1, {10, 12}, 1},
        {"empty", AttributedString(""), 100, 0, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextLayoutOptions o = options(c.width);
        o.maximumNumberOfLines = c.maxLines;
        // The size is asked for in two ways, alone and as part of a full layout, and both must
        // agree, or a view sized by one would not fit the lines of the other.
        EXPECT_EQ(fixed.boundingSize(c.text, o), c.expected);
        const TextLayout layout = fixed.layout(c.text, o);
        EXPECT_EQ(layout.size, c.expected);
        EXPECT_EQ(layout.lines.size(), c.lines);
    }
}

TEST_F(FixedMetricTest, LinesCoverTheTextWithTheirBreaks) {
    const TextLayout layout = fixed.layout(AttributedString("ab\n中文字 x"), options(25));
    ASSERT_EQ(layout.lines.size(), 3u);
    // A line break belongs to the line it ends, so the ranges join without gaps: 0–3, 3–5, 5–8.
    EXPECT_EQ(layout.lines[0].range, TextRange(0, 3));  // "ab\n"
    EXPECT_EQ(layout.lines[1].range, TextRange(3, 2));  // "中文"
    EXPECT_EQ(layout.lines[2].range, TextRange(5, 3));  // "字 x"
    EXPECT_EQ(layout.lines[1].rect, Rect(0, 12, 20, 12));
    // The second line starts at y 12 and its baseline lies 10 below that; the remaining 2 points
    // are below the baseline.
    EXPECT_EQ(layout.lines[1].baseline, 22);
    EXPECT_FALSE(layout.truncated);
}

TEST_F(FixedMetricTest, LineLimitReportsTruncation) {
    TextLayoutOptions o = options(25);
    o.maximumNumberOfLines = 1;
    const TextLayout layout = fixed.layout(AttributedString("中文字"), o);
    EXPECT_TRUE(layout.truncated);
    ASSERT_EQ(layout.lines.size(), 1u);
    // Only two characters fit in 25. The third belongs to no line, and the truncated flag is what
    // tells the caller so.
    EXPECT_EQ(layout.lines[0].range, TextRange(0, 2));
}

TEST_F(FixedMetricTest, TheTallestFontOrAttachmentSetsTheLineHeight) {
    AttributedString mixed("a");
    TextAttributes big;
    big.font = Font::systemFont(20);
    mixed.append("中", big);
    // The width is 5 for the small letter plus 20 for the big character; the height is that of the
    // 20-point font alone, 1.2 × 20.
    EXPECT_EQ(fixed.boundingSize(mixed, options(TextLayoutOptions::kUnlimited)), Size(25, 24));

    // A 13-point icon lowered 3 points below the baseline: 10 above it, 3 below, 13 wide.
    AttributedString title = AttributedString::withAttachment({"回复.png", nullptr, Rect(0, -3, 13, 13)});
    title.append(" 回复");
    // The width is 13 + 5 + 10 + 10. The text needs 10 above the baseline and 2 below, the icon 10
    // and 3, so the line takes the larger of each and is 13 high rather than 12.
    EXPECT_EQ(fixed.boundingSize(title, options(TextLayoutOptions::kUnlimited)), Size(38, 13));
}

TEST_F(FixedMetricTest, LabelDefaultsApplyWhereTheTextSetsNone) {
    TextLayoutOptions o = options(100);
    o.alignment = TextAlignment::Center;
    const TextLayout centered = fixed.layout(AttributedString("ab"), o);
    // Half of the 90 points left over goes in front of the text.
    EXPECT_EQ(centered.lines[0].rect.minX(), 45);

    TextAttributes right;
    right.paragraphStyle = ParagraphStyle{0, TextAlignment::Right, LineBreakMode::WordWrapping};
    // The text's own paragraph style wins over the centring in the options: 100 − 10 = 90.
    EXPECT_EQ(fixed.layout(AttributedString("ab", right), o).lines[0].rect.minX(), 90);

    // This text has no paragraph style, so the mode in the options applies and eight characters
    // fill the 40 points.
    o.lineBreakMode = LineBreakMode::CharWrapping;
    o.width = 40;
    EXPECT_EQ(fixed.boundingSize(AttributedString("hello world"), o), Size(40, 24));
}

TEST_F(FixedMetricTest, HitTestFindsTheTappedCharacter) {
    // Two lines: "中文" (x 0–20) and "字" at y 12–24.
    const TextLayout layout = fixed.layout(AttributedString("中文字"), options(25));
    struct Case {
        Point p;
        // The character whose box holds the point; beside a line there is none.
        std::optional<size_t> character;
        // The gap nearest to the point, on either side of the character's middle: x 14 and x 16
        // both hit character 1, whose middle is 15, but give carets 1 and 2. Beside a line it is
        // that line's nearer end, and above or below the text there is none.
        std::optional<size_t> caret;
    };
    const Case cases[] = {
        {{4, 5}, 0, 0},
        {{14, 5}, 1, 1},
        {{16, 5}, 1, 2},
        {{4, 18}, 2, 2},
        {{9.9, 11.9}, 0, 1},
        {{23, 5}, std::nullopt, 2},  // beside the first line: its end
        {{15, 18}, std::nullopt, 3},
        {{5, 30}, std::nullopt, std::nullopt},
        {{5, -1}, std::nullopt, std::nullopt},
        {{-3, 5}, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        EXPECT_EQ(layout.characterIndexAt(c.p), c.character);
        EXPECT_EQ(layout.caretIndexAt(c.p), c.caret);
    }
}

TEST_F(FixedMetricTest, HitTestCountsUtf16UnitsAndFollowsAlignment) {
    TextLayoutOptions o = options(100);
    o.alignment = TextAlignment::Center;
    // "a😀b" is 30 wide, centred from x 35: a 35–40, 😀 40–60, b 60–65.
    const TextLayout layout = fixed.layout(AttributedString("a😀b"), o);
    EXPECT_EQ(layout.characterIndexAt({37, 5}), 0u);
    EXPECT_EQ(layout.characterIndexAt({45, 5}), 1u);
    // The emoji takes indices 1 and 2, so "b" is 3 although it is the third character.
    EXPECT_EQ(layout.characterIndexAt({62, 5}), 3u);
    EXPECT_EQ(layout.characterIndexAt({30, 5}), std::nullopt);
    EXPECT_EQ(layout.caretIndexAt({55, 5}), 3u);  // past the emoji's middle: after both its units
    // Index 2 is the emoji's second unit, and the rectangle is still that of the whole emoji.
    EXPECT_EQ(layout.characterRect(2), Rect(40, 0, 20, 12));
}

TEST_F(FixedMetricTest, LineSpacingBelongsToTheLineAbove) {
    const TextLayout layout = fixed.layout(spaced("中文字", 4), options(25));
    // The first line owns y 0 to 16: 12 of text and the 4 of spacing beneath it.
    EXPECT_EQ(layout.characterIndexAt({5, 14}), 0u);  // in the spacing under line one
    EXPECT_EQ(layout.characterIndexAt({5, 17}), 2u);
    // The last line has its spacing too, so the text ends at 32.
    EXPECT_EQ(layout.characterIndexAt({5, 33}), std::nullopt);
}

TEST(SharedMeasurerTest, ScopedMeasurerIsUsedAndThenPutBack) {
    auto fixed = std::make_shared<FixedMetricMeasurer>();
    {
        // The replacement lasts as long as this object, so the inner block has to close before the
        // check that the former measurer is back.
        ScopedTextMeasurer scope(fixed);
        EXPECT_EQ(&TextMeasurer::shared(), fixed.get());
        EXPECT_EQ(Font::systemFont(10).lineHeight(), 12);
        EXPECT_EQ(TextMeasurer::shared().boundingSize("中文字", Font::systemFont(10), 25), Size(20, 24));
    }
    // The cast gives null for any other measurer, so this expects the Pango one to have been in
    // place before the scope began.
    EXPECT_NE(dynamic_cast<PangoMeasurer*>(&TextMeasurer::shared()), nullptr);
}

}  // namespace
}  // namespace platform
