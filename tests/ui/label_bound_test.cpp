// A label lays out no more of a text than its lines can show: a long text (only ever from outside)
// costs what a short one that fills the same lines does, and shows the same start, cut the same way.
// Measured through both measurers (Pango's real fonts and the fixed metric), as what the measurer is
// asked to lay out.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/text.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/label.h"
#include "platform/ui/testing/text_measure_record.h"
#include "platform/ui/text/fixed_metric_measurer.h"
#include "platform/ui/text/pango_measurer.h"
#include "tests/ui/ui_fixture.h"

namespace platform {
namespace {

// Names, words and narrow letters, with line ends or on one line: `units` UTF-16 units of it.
std::string longText(size_t units, bool lineEnds = true) {
    std::string text;
    const std::string piece = lineEnds ? "老李 il|.种植大户\n" : "老李 il|.种植大户 ";  // 15 units
    for (size_t n = 15; n <= units; n += 15) text += piece;
    return text;
}

class LabelBoundTest : public uitest::UiTest, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        if (std::string(GetParam()) == "pango") measurer_.emplace(std::make_shared<PangoMeasurer>());
    }
    std::optional<ScopedTextMeasurer> measurer_;
};

struct BoundCase {
    const char* what;
    int lines;
    double width;
    double fontSize;
    bool attributed;
    bool shrinks;
};

const BoundCase kBoundCases[] = {
    {"a name, one line", 1, 120, 13, false, false},
    {"two lines", 2, 200, 14, false, false},
    {"three lines, attributed, a smaller run", 3, 300, 15, true, false},
    {"one line that shrinks to fit", 1, 150, 17, false, true},
};

std::shared_ptr<Label> boundLabel(const BoundCase& c, const std::string& text) {
    auto label = View::create<Label>();
    label->setFont(Font::systemFont(c.fontSize));
    label->setNumberOfLines(c.lines);
    if (c.shrinks) label->setAdjustsFontSizeToFitWidth(true);
    if (c.attributed) {
        AttributedString attributed(text);
        TextAttributes smaller;
        smaller.font = Font::systemFont(c.fontSize - 3);
        attributed.addAttributes(smaller, {0, 4});
        label->setAttributedText(attributed);
    } else {
        label->setText(text);
    }
    const double lineHeight = TextMeasurer::shared().lineHeight(label->font());
    label->setFrame(Rect(0, 0, c.width, lineHeight * c.lines));
    return label;
}

// What a label shows: each line's text, and whether it was cut.
std::vector<std::string> shownLines(const Label& label) {
    const TextLayout layout = label.textLayout();
    std::vector<std::string> lines;
    const std::string& text = label.text();
    for (const TextLine& line : layout.lines)
        lines.push_back(utf16Substring(text, line.range.location, line.range.length));
    lines.push_back(layout.truncated ? "(cut)" : "(whole)");
    return lines;
}

TEST_P(LabelBoundTest, ALineLimitedLabelLaysOutOnlyWhatItsLinesShowOfALongText) {
    // Long enough to show the fault, short enough to lay out whole for the comparison.
    const std::string whole = longText(40000);
    for (const BoundCase& c : kBoundCases) {
        SCOPED_TRACE(c.what);
        auto label = boundLabel(c, whole);
        const size_t bound = label->shownUnitsAtMost();
        ASSERT_LT(bound, 20000u) << "a few lines hold a few thousand units at most";
        testing::TextMeasureRecord record;
        label->sizeThatFits(Size(c.width, 0));
        const auto lines = shownLines(*label);
        EXPECT_LE(record.longest(), bound) << "nothing past what the lines show is laid out";
        EXPECT_TRUE(hasPrefix(lines.front(), "老李")) << "the start shows";
        EXPECT_EQ(lines.back(), "(cut)");
        // The same lines as a label of the same text cut by hand to what it shows, and as the text
        // laid out whole in the same options.
        const TextLayout full = TextMeasurer::shared().layout(
            label->attributedText() ? *label->attributedText() : AttributedString(whole),
            label->layoutOptions(c.width));
        ASSERT_EQ(full.lines.size() + 1, lines.size());
        for (size_t i = 0; i < full.lines.size(); ++i)
            EXPECT_EQ(utf16Substring(whole, full.lines[i].range.location, full.lines[i].range.length),
                      lines[i])
                << "line " << i;
    }
}

// A one-line label's natural width of a long text is at least the screen's: whatever fits it to a
// share of a row still gives it that share.
TEST_P(LabelBoundTest, AOneLineLabelOfALongTextAsksAtLeastTheScreensWidth) {
    auto label = View::create<Label>();
    label->setFont(Font::systemFont(13));
    label->setText(longText(40000, false));
    testing::TextMeasureRecord record;
    EXPECT_GE(label->sizeThatFits(Size()).width, Screen::width());
    EXPECT_LE(record.longest(), label->shownUnitsAtMost());
}

// A label without a line limit outside a list row still shows its text whole, and so does a short
// text under a limit: nothing is cut that the label would show.
TEST_P(LabelBoundTest, ALabelWithoutALimitOrWithAShortTextShowsItAll) {
    auto free = View::create<Label>();
    free->setNumberOfLines(0);
    free->setText(longText(20000));
    testing::TextMeasureRecord record;
    free->sizeThatFits(Size(300, 0));
    EXPECT_EQ(record.longest(), utf16Length(free->text()));
    auto name = View::create<Label>();
    name->setText("大棚种植户老李");
    record.reset();
    name->sizeThatFits(Size());
    EXPECT_EQ(record.longest(), utf16Length(name->text()));
}

// An alert's title and message take what the screen leaves beside its buttons: a long one shows its
// start, ends in "…", and leaves the buttons on the screen, laid out no further than it shows.
TEST_P(LabelBoundTest, AnAlertOfALongTextStaysOnTheScreenWithItsButtons) {
    for (const bool asTitle : {false, true}) {
        SCOPED_TRACE(asTitle ? "title" : "message");
        const std::string text = longText(40000);
        auto alert = asTitle ? AlertController::create(text, std::nullopt, AlertStyle::Alert)
                             : AlertController::create(std::nullopt, text, AlertStyle::Alert);
        alert->addAction(AlertAction::create("确定", AlertActionStyle::Cancel));
        alert->addAction(AlertAction::create("取消", AlertActionStyle::Destructive));
        testing::TextMeasureRecord record;
        alert->view();
        const size_t laidOut = record.longest();
        const auto panel = alert->view()->subviews().front();
        EXPECT_GE(panel->frame().minY(), 0);
        EXPECT_LE(panel->frame().maxY(), Screen::height());
        std::shared_ptr<Label> label;
        for (const auto& sub : panel->subviews())
            if (auto l = std::dynamic_pointer_cast<Label>(sub)) label = l;
        ASSERT_NE(label, nullptr);
        EXPECT_GT(label->numberOfLines(), 1) << "as many lines as the screen leaves";
        EXPECT_LE(laidOut, label->shownUnitsAtMost()) << "no further than those lines show";
        const auto lines = shownLines(*label);
        EXPECT_TRUE(hasPrefix(lines.front(), "老李"));
        EXPECT_EQ(lines.back(), "(cut)");
    }
}

INSTANTIATE_TEST_SUITE_P(Measurers, LabelBoundTest, ::testing::Values("pango", "fixed"));

}  // namespace
}  // namespace platform
