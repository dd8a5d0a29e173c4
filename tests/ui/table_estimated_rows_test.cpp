// Tables with an estimated row height ask a row's height only when the row comes near the screen:
// a long list loads at the cost of its first screen, and once its rows were seen they sit where a
// table that asks every row at load places them.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/text/fixed_metric_measurer.h"
#include "tests/support/loop_fixture.h"
#include "tests/ui/table_test_support.h"

namespace {

using namespace platform;
using tabletest::NoteCell;
using tabletest::Rows;

// Rows of 30, 60 and 90 points in turn.
double heightOfRow(size_t row) {
    return 30.0 * static_cast<double>(row % 3 + 1);
}

class EstimatedTableTest : public testsupport::LoopTest {
  protected:
    struct Table {
        std::shared_ptr<Rows> rows = std::make_shared<Rows>();
        std::shared_ptr<TableView> view = View::create<TableView>(Rect(0, 0, 320, 480));
    };
    // A table of `count` rows of heightOfRow(), with that estimate (0: none).
    static Table makeTable(size_t count, double estimate) {
        Table t;
        t.rows->sections = {Rows::numbered(count)};
        t.rows->rowHeights = {heightOfRow(0), heightOfRow(1), heightOfRow(2)};
        t.view->registerCellClass<NoteCell>("note");
        t.view->setEstimatedRowHeight(estimate);
        t.view->setDataSource(t.rows);
        t.view->setDelegate(t.rows);
        t.view->layoutIfNeeded();
        return t;
    }
    static void expectCellsSitOnTheirRows(Table& t) {
        for (auto& cell : tabletest::cellSubviews(*t.view)) {
            auto path = t.view->indexPathForCell(cell);
            ASSERT_TRUE(path.has_value());
            EXPECT_EQ(cell->body()->text(), t.rows->text(*path));
            EXPECT_EQ(cell->frame(), t.view->rectForRowAtIndexPath(*path));
            EXPECT_EQ(cell->frame().height(), heightOfRow(path->row));
        }
    }

    ScopedTextMeasurer measurer{std::make_shared<FixedMetricMeasurer>()};
};

TEST_F(EstimatedTableTest, AHundredThousandRowsLoadAskingOnlyTheRowsNearTheScreen) {
    constexpr size_t kRows = 100000;
    Table t = makeTable(kRows, 44);
    // The first look counts every row at 44 points: rows 0…12 start above 480 + the 50-point margin.
    const int asked = t.rows->heightRequests;
    EXPECT_EQ(asked, 13);
    double seen = 0;
    for (size_t r = 0; r < static_cast<size_t>(asked); ++r) seen += heightOfRow(r);
    EXPECT_EQ(t.view->contentSize().height, seen + static_cast<double>(kRows - asked) * 44);
    EXPECT_EQ(t.view->numberOfRowsInSection(0), kRows);
    expectCellsSitOnTheirRows(t);

    // A reload forgets the heights and asks the first screen again, not every row.
    t.view->reloadData();
    EXPECT_EQ(t.rows->heightRequests, 2 * asked);
    expectCellsSitOnTheirRows(t);

    // A jump to the list's last row asks the rows it shows, and ends at the content's end.
    t.view->scrollToRowAtIndexPath(IndexPath{0, kRows - 1}, TableViewScrollPosition::Bottom, false);
    EXPECT_EQ(t.view->contentOffset().y, t.view->contentSize().height - 480);
    EXPECT_EQ(t.view->indexPathsForVisibleRows().back(), (IndexPath{0, kRows - 1}));
    EXPECT_LT(t.rows->heightRequests, 3 * asked + 20);
    expectCellsSitOnTheirRows(t);
}

TEST_F(EstimatedTableTest, RowsSeenOnceSitWhereATableAskingEveryRowPlacesThem) {
    constexpr size_t kRows = 300;
    Table eager = makeTable(kRows, 0);
    EXPECT_EQ(eager.rows->heightRequests, static_cast<int>(kRows)) << "no estimate: every row at load";
    Table estimated = makeTable(kRows, 44);
    for (double y = 0; y < estimated.view->contentSize().height - 480; y += 200)
        estimated.view->setContentOffset(Point(0, y));
    estimated.view->scrollToRowAtIndexPath(IndexPath{0, kRows - 1}, TableViewScrollPosition::Bottom, false);
    EXPECT_EQ(estimated.rows->heightRequests, static_cast<int>(kRows)) << "each row asked once";
    EXPECT_EQ(estimated.view->contentSize(), eager.view->contentSize());
    for (size_t r = 0; r < kRows; ++r)
        EXPECT_EQ(estimated.view->rectForRowAtIndexPath(IndexPath{0, r}),
                  eager.view->rectForRowAtIndexPath(IndexPath{0, r}))
            << r;
    expectCellsSitOnTheirRows(estimated);
}

TEST_F(EstimatedTableTest, ABatchUpdateCarriesTheAskedRowsAndLeavesTheOthersToBeAskedLater) {
    constexpr size_t kRows = 10000;
    Table t = makeTable(kRows, 44);
    auto cellOfRow3 = t.view->cellForRowAtIndexPath(IndexPath{0, 3});
    ASSERT_NE(cellOfRow3, nullptr);
    t.view->selectRowAtIndexPath(IndexPath{0, 3}, false, TableViewScrollPosition::None);
    const int before = t.rows->heightRequests;

    // Three new rows on top: row 3 becomes row 6. Heights go by place, so every row is asked again
    // where it now sits, but only the rows the table had asked or that come on screen.
    auto& texts = t.rows->sections[0];
    texts.insert(texts.begin(), {"new 0", "new 1", "new 2"});
    t.view->insertRowsAtIndexPaths({{0, 0}, {0, 1}, {0, 2}}, TableViewRowAnimation::Top);
    EXPECT_EQ(t.view->numberOfRowsInSection(0), kRows + 3);
    EXPECT_EQ(t.view->cellForRowAtIndexPath(IndexPath{0, 6}), cellOfRow3);
    EXPECT_EQ(t.view->indexPathForSelectedRow(), (IndexPath{0, 6}));
    EXPECT_LT(t.rows->heightRequests - before, 30);
    expectCellsSitOnTheirRows(t);
}

TEST_F(EstimatedTableTest, SelectingARowNotAskedYetScrollsItToTheMiddleAtItsOwnHeight) {
    Table t = makeTable(10000, 44);
    const IndexPath target{0, 5000};
    t.view->selectRowAtIndexPath(target, false, TableViewScrollPosition::Middle);
    auto cell = t.view->cellForRowAtIndexPath(target);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->isSelected());
    const Rect r = t.view->rectForRowAtIndexPath(target);
    EXPECT_EQ(r.height(), heightOfRow(5000));
    EXPECT_DOUBLE_EQ(r.midY() - t.view->contentOffset().y, 240);
    EXPECT_EQ(t.view->indexPathsForSelectedRows(), std::vector<IndexPath>{target});
    expectCellsSitOnTheirRows(t);
}

}  // namespace
