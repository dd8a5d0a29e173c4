// Head indents of paragraph styles: the first line of each paragraph and the other lines start at
// their own indent, wrap in the width left after it, and are hit where they are drawn — in the fixed
// metric measurer (exact) and in Pango (the same lines, within a font's rounding).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/text/fixed_metric_measurer.h"
#include "platform/ui/text/pango_measurer.h"

namespace platform {
namespace {

TextLayoutOptions optionsFor(double width) {
    TextLayoutOptions o;
    o.width = width;
    o.font = Font::systemFont(10);
    return o;
}

AttributedString indented(const std::string& text, double first, double head,
                          TextAlignment alignment = TextAlignment::Natural) {
    ParagraphStyle style;
    style.alignment = alignment;
    style.firstLineHeadIndent = first;
    style.headIndent = head;
    TextAttributes a;
    a.paragraphStyle = style;
    return AttributedString(text, a);
}

const std::string kTen = "一二三四五六七八九十";  // 10 points each at 10 points (fixed metric)

struct IndentCase {
    const char* name;
    double first, head;
    std::vector<size_t> lineStarts;  // fixed metric, width 55
    std::vector<double> lineX;
};

const IndentCase kCases[] = {
    // 47 points for the first line (4 characters), 35 for the others (3).
    {"first 8, head 20", 8, 20, {0, 4, 7}, {8, 20, 20}},
    // 35 for the first (3), 47 for the others (4).
    {"first 20, head 8", 20, 8, {0, 3, 7}, {20, 8, 8}},
    {"head only", 0, 8, {0, 5, 9}, {0, 8, 8}},
    {"none", 0, 0, {0, 5}, {0, 0}},
};

TEST(TextIndentTest, FixedMetricIndentsAndWrapsEachLine) {
    FixedMetricMeasurer fixed;
    for (const IndentCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const TextLayout layout = fixed.layout(indented(kTen, c.first, c.head), optionsFor(55));
        ASSERT_EQ(layout.lines.size(), c.lineStarts.size());
        double widest = 0;
        for (size_t i = 0; i < layout.lines.size(); ++i) {
            EXPECT_EQ(layout.lines[i].range.location, c.lineStarts[i]) << "line " << i;
            EXPECT_DOUBLE_EQ(layout.lines[i].rect.minX(), c.lineX[i]) << "line " << i;
            EXPECT_DOUBLE_EQ(layout.lines[i].characters.front().x, c.lineX[i]);
            widest = std::max(widest, layout.lines[i].rect.maxX());
        }
        EXPECT_DOUBLE_EQ(layout.size.width, widest) << "the size takes the indent in";
        EXPECT_EQ(fixed.boundingSize(indented(kTen, c.first, c.head), optionsFor(55)), layout.size);
    }
}

TEST(TextIndentTest, EachParagraphStartsWithItsFirstLineIndent) {
    FixedMetricMeasurer fixed;
    const TextLayout layout = fixed.layout(indented("一二三四五\n六七", 8, 20), optionsFor(55));
    ASSERT_EQ(layout.lines.size(), 3u);
    EXPECT_DOUBLE_EQ(layout.lines[0].rect.minX(), 8);
    EXPECT_DOUBLE_EQ(layout.lines[1].rect.minX(), 20) << "the wrapped fifth character";
    EXPECT_DOUBLE_EQ(layout.lines[2].rect.minX(), 8) << "after the line break: a new paragraph";
}

TEST(TextIndentTest, HitTestingFindsIndentedCharactersWhereTheyAre) {
    FixedMetricMeasurer fixed;
    const TextLayout layout = fixed.layout(indented(kTen, 8, 20), optionsFor(55));
    EXPECT_EQ(layout.characterIndexAt(Point(4, 5)), std::nullopt) << "inside the first-line indent";
    EXPECT_EQ(layout.characterIndexAt(Point(9, 5)), 0u);
    EXPECT_EQ(layout.characterIndexAt(Point(15, 17)), std::nullopt) << "inside the head indent";
    EXPECT_EQ(layout.characterIndexAt(Point(21, 17)), 4u);
    EXPECT_EQ(layout.caretIndexAt(Point(2, 17)), 4u);
}

TEST(TextIndentTest, CentredLinesCentreInTheRoomAfterTheIndent) {
    FixedMetricMeasurer fixed;
    const TextLayout layout = fixed.layout(indented("一二", 10, 10, TextAlignment::Center), optionsFor(50));
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_DOUBLE_EQ(layout.lines[0].rect.minX(), 10 + (40 - 20) / 2.0);
}

TEST(TextIndentTest, PangoIndentsTheSameLines) {
    PangoMeasurer pango;
    const double em = pango.boundingSize(AttributedString("一"), optionsFor(1000)).width;
    ASSERT_GT(em, 8);
    for (const IndentCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // A width that leaves room for the same number of characters per line as the fixed case.
        const double width = 5.5 * em;
        const TextLayout layout =
            pango.layout(indented(kTen, c.first * em / 10, c.head * em / 10), optionsFor(width));
        ASSERT_EQ(layout.lines.size(), c.lineStarts.size());
        for (size_t i = 0; i < layout.lines.size(); ++i) {
            EXPECT_EQ(layout.lines[i].range.location, c.lineStarts[i]) << "line " << i;
            EXPECT_NEAR(layout.lines[i].rect.minX(), c.lineX[i] * em / 10, 0.5) << "line " << i;
            ASSERT_FALSE(layout.lines[i].characters.empty());
            EXPECT_NEAR(layout.lines[i].characters.front().x, c.lineX[i] * em / 10, 0.5);
        }
        const Size bounds =
            pango.boundingSize(indented(kTen, c.first * em / 10, c.head * em / 10), optionsFor(width));
        EXPECT_NEAR(bounds.width, layout.size.width, 0.01);
        // The tapped character under the first line's first box.
        const TextLine& second = layout.lines[1];
        EXPECT_EQ(layout.characterIndexAt(Point(second.characters.front().x + 1, second.rect.midY())),
                  c.lineStarts[1]);
    }
}

}  // namespace
}  // namespace platform
