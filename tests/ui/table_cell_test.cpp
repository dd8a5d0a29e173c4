// The built-in cell: its styles' labels, the accessory's room, the height it asks for when its row
// sizes itself, and the selection it shows.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/collection_view_cell.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text/fixed_metric_measurer.h"
#include "tests/support/loop_fixture.h"

namespace {

using namespace platform;

class TableCellTest : public testsupport::LoopTest {
  protected:
    ScopedTextMeasurer measurer{std::make_shared<FixedMetricMeasurer>()};
};

TEST_F(TableCellTest, BuiltInStylesPlaceTheirLabelsAndAskForTheirHeight) {
    // Fixed metric: 17-point lines 20.5 high at scale 2, 12-point ones 14.5; a Chinese character is as
    // wide as its size, an ASCII one half that. A disclosure indicator takes 8 + 2 × 15 points.
    struct Case {
        TableViewCellStyle style;
        TableViewCellAccessoryType accessory;
        double height;      // what the cell asks for at width 320
        Rect text, detail;  // in the content view, laid out at that height
        double contentWidth;
    };
    for (const Case& c : {
             Case{TableViewCellStyle::Default, TableViewCellAccessoryType::None, 44, Rect(15, 0, 290, 44),
                  Rect(), 320},
             Case{TableViewCellStyle::Subtitle, TableViewCellAccessoryType::None, 57, Rect(15, 11, 290, 20.5),
                  Rect(15, 31.5, 290, 14.5), 320},
             Case{TableViewCellStyle::Value1, TableViewCellAccessoryType::DisclosureIndicator, 44,
                  Rect(15, 0, 184.5, 44), Rect(207.5, 0, 59.5, 44), 282},
         }) {
        auto cell = std::make_shared<TableViewCell>(c.style, "cell");
        cell->setFrame(Rect(0, 0, 320, 44));
        cell->setAccessoryType(c.accessory);
        cell->textLabel()->setText("标题");
        if (cell->detailTextLabel()) {
            cell->detailTextLabel()->setText(c.style == TableViewCellStyle::Value1 ? "12.50元" : "说明");
        }
        double h = cell->sizeThatFits(Size(320, 0)).height;
        EXPECT_EQ(h, c.height) << static_cast<int>(c.style);
        cell->setFrame(Rect(0, 0, 320, h));
        cell->layoutIfNeeded();
        EXPECT_EQ(cell->contentView()->width(), c.contentWidth) << static_cast<int>(c.style);
        EXPECT_EQ(cell->textLabel()->frame(), c.text) << static_cast<int>(c.style);
        if (cell->detailTextLabel()) {
            EXPECT_EQ(cell->detailTextLabel()->frame(), c.detail) << static_cast<int>(c.style);
        }
    }
    EXPECT_EQ(std::make_shared<TableViewCell>()->detailTextLabel(), nullptr);
}

TEST_F(TableCellTest, SelectionShowsUnlessItsStyleIsNoneAndReuseClearsIt) {
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "cell");
    cell->textLabel()->setText("行");
    cell->setSelected(true);
    EXPECT_FALSE(cell->selectedBackgroundView()->isHidden());
    EXPECT_TRUE(cell->textLabel()->isHighlighted());
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    EXPECT_TRUE(cell->selectedBackgroundView()->isHidden());
    EXPECT_TRUE(cell->isSelected());  // still selected, only not shown
    cell->prepareForReuse();
    EXPECT_FALSE(cell->isSelected());
    EXPECT_FALSE(cell->textLabel()->isHighlighted());
}

}  // namespace

namespace {

// Lays its one label out in one place, for the width it is given; its fill only sets text.
class OnePlaceCell : public TableViewCell {
  public:
    using TableViewCell::TableViewCell;
    std::shared_ptr<Label> body() {
        if (!body_) {
            body_ = std::make_shared<Label>();
            body_->setFont(Font::systemFont(10));
            body_->setNumberOfLines(0);
            contentView()->addSubview(body_);
        }
        return body_;
    }
    std::optional<double> layoutContentForWidth(double width) override {
        ++layouts;
        double h = body()->sizeThatFits(Size(width - 20, 0)).height;
        body()->setFrame(Rect(10, 10, width - 20, h));
        return h + 20;
    }
    int layouts = 0;

  private:
    std::shared_ptr<Label> body_;
};

TEST_F(TableCellTest, OneLayoutForAWidthGivesBothTheFramesAndTheHeight) {
    auto cell = View::create<OnePlaceCell>();
    cell->setFrame(Rect(0, 0, 300, 44));
    std::string line, lines;
    for (int i = 0; i < 10; ++i) line += "中";
    for (int i = 0; i < 60; ++i) lines += "中";  // 28 characters fit in 280: three lines

    struct Step {
        std::string text;
        double width;
        TableViewCellAccessoryType accessory;
        double height;
    } steps[] = {
        {line, 300, TableViewCellAccessoryType::None, 32},
        {lines, 300, TableViewCellAccessoryType::None, 56},           // a fill that only set the text
        {lines, 150, TableViewCellAccessoryType::None, 20 + 12 * 5},  // 13 a line
        {line, 0, TableViewCellAccessoryType::None, 20 + 12 * 1},     // 0: the current width
        // The accessory narrows the content view to 300 − 38: 24 characters a line.
        {lines, 300, TableViewCellAccessoryType::DisclosureIndicator, 20 + 12 * 3},
        {std::string(62, 'x'), 300, TableViewCellAccessoryType::DisclosureIndicator, 20 + 12 * 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.height);
        cell->body()->setText(s.text);
        cell->setAccessoryType(s.accessory);
        const int before = cell->layouts;
        Size fit = cell->fittingSize(s.width);
        EXPECT_GT(cell->layouts, before);
        EXPECT_DOUBLE_EQ(fit.height, s.height);
        EXPECT_DOUBLE_EQ(cell->body()->frame().maxY() + 10, s.height) << "the frames are those of the height";
        EXPECT_DOUBLE_EQ(cell->body()->width(), cell->contentView()->width() - 20);
    }
}

// A label without a line limit in a list row shows a text up to 8,000 UTF-16 units whole; a longer
// one, which only comes from outside, shows the lines that fill the screen and ends in "…", in a
// table's or a collection's cell alike. Outside a row the same label shows a screenful too, by the
// bound every label keeps (LabelBoundTest); the row's bound only sets in sooner.
TEST_F(TableCellTest, ALabelInARowShowsAtMostAScreenfulOfAVeryLongText) {
    auto text = [](size_t units) { return std::string(units, 'a'); };  // 10 points wide at 20 points
    struct Case {
        const char* where;
        size_t units;
        bool bounded;
    };
    for (const Case& c : {Case{"table row, ordinary", 8000, false}, Case{"table row, long", 200000, true},
                          Case{"collection row, long", 200000, true}, Case{"no row, long", 200000, true}}) {
        SCOPED_TRACE(c.where);
        auto label = View::create<Label>();
        label->setFont(Font::systemFont(20));
        label->setNumberOfLines(0);
        std::shared_ptr<View> row;
        if (std::string(c.where).rfind("table", 0) == 0) {
            auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "cell");
            cell->contentView()->addSubview(label);
            row = cell;
        } else if (std::string(c.where).rfind("collection", 0) == 0) {
            row = View::create<CollectionViewCell>(Rect(0, 0, 300, 50));
            row->addSubview(label);
        }
        label->setText(text(c.units));
        const double lineHeight = TextMeasurer::shared().lineHeight(label->font());
        const double lines = std::round(label->sizeThatFits(Size(300, 0)).height / lineHeight);
        const double all = std::ceil(static_cast<double>(c.units) / 30);  // 30 to a 300-point line
        if (c.bounded) {
            EXPECT_EQ(lines, std::ceil(Screen::height() / 20)) << "a screenful";
            label->setFrame(Rect(0, 0, 300, lines * lineHeight));
            EXPECT_TRUE(
                TextMeasurer::shared().layout(label->displayedText(), label->layoutOptions(300)).truncated);
        } else {
            EXPECT_EQ(lines, all);
        }
    }
}

// The text a row keeps of an outside text: whole up to the bound, else a head one character past
// it, so the label still sees a long text; the bound counts UTF-16 units, not bytes.
TEST_F(TableCellTest, AListRowKeepsAHeadJustPastTheBoundOfALongText) {
    const size_t bound = Label::kMostListRowUnits;
    const std::string cjk8000 = [] {
        std::string s;
        for (size_t i = 0; i < Label::kMostListRowUnits; ++i) s += "霜";  // three bytes, one unit
        return s;
    }();
    struct Case {
        const char* what;
        std::string text;
        std::string kept;
    };
    const Case cases[] = {
        {"short", "霜霉病", "霜霉病"},
        {"at the bound", std::string(bound, 'a'), std::string(bound, 'a')},
        {"at the bound in three-byte characters", cjk8000, cjk8000},
        {"one past", std::string(bound + 1, 'a'), std::string(bound + 1, 'a')},
        {"long", std::string(bound + 5000, 'a'), std::string(bound + 2, 'a')},
        {"long, a pair at the bound", std::string(bound, 'a') + "😀" + std::string(5000, 'b'),
         std::string(bound, 'a') + "😀"},
        {"long, a character after the bound", cjk8000 + "霉病" + std::string(5000, 'b'), cjk8000 + "霉病"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Label::listRowText(c.text), c.kept);
    }
}

}  // namespace
