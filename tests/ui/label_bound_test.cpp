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
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/testing/text_measure_record.h"
#include "platform/ui/text/fixed_metric_measurer.h"
#include "platform/ui/text/pango_measurer.h"
#include "platform/ui/text/shown_start.h"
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

// A label without a line limit whose text is within what it can show lays it out whole, and so does a
// label of a short text under a limit: nothing is cut that the label would show.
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

// A text a screen shows in full is laid out and sized whole, with a line limit or without one, in a
// plain or an attributed label, in its own measure and through shownTextSize: the bound cuts nothing
// a label would show.
TEST_P(LabelBoundTest, ATextThatFitsTheScreenIsLaidOutAndSizedWhole) {
    struct FitCase {
        const char* what;
        std::string text;
        int lines;
        bool attributed;
    };
    const FitCase cases[] = {
        {"a name", "大棚种植户老李", 1, false},
        {"a name, any number of lines", "大棚种植户老李", 0, false},
        {"a paragraph with line ends", longText(600), 0, false},
        {"a paragraph, attributed", longText(600), 0, true},
        {"a paragraph under a limit it fits", longText(300, false), 40, false},
        // As many narrow letters as the screen holds: the most a screen shows, and still whole.
        {"a screenful of narrow letters", std::string(4000, 'i'), 0, false},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto label = View::create<Label>();
        label->setFont(Font::systemFont(14));
        label->setNumberOfLines(c.lines);
        AttributedString attributed(c.text);
        TextAttributes caption;
        caption.font = Font::systemFont(15);
        attributed.addAttributes(caption, {0, 2});
        if (c.attributed)
            label->setAttributedText(attributed);
        else
            label->setText(c.text);
        const double width = Screen::width() - 40;
        TextLayoutOptions whole;
        whole.width = c.lines == 1 ? TextLayoutOptions::kUnlimited : width;
        whole.maximumNumberOfLines = static_cast<size_t>(c.lines);
        whole.font = label->font();
        whole.lineBreakMode = label->lineBreakMode();
        whole.alignment = label->textAlignment();
        const AttributedString shown = c.attributed ? attributed : AttributedString(c.text);
        const Size expected = ceilToPixels(TextMeasurer::shared().boundingSize(shown, whole));
        testing::TextMeasureRecord record;
        EXPECT_EQ(label->sizeThatFits(Size(width, 0)), expected);
        EXPECT_EQ(record.longest(), utf16Length(c.text));
        EXPECT_EQ(label->effectiveNumberOfLines(), static_cast<size_t>(c.lines));
        label->setFrame(Rect(0, 0, width, expected.height));
        EXPECT_FALSE(label->textLayout().truncated);
        TextLayoutOptions plain = whole;
        plain.lineBreakMode.reset();
        EXPECT_EQ(Label::shownTextSize(shown, plain), TextMeasurer::shared().boundingSize(shown, plain));
    }
}

// Without a line limit (or with one past a screenful), a label of a long text lays out no more than
// the screen can show: it is sized about a screen high, the same on every pass, shows the text's
// start and ends in "…". Before, such a label laid the whole text out, 15 MB of an encyclopedia
// entry's field in 13 s.
TEST_P(LabelBoundTest, ALabelWithoutALimitLaysOutOnlyAScreenfulOfALongText) {
    const std::string whole = longText(150000);
    struct FreeCase {
        const char* what;
        int lines;
        bool attributed;
    };
    for (const FreeCase& c : {FreeCase{"any number of lines", 0, false},
                              FreeCase{"any number, attributed, a smaller run", 0, true},
                              FreeCase{"a limit past the screen", 5000, false}}) {
        SCOPED_TRACE(c.what);
        auto label = View::create<Label>();
        label->setFont(Font::systemFont(14));
        label->setNumberOfLines(c.lines);
        if (c.attributed) {
            AttributedString attributed(whole);
            TextAttributes smaller;
            smaller.font = Font::systemFont(11);
            attributed.addAttributes(smaller, {0, 5});
            label->setAttributedText(attributed);
        } else {
            label->setText(whole);
        }
        const double width = Screen::width() - 40;
        label->setFrame(Rect(20, 0, width, 0));
        testing::TextMeasureRecord record;
        label->sizeToFit();
        const Rect sized = label->frame();
        label->sizeToFit();
        EXPECT_EQ(label->frame(), sized) << "the same size on every pass";
        const double smallest = c.attributed ? 11 : 14;
        const double lineHeight = TextMeasurer::shared().lineHeight(Font::systemFont(14));
        EXPECT_LE(sized.height(), (std::ceil(Screen::height() / smallest) + 1) * lineHeight) << "a screenful";
        EXPECT_GE(sized.height(), Screen::height() / 2) << "the lines a screen shows";
        const auto lines = shownLines(*label);
        EXPECT_TRUE(hasPrefix(lines.front(), "老李"));
        EXPECT_EQ(lines.back(), "(cut)");
        EXPECT_LE(record.longest(), label->shownUnitsAtMost());
        EXPECT_LT(record.longest(), 60000u) << "what a screen shows, not the text's 150,000 units";
    }
    // What sizes a view by such a text measures it the same way.
    testing::TextMeasureRecord record;
    const Size measured = Label::shownTextSize(whole, Font::systemFont(14), Screen::width() / 4);
    EXPECT_LT(record.longest(), 60000u);
    EXPECT_LE(measured.height, (std::ceil(Screen::height() / 14) + 1) * 30);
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

// A button's title is a label: a long one, sized to fit and laid out in the button, costs a screenful
// of its start at most, whatever its length, as a text that fills the screen would.
TEST_P(LabelBoundTest, AButtonOfALongTitleLaysOutNoMoreThanItsLabelShows) {
    for (const bool lineEnds : {false, true}) {
        SCOPED_TRACE(lineEnds ? "with line ends" : "on one line");
        auto button = View::create<Button>(Rect(0, 0, 120, 30));
        button->titleLabel()->setFont(Font::systemFont(13));
        testing::TextMeasureRecord record;
        button->setTitle(longText(150000, lineEnds));
        button->sizeToFit();
        button->layoutIfNeeded();
        const auto label = button->titleLabel();
        const auto lines = shownLines(*label);
        EXPECT_TRUE(hasPrefix(lines.front(), "老李"));
        EXPECT_EQ(lines.back(), "(cut)");
        EXPECT_LE(record.longest(), label->shownUnitsAtMost());
        EXPECT_LT(record.longest(), 60000u) << "what a screen shows, not the title's 150,000 units";
    }
}

// Characters that join one cluster (combining marks) take no room, so a screenful of units holds
// any number of them: what is laid out ends after the most marks a real cluster has, whatever the
// marks that follow, in a label under any limit, a list row's label, a button's title and what is
// sized like a label. Before, "x" and 15 MB of marks laid out the label's whole bound of marks as
// one cluster, in seconds. Real clusters (accents, vowel signs, an emoji family) are laid out whole.
TEST_P(LabelBoundTest, MarksJoiningOneClusterAreLaidOutNoFurtherThanARealClusterGoes) {
    std::string marks;
    for (int i = 0; i < 200000; ++i) marks += "\xCC\x81";   // U+0301, combining acute accent
    const size_t mostShown = 1 + kMostJoinedInCluster + 1;  // the base, its marks and "…"
    struct MarkCase {
        const char* what;
        std::string text;
        size_t shownUnits;  // what is laid out
        std::string starts;
    };
    const MarkCase cases[] = {
        {"a base and its marks", "x" + marks, mostShown, "x\xCC\x81"},
        {"marks alone", marks, kMostJoinedInCluster + 1, "\xCC\x81"},
        {"a name, a heavy cluster, more text", "老李" + marks + "种植大户", 2 + kMostJoinedInCluster + 1,
         "老李"},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (const int lines : {0, 1, 3}) {
            auto label = View::create<Label>();
            label->setFont(Font::systemFont(14));
            label->setNumberOfLines(lines);
            label->setText(c.text);
            label->setFrame(Rect(20, 0, Screen::width() - 40, 0));
            testing::TextMeasureRecord record;
            label->sizeToFit();
            label->layoutIfNeeded();
            const auto shown = shownLines(*label);
            EXPECT_LE(record.longest(), c.shownUnits) << lines << " lines";
            EXPECT_TRUE(hasPrefix(label->displayedText().string(), c.starts));
            EXPECT_TRUE(hasSuffix(label->displayedText().string(), "…")) << "text follows";
        }
        // In a list row, as a button's title, and measured like a label.
        auto cell = View::create<TableViewCell>();
        auto inRow = View::create<Label>();
        inRow->setNumberOfLines(0);
        cell->contentView()->addSubview(inRow);
        auto button = View::create<Button>(Rect(0, 0, 120, 30));
        testing::TextMeasureRecord record;
        inRow->setText(Label::listRowText(c.text));
        inRow->sizeThatFits(Size(300, 0));
        button->setTitle(c.text);
        button->sizeToFit();
        button->layoutIfNeeded();
        Label::shownTextSize(c.text, Font::systemFont(14), 300);
        EXPECT_LE(record.longest(), c.shownUnits);
    }
    // Real clusters: a decomposed accent, Devanagari's conjunct and vowel sign, an emoji family
    // joined by zero-width joiners, a flag of tags.
    const std::string real =
        "Ame\xCC\x81lie \xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7\xE0\xA4\xBF "
        "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7\xE2\x80\x8D\xF0\x9F\x91\xA6"
        " "
        "\xF0\x9F\x8F\xB4\xF3\xA0\x81\xA7\xF3\xA0\x81\xA2\xF3\xA0\x81\xB3\xF3\xA0\x81\xA3\xF3\xA0\x81\xB4\xF3"
        "\xA0\x81\xBF";
    auto label = View::create<Label>();
    label->setNumberOfLines(0);
    label->setText(real);
    testing::TextMeasureRecord record;
    label->sizeThatFits(Size(300, 0));
    EXPECT_EQ(record.longest(), utf16Length(real));
    EXPECT_EQ(label->displayedText().string(), real);
}

INSTANTIATE_TEST_SUITE_P(Measurers, LabelBoundTest, ::testing::Values("pango", "fixed"));

}  // namespace
}  // namespace platform
