// The built-in cell: its styles' labels, the accessory's room, the height it asks for when its row
// sizes itself, and the selection it shows.

#include <gtest/gtest.h>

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
