// A label sized to what it measures shows its whole text: the spaces a text ends in are drawn (and a
// line too narrow for them is cut), so the measure counts them; the spaces where a line wraps hang
// past its end and do not. Both measurers keep the same rule.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/text.h"
#include "platform/ui/label.h"
#include "platform/ui/text/fixed_metric_measurer.h"
#include "platform/ui/text/pango_measurer.h"

namespace platform {
namespace {

struct FitCase {
    const char* text;
    int numberOfLines;
    size_t lines;  // the lines shown
};

const FitCase kFitCases[] = {
    {"北京市", 1, 1},
    {"北京市 ", 1, 1},
    {"北京市   ", 1, 1},
    {"回复 ", 1, 1},
    {"ab\t", 1, 1},
    {"中文\xE3\x80\x80", 1, 1},  // an ideographic space
    {"第一行 \n第二行  ", 0, 2},
    {"第一行  \n第二行", 2, 2},
};

std::shared_ptr<Label> fittedLabel(const FitCase& c, const Font& font) {
    auto label = View::create<Label>();
    label->setFont(font);
    label->setNumberOfLines(c.numberOfLines);
    label->setText(c.text);
    const Size fits = label->sizeThatFits({0, 0});
    label->setFrame(Rect(0, 0, fits.width, fits.height));
    return label;
}

class LabelFitTest : public testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        if (std::string(GetParam()) == "pango")
            measurer_.emplace(std::make_shared<PangoMeasurer>());
        else
            measurer_.emplace(std::make_shared<FixedMetricMeasurer>());
    }
    std::optional<ScopedTextMeasurer> measurer_;
};

TEST_P(LabelFitTest, ALabelSizedToItsMeasureShowsItsWholeTextWithItsSpaces) {
    for (const double size : {12.0, 14.0, 17.0}) {
        for (const FitCase& c : kFitCases) {
            SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(size));
            auto label = fittedLabel(c, Font::systemFont(size));
            const TextLayout layout = label->textLayout();
            EXPECT_FALSE(layout.truncated) << "cut to …";
            ASSERT_EQ(layout.lines.size(), c.lines);
            EXPECT_EQ(layout.lines.back().range.end(), utf16Length(c.text)) << "every character shown";
            for (const TextLine& line : layout.lines) EXPECT_LE(line.rect.maxX(), label->width() + 1e-6);
        }
    }
}

TEST_P(LabelFitTest, SpacesThatEndATextWidenItsMeasureAndOnlyThose) {
    const Font font = Font::systemFont(14);
    auto width = [&](const std::string& text) {
        return TextMeasurer::shared().boundingSize(text, font).width;
    };
    EXPECT_GT(width("北京市 "), width("北京市"));
    EXPECT_GT(width("北京市  "), width("北京市 "));
    EXPECT_NEAR(width("北京市 x"), width("北京市 ") + width("x"), 1) << "the space takes its own room";
    EXPECT_GT(width("ab \ncd"), width("ab\ncd")) << "before a line break too";

    // Where a line wraps its space hangs: the line is as wide as its word.
    const double word = width("abc");
    TextLayoutOptions wrapped;
    wrapped.font = font;
    wrapped.width = word + 1;
    const TextLayout layout = TextMeasurer::shared().layout(AttributedString("abc def"), wrapped);
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_NEAR(layout.lines[0].rect.width(), word, 0.01);

    // Spaces that end a paragraph count only as far as the wrap width holds them.
    wrapped.width = width("北京市") + 1;
    EXPECT_LE(TextMeasurer::shared().boundingSize(AttributedString("北京市      "), wrapped).width,
              wrapped.width + 1e-6);
}

INSTANTIATE_TEST_SUITE_P(BothMeasurers, LabelFitTest, testing::Values("pango", "fixed"));

}  // namespace
}  // namespace platform
