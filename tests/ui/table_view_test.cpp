// Table views: which rows get cells, reuse by identifier, heights and geometry, scrolling to a row,
// batch updates and selection.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/ui/storyboard.h"
#include "platform/ui/text/fixed_metric_measurer.h"
#include "platform/ui/window.h"
#include "tests/support/loop_fixture.h"
#include "tests/ui/table_test_support.h"

namespace {

using namespace platform;
using tabletest::NoteCell;
using tabletest::Rows;

// Builds an empty 320 by 480 table with one registered cell class. Connecting the data is left to
// attach, so a test can first set rows, heights, insets or extra identifiers that the first layout
// will use.
class TableViewTest : public testsupport::LoopTest {
  protected:
    void SetUp() override {
        LoopTest::SetUp();
        rows = std::make_shared<Rows>();
        table = View::create<TableView>(Rect(0, 0, 320, 480));
        table->registerCellClass<NoteCell>("note");
    }
    void attach() {
        table->setDataSource(rows);
        table->setDelegate(rows);
        // Lays out at once, so cells and geometry can be checked as soon as attach returns.
        table->layoutIfNeeded();
    }
    // Each cell on screen shows the text of the row it sits at.
    void expectCellsMatchRows() {
        for (auto& cell : tabletest::cellSubviews(*table)) {
            // The path comes from the table and the text from the data, so a cell left with an old
            // row's text or frame after reuse or an update shows up here.
            auto path = table->indexPathForCell(cell);
            ASSERT_TRUE(path.has_value());
            EXPECT_EQ(cell->body()->text(), rows->text(*path));
            EXPECT_EQ(cell->frame(), table->rectForRowAtIndexPath(*path));
        }
    }

    // Gives text the fixed sizes the expected heights rely on: 10 points a character and 12 a line
    // at the cells' font. Declared before the table, so it is destroyed after it.
    ScopedTextMeasurer measurer{std::make_shared<FixedMetricMeasurer>()};
    std::shared_ptr<Rows> rows;
    std::shared_ptr<TableView> table;
};

TEST_F(TableViewTest, ThousandRowsGetCellsOnlyOnScreenAndReuseThemWhileScrolling) {
    rows->sections = {Rows::numbered(1000)};
    attach();
    // 480 points of 44-point rows, plus the 50-point margin below: rows 0…12.
    auto cells = tabletest::cellSubviews(*table);
    // Cells reach down to 480 + 50 = 530. Row 12 starts at 528 and gets one; row 13 starts at 572
    // and does not.
    ASSERT_EQ(cells.size(), 13u);
    EXPECT_EQ(table->createdCellCount(), 13u);
    // Margin rows hold cells but do not count as visible: row 10 spans 440 to 484 and is the last
    // to touch the 480 points.
    EXPECT_EQ(table->indexPathsForVisibleRows().size(), 11u);
    EXPECT_EQ(table->contentSize(), Size(320, 44000));
    expectCellsMatchRows();

    size_t most = 0;
    // A step of 97 is no multiple of 44, so the screen's edges cut rows at changing places, and
    // some stops touch more rows than others.
    for (double y = 0; y <= 44000 - 480; y += 97) {
        table->setContentOffset(Point(0, y));
        most = std::max(most, tabletest::cellSubviews(*table).size());
    }
    // The loop's last stop is 448 · 97 = 43456, short of the end, so the final offset of 43520 is
    // set by itself.
    table->setContentOffset(Point(0, 44000 - 480));
    expectCellsMatchRows();
    // 480 points with 50 on either side make 580, and a stretch that long touches at most 15 rows:
    // 13 whole ones and a piece at each end.
    EXPECT_LE(most, 15u);
    // Scrolling 43,500 points made no new cells beyond the few the margin needs.
    EXPECT_LE(table->createdCellCount(), 16u);
    EXPECT_EQ(table->indexPathsForVisibleRows().back(), (IndexPath{0, 999}));
    EXPECT_EQ(std::dynamic_pointer_cast<NoteCell>(table->visibleCells().back())->body()->text(), "row 999");
}

TEST_F(TableViewTest, DequeueOfAnUnknownIdentifierReportsNone) {
    // Both overloads must answer null for an unregistered identifier, with or without a path, so a
    // data source can test the result.
    EXPECT_EQ(table->dequeueReusableCellWithIdentifier("expert"), nullptr);
    EXPECT_EQ(table->dequeueReusableCellWithIdentifier("expert", IndexPath{0, 0}), nullptr);
    auto cell = table->dequeueReusableCellWithIdentifier("note");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->reuseIdentifier(), "note");

    // A nib's cell; a nib whose view is no cell gives none.
    Nib::registerView("NoteCellNib", [] { return std::make_shared<NoteCell>(); });
    Nib::registerView("PlainViewNib", [] { return std::make_shared<View>(); });
    // The first argument names the nib, the second the reuse identifier. The factory makes a cell
    // without an identifier, so the one checked below is set by the table.
    table->registerNib("NoteCellNib", "fromNib");
    table->registerNib("PlainViewNib", "notACell");
    auto fromNib = table->dequeueReusableCellWithIdentifier("fromNib");
    ASSERT_NE(std::dynamic_pointer_cast<NoteCell>(fromNib), nullptr);
    EXPECT_EQ(fromNib->reuseIdentifier(), "fromNib");
    EXPECT_EQ(table->dequeueReusableCellWithIdentifier("notACell"), nullptr);
    Storyboard::removeAll();

    // A data source that falls back to its own cell when the identifier has none.
    rows->sections = {{"a", "b", "c"}};
    rows->identifierFor = [](const IndexPath& p) { return p.row == 1 ? "expert" : "note"; };
    attach();
    // The data source returned null for row 1, so this cell was put in by the table itself. Row 2
    // checks that the rows after it still get their own cells.
    auto fallback = table->cellForRowAtIndexPath(IndexPath{0, 1});
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->reuseIdentifier(), "");
    EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath{0, 2})->reuseIdentifier(), "note");
}

TEST_F(TableViewTest, CellsAreReusedOnlyUnderTheirOwnIdentifier) {
    table->registerCellClass<NoteCell>("even");
    table->registerCellClass<NoteCell>("odd");
    rows->sections = {Rows::numbered(300)};
    // Neighbouring rows draw on different identifiers, so handing out whichever cell was free
    // would soon give a row the wrong kind.
    rows->identifierFor = [](const IndexPath& p) { return p.row % 2 ? "odd" : "even"; };
    attach();
    std::set<TableViewCell*> seen;
    // 131 is just under three rows of 44, so most steps move the top row by three and swap which
    // kind comes first.
    for (double y = 0; y <= 300 * 44 - 480; y += 131) {
        table->setContentOffset(Point(0, y));
        for (auto& cell : tabletest::cellSubviews(*table)) {
            auto p = table->indexPathForCell(cell);
            ASSERT_TRUE(p);
            EXPECT_EQ(cell->reuseIdentifier(), p->row % 2 ? "odd" : "even") << p->row;
            seen.insert(cell.get());
        }
    }
    // Pointers are gathered at each stop, so a cell that was created but not among the subviews at
    // any stop would make the two counts differ.
    EXPECT_EQ(seen.size(), table->createdCellCount());
    // Fifteen rows in a stretch hold at most eight of one parity, so two kinds need about 16
    // cells; the bound leaves two to spare.
    EXPECT_LE(table->createdCellCount(), 18u);
    expectCellsMatchRows();
}

TEST_F(TableViewTest, GeometryFollowsHeaderViewSectionHeightsAndRowHeights) {
    auto header = View::create<View>(Rect(0, 0, 100, 30));
    table->setTableHeaderView(header);
    auto footer = View::create<View>(Rect(0, 0, 100, 25));
    table->setTableFooterView(footer);
    rows->sections = {{"a", "b"}, {"c", "d", "e"}};
    rows->rowHeights = {40, 60};
    rows->headerHeight = 20;
    rows->footerHeight = 5;
    attach();
    // An empty Rect is the expected answer for a row past its section's end, {1, 3}, and for a
    // section past the last, {2, 0}.
    struct Case {
        IndexPath path;
        Rect rect;
    };
    // 30 header; section 0: header 20, rows 40 + 60, footer 5; section 1: header 20, rows 40, 60, 40.
    for (const Case& c : {Case{{0, 0}, Rect(0, 50, 320, 40)}, Case{{0, 1}, Rect(0, 90, 320, 60)},
                          Case{{1, 0}, Rect(0, 175, 320, 40)}, Case{{1, 2}, Rect(0, 275, 320, 40)},
                          Case{{1, 3}, Rect()}, Case{{2, 0}, Rect()}})
        EXPECT_EQ(table->rectForRowAtIndexPath(c.path), c.rect) << c.path;
    // Section 1 starts after 30 + 20 + 100 + 5 = 155 and is 20 + 140 + 5 = 165 high: a section's
    // rect takes in its header and footer.
    EXPECT_EQ(table->rectForSection(1), Rect(0, 155, 320, 165));
    EXPECT_EQ(table->rectForFooterInSection(0), Rect(0, 150, 320, 5));
    // Both views were made 100 wide. The table stretches them to its own width, keeps their
    // heights, and puts the footer where section 1 ends, 155 + 165 = 320.
    EXPECT_EQ(header->frame(), Rect(0, 0, 320, 30));
    EXPECT_EQ(footer->frame(), Rect(0, 320, 320, 25));
    EXPECT_EQ(table->contentSize(), Size(320, 345));
    // Row 1 spans 90 to 150, so 149 is its last whole point; 152 lies in the footer from 150 to
    // 155 and belongs to no row.
    EXPECT_EQ(table->indexPathForRowAtPoint(Point(10, 149)), (IndexPath{0, 1}));
    EXPECT_EQ(table->indexPathForRowAtPoint(Point(10, 152)), std::nullopt);  // in a footer
    // Section header views come from the delegate and sit at their sections.
    auto h1 = std::dynamic_pointer_cast<Label>(table->headerViewForSection(1));
    ASSERT_NE(h1, nullptr);
    EXPECT_EQ(h1->text(), "section 1");
    EXPECT_EQ(h1->frame(), Rect(0, 155, 320, 20));
}

TEST_F(TableViewTest, SettingTheSameHeaderOrFooterAgainTakesItsNewHeight) {
    auto header = View::create<View>(Rect(0, 0, 100, 30));
    auto footer = View::create<View>(Rect(0, 0, 100, 25));
    table->setTableHeaderView(header);
    table->setTableFooterView(footer);
    rows->sections = {{"a", "b"}};
    rows->rowHeights = {40};
    attach();
    ASSERT_EQ(table->contentSize(), Size(320, 30 + 80 + 25));
    // A header that grew (a picture arrived) or shrank (a block removed) is set again.
    header->setFrame(Rect(0, 0, 320, 130));
    // The pointer is the one already set, so a setter that returned early on an equal view would
    // leave the rows at 30 instead of moving them to 130.
    table->setTableHeaderView(header);
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath{0, 0}), Rect(0, 130, 320, 40));
    EXPECT_EQ(table->contentSize(), Size(320, 130 + 80 + 25));
    footer->setFrame(Rect(0, 0, 320, 5));
    table->setTableFooterView(footer);
    EXPECT_EQ(table->contentSize(), Size(320, 130 + 80 + 5));
    // Setting a view again must not end with it taken out of the table.
    EXPECT_EQ(header->superview().get(), table.get());
}

TEST_F(TableViewTest, PlainSectionHeaderStaysPinnedWhileItsSectionScrollsPast) {
    rows->sections = {Rows::numbered(20), Rows::numbered(20)};
    rows->headerHeight = 30;
    attach();
    // Section 0: header 0…30, rows to 910; section 1 header at 910.
    table->setContentOffset(Point(0, 300));
    // Frames are in content coordinates, so a header pinned to the top of the screen has a y equal
    // to the offset.
    EXPECT_EQ(table->headerViewForSection(0)->y(), 300);
    table->setContentOffset(Point(0, 895));  // section 1's header pushes section 0's up
    // Section 0 ends at 30 + 20 · 44 = 910 and its header is 30 high, so it can go no lower than
    // 880, though the offset is 895.
    EXPECT_EQ(table->headerViewForSection(0)->y(), 880);
    table->setContentInset(EdgeInsets(64, 0, 0, 0));
    table->setContentOffset(Point(0, 1000));
    // The pinning edge lies below the top inset: 1000 + 64. Section 1 covers 910 to 1820, so its
    // header is the pinned one.
    EXPECT_EQ(table->headerViewForSection(1)->y(), 1064);

    auto grouped = View::create<TableView>(Rect(0, 0, 320, 480), TableViewStyle::Grouped);
    grouped->registerCellClass<NoteCell>("note");
    grouped->setDataSource(rows);
    grouped->setDelegate(rows);
    grouped->setContentOffset(Point(0, 300));
    grouped->layoutIfNeeded();
    EXPECT_EQ(grouped->headerViewForSection(0), nullptr);  // scrolled away, not pinned
}

TEST_F(TableViewTest, SelfSizingRowsAreMeasuredAsTheyComeOnScreen) {
    // Row i holds 30·(i % 4) + 5 characters of 10 points: 1 to 4 lines of 12 points in 300.
    std::vector<std::string> texts;
    // Lengths run 5, 35, 65, 95 and repeat, so neighbouring rows differ in height and a height
    // kept for the wrong row would be noticed.
    for (int i = 0; i < 200; ++i) {
        std::string t;
        for (int c = 0; c < 30 * (i % 4) + 5; ++c) t += "中";
        texts.push_back(t);
    }
    rows->sections = {texts};
    // Rows has no heights of its own here and returns this value for each row, which is what makes
    // the table measure cells.
    table->setRowHeight(kTableViewAutomaticDimension);
    // Above every real height, which runs from 32 to 68, so the content shrinks as rows are
    // measured.
    table->setEstimatedRowHeight(100);
    attach();
    auto expected = [](size_t row) { return 12.0 * (row % 4 + 1) + 20; };
    for (auto& p : table->indexPathsForVisibleRows())
        EXPECT_EQ(table->rectForRowAtIndexPath(p).height(), expected(p.row)) << p;
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath{0, 150}).height(), 100);  // not seen yet

    // The content height is read again at each step because measuring changes it. Steps of 200 in
    // a 480-point view let no row pass unseen.
    for (double y = 0; y < table->contentSize().height - 480; y += 200) table->setContentOffset(Point(0, y));
    table->scrollToRowAtIndexPath(IndexPath{0, 199}, TableViewScrollPosition::Bottom, false);
    double total = 0;
    for (size_t r = 0; r < 200; ++r) {
        EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath{0, r}).height(), expected(r)) << r;
        total += expected(r);
    }
    // Each four rows add 32 + 44 + 56 + 68 = 200, so 200 rows come to 10000, half of what the
    // estimate alone gave.
    EXPECT_EQ(table->contentSize().height, total);
    // The offset has to fit the measured heights: one worked out from estimates would be off the
    // end once the last rows were measured.
    EXPECT_EQ(table->contentOffset().y, total - 480);
    expectCellsMatchRows();

    // Half the width: the rows on screen are measured again (1 to 8 lines of 15 characters).
    table->setFrame(Rect(0, 0, 170, 480));
    table->layoutIfNeeded();
    for (auto& p : table->indexPathsForVisibleRows()) {
        // A 170-point cell leaves 150 for text, 15 characters a line: 35 characters now take 3
        // lines, so 56 points instead of 44.
        double lines = std::ceil((30.0 * (p.row % 4) + 5) / 15);
        EXPECT_EQ(table->rectForRowAtIndexPath(p).height(), 12 * lines + 20) << p;
    }
}

TEST_F(TableViewTest, ScrollToRowPlacesItWithinTheContentLimits) {
    rows->sections = {Rows::numbered(100)};
    table->setContentInset(EdgeInsets(64, 0, 49, 0));
    attach();
    struct Case {
        size_t row;
        TableViewScrollPosition position;
        // Set before each scroll, since None moves only as far as needed and so depends on where
        // it starts: row 10 from 0 comes up to the bottom edge, from 1000 down to the top one, and
        // row 3 is in view and stays.
        double startY;
        // Results are held within the limits. Row 0 at the bottom would want 44 − 431 = −387 and
        // stops at −64; row 99 at the top would want 4356 − 64 = 4292 and stops at 3969.
        double offsetY;
    };
    // Visible height 480 − 64 − 49 = 367; content 4400, offsets −64 … 4400 + 49 − 480 = 3969.
    for (const Case& c :
         {Case{50, TableViewScrollPosition::Top, 0, 2200 - 64},
          Case{50, TableViewScrollPosition::Middle, 0, 2222 - 64 - 183.5},
          Case{50, TableViewScrollPosition::Bottom, 0, 2244 - 480 + 49},
          Case{0, TableViewScrollPosition::Bottom, 500, -64}, Case{99, TableViewScrollPosition::Top, 0, 3969},
          Case{10, TableViewScrollPosition::None, 0, 484 - 480 + 49},
          Case{10, TableViewScrollPosition::None, 1000, 440 - 64},
          Case{3, TableViewScrollPosition::None, 0, 0}}) {
        table->setContentOffset(Point(0, c.startY));
        table->scrollToRowAtIndexPath(IndexPath{0, c.row}, c.position, false);
        EXPECT_DOUBLE_EQ(table->contentOffset().y, c.offsetY) << c.row << " from " << c.startY;
        // The row must have its cell straight after the scroll, with no layout call in between.
        EXPECT_NE(table->cellForRowAtIndexPath(IndexPath{0, c.row}), nullptr);
    }
    table->scrollToRowAtIndexPath(IndexPath{0, 100}, TableViewScrollPosition::Top, false);  // no such row
    // The last case left the offset at 0, and a path one past the end must not move it.
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 0);
}

TEST_F(TableViewTest, AnimatedScrollToRowEndsItsAnimationOnTheClock) {
    rows->sections = {Rows::numbered(100)};
    attach();
    struct Watcher : ScrollViewDelegate {
        int ended = 0;
        void scrollViewDidEndScrollingAnimation(ScrollView&) override { ++ended; }
    };
    auto watcher = std::make_shared<Watcher>();
    // Observers stand beside the delegate, so Rows stays connected while the watcher counts.
    table->addScrollObserver(watcher);
    table->scrollToRowAtIndexPath(IndexPath{0, 40}, TableViewScrollPosition::Top, true);
    // The offset reads as the target, 40 · 44, as soon as the scroll is asked for; only the call
    // that reports the end waits for the clock.
    EXPECT_EQ(table->contentOffset().y, 1760);
    EXPECT_EQ(watcher->ended, 0);
    advance(0.3);
    EXPECT_EQ(watcher->ended, 1);
}

TEST_F(TableViewTest, UpdatesKeepTheCellsAndSelectionOfRowsThatStay) {
    rows->sections = {Rows::numbered(8)};
    attach();
    auto cellOfRow3 = table->cellForRowAtIndexPath(IndexPath{0, 3});
    table->selectRowAtIndexPath(IndexPath{0, 3}, false, TableViewScrollPosition::None);
    // A baseline taken after the first layout, so the later check counts only what the update asks
    // for.
    int requests = rows->cellRequests;

    // Delete rows 0 and 1, insert a new row at 0: row 3 becomes row 2.
    rows->sections[0].erase(rows->sections[0].begin(), rows->sections[0].begin() + 2);
    rows->sections[0].insert(rows->sections[0].begin(), "new");
    table->beginUpdates();
    // Deletions are numbered by the rows before the update and insertions by the rows after it,
    // whichever is called first. Old row 3 loses two rows above it and gains one, so it becomes
    // row 2.
    table->insertRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::Top);
    table->deleteRowsAtIndexPaths({{0, 0}, {0, 1}}, TableViewRowAnimation::Fade);
    table->endUpdates();

    EXPECT_EQ(table->numberOfRowsInSection(0), 7u);
    EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath{0, 2}), cellOfRow3);
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));
    EXPECT_TRUE(cellOfRow3->isSelected());
    EXPECT_EQ(rows->cellRequests, requests + 1);  // only the new row was asked for
    EXPECT_EQ(table->lastRowAnimation(), TableViewRowAnimation::Fade);
    expectCellsMatchRows();

    // A move carries its cell; a reload asks for the row again.
    auto cellOfRow6 = table->cellForRowAtIndexPath(IndexPath{0, 6});
    // A copy, because the erase below destroys the string in the vector.
    std::string moved = rows->sections[0][6];
    rows->sections[0].erase(rows->sections[0].begin() + 6);
    rows->sections[0].insert(rows->sections[0].begin(), moved);
    // Old row 3 lands at 4 once the moved row goes in at the top. The reload below names it by its
    // old number, 3, while the data already has the new order.
    rows->sections[0][4] = "changed";
    table->beginUpdates();
    table->moveRowAtIndexPath(IndexPath{0, 6}, IndexPath{0, 0});
    table->reloadRowsAtIndexPaths({{0, 3}}, TableViewRowAnimation::None);
    table->endUpdates();
    EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath{0, 0}), cellOfRow6);
    EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath{0, 4})->isSelected(), false);
    // The selected row was at 2, and the row moved in above it pushes it to 3.
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 3}));
    expectCellsMatchRows();
}

TEST_F(TableViewTest, SectionUpdatesMoveTheSectionsAfterThem) {
    rows->sections = {{"a0", "a1"}, {"b0"}, {"c0", "c1", "c2"}};
    rows->headerHeight = 20;
    attach();
    auto cellC2 = table->cellForRowAtIndexPath(IndexPath{2, 2});
    rows->sections.erase(rows->sections.begin() + 1);
    rows->sections.insert(rows->sections.begin(), std::vector<std::string>{"n0", "n1", "n2", "n3"});
    table->beginUpdates();
    // Section 1 is \"b\" by the old numbering and section 0 is the new one by the new numbering.
    // \"c\" loses one section before it and gains one, so it stays at 2 and must keep its cell.
    table->deleteSections({1}, TableViewRowAnimation::Fade);
    table->insertSections({0}, TableViewRowAnimation::Fade);
    table->endUpdates();
    EXPECT_EQ(table->numberOfSections(), 3u);
    EXPECT_EQ(table->numberOfRowsInSection(0), 4u);
    EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath{2, 2}), cellC2);
    // Above it stand the new section, 20 + 4 · 44 = 196, and \"a\", 20 + 2 · 44 = 108, so the
    // header starts at 304.
    EXPECT_EQ(table->rectForHeaderInSection(2), Rect(0, 20 + 176 + 20 + 88, 320, 20));
    expectCellsMatchRows();
}

TEST_F(TableViewTest, UpdateThatDisagreesWithTheDataSourceReloadsEverything) {
    rows->sections = {Rows::numbered(5)};
    attach();
    table->selectRowAtIndexPath(IndexPath{0, 1}, false, TableViewScrollPosition::None);
    // The data lost two rows but the table is told of one.
    rows->sections[0].erase(rows->sections[0].begin(), rows->sections[0].begin() + 2);
    // Five rows less the one reported would be 4, but the source says 3. The table goes by the
    // source and, as in a reload, gives up the selection.
    table->deleteRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::Fade);
    EXPECT_EQ(table->numberOfRowsInSection(0), 3u);
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
    expectCellsMatchRows();
    // Rows that don't exist.
    table->deleteRowsAtIndexPaths({{0, 7}}, TableViewRowAnimation::Fade);
    table->insertRowsAtIndexPaths({{3, 0}}, TableViewRowAnimation::Fade);
    EXPECT_EQ(table->numberOfRowsInSection(0), 3u);
    expectCellsMatchRows();
}

TEST_F(TableViewTest, ReloadDataAsksAgainAndDropsTheSelection) {
    rows->sections = {Rows::numbered(30)};
    attach();
    table->setContentOffset(Point(0, 440));
    table->selectRowAtIndexPath(IndexPath{0, 12}, false, TableViewScrollPosition::None);
    rows->sections = {{"only"}};
    table->reloadData();
    EXPECT_EQ(table->numberOfRowsInSection(0), 1u);
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
    EXPECT_EQ(table->contentOffset(), Point(0, 0)) << "the content ends above the old offset";
    ASSERT_EQ(tabletest::cellSubviews(*table).size(), 1u);
    EXPECT_EQ(tabletest::cellSubviews(*table)[0]->body()->text(), "only");
    // The cell may be one that was used before, so it must not bring a selected state along.
    EXPECT_FALSE(tabletest::cellSubviews(*table)[0]->isSelected());
}

TEST_F(TableViewTest, ContentThatShrinksUnderTheOffsetTakesTheOffsetBackToItsEnd) {
    // A shorter list loaded while scrolled down: the offset comes back to the content's end.
    rows->sections = {Rows::numbered(30)};
    attach();
    table->setContentOffset(Point(0, 30 * 44 - 480));
    rows->sections = {Rows::numbered(12)};
    table->reloadData();
    // Twelve rows make 528 points, so the furthest offset is 48, down from 840.
    EXPECT_EQ(table->contentOffset(), Point(0, 12 * 44 - 480));
    ASSERT_FALSE(table->indexPathsForVisibleRows().empty());
    EXPECT_EQ(table->indexPathsForVisibleRows().back(), (IndexPath{0, 11}));
    expectCellsMatchRows();

    // A row deleted at the bottom: the rows above it move in, no empty stretch stays.
    rows->sections = {Rows::numbered(30)};
    table->reloadData();
    table->setContentOffset(Point(0, 30 * 44 - 480));
    rows->sections[0].pop_back();
    table->deleteRowsAtIndexPaths({IndexPath{0, 29}}, TableViewRowAnimation::Left);
    // Here an update shrinks the content, not a reload; the offset gives up exactly the deleted
    // row's 44 points, from 840 to 796.
    EXPECT_EQ(table->contentOffset(), Point(0, 29 * 44 - 480));
    EXPECT_EQ(table->indexPathsForVisibleRows().back(), (IndexPath{0, 28}));

    // With a bottom inset the content may rest that much further down.
    table->setContentInset(EdgeInsets(0, 0, 67, 0));
    table->setContentOffset(Point(0, 29 * 44 + 67 - 480));
    // The data is unchanged, so this reload must leave the offset in the inset alone; a limit that
    // forgot the inset would pull it back by 67.
    table->reloadData();
    EXPECT_EQ(table->contentOffset(), Point(0, 29 * 44 + 67 - 480));

    // During a drag the finger decides; the drag's end brings the content back.
    table->beginDragging();
    rows->sections = {Rows::numbered(2)};
    table->reloadData();
    // The content is now 88 points high and the offset of 863 lies far past it, yet it holds until
    // the drag ends.
    EXPECT_EQ(table->contentOffset(), Point(0, 29 * 44 + 67 - 480));
    table->endDragging();
    // Two rows and the inset come to 155 points, less than the view's 480, so the content rests at
    // its top.
    EXPECT_EQ(table->contentOffset(), Point(0, 0));
    ASSERT_EQ(tabletest::cellSubviews(*table).size(), 2u);
}

TEST_F(TableViewTest, TapSelectsAndTellsTheDelegateOnlyForUserSelection) {
    rows->sections = {{"a", "b", "c"}};
    attach();
    // Selecting from code changes the state without a delegate call; the log stays empty until the
    // tap.
    table->selectRowAtIndexPath(IndexPath{0, 0}, false, TableViewScrollPosition::None);
    EXPECT_TRUE(rows->log.empty());
    EXPECT_TRUE(table->tapRowAtIndexPath(IndexPath{0, 2}));
    // The old row is reported as deselected before the new one as selected.
    EXPECT_EQ(rows->log, (std::vector<std::string>{"deselect a", "select c"}));
    EXPECT_FALSE(table->cellForRowAtIndexPath(IndexPath{0, 0})->isSelected());
    EXPECT_TRUE(table->cellForRowAtIndexPath(IndexPath{0, 2})->isSelected());

    rows->log.clear();
    table->setAllowsMultipleSelection(true);
    table->tapRowAtIndexPath(IndexPath{0, 1});
    table->tapRowAtIndexPath(IndexPath{0, 2});
    // With multiple selection a tap adds a row or, on one already selected, takes it out; \"c\"
    // was still selected from before.
    EXPECT_EQ(rows->log, (std::vector<std::string>{"select b", "deselect c"}));
    EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector<IndexPath>{{0, 1}}));

    rows->log.clear();
    table->setAllowsSelection(false);
    // The result tells whether the tap was taken, so a refused one gives false and logs nothing.
    EXPECT_FALSE(table->tapRowAtIndexPath(IndexPath{0, 0}));
    EXPECT_TRUE(rows->log.empty());
}

TEST_F(TableViewTest, TouchesOnAWindowSelectARowAndDragsScrollIt) {
    auto window = View::create<Window>(Rect(0, 0, 320, 480));
    window->addSubview(table);
    window->setHidden(false);
    rows->sections = {Rows::numbered(50)};
    attach();
    // 44 · 3 + 20 = 152 falls inside row 3, which spans 132 to 176. The table fills the window
    // from its origin, so window and table points agree.
    window->tap(Point(100, 44 * 3 + 20));
    EXPECT_EQ(rows->log, (std::vector<std::string>{"select row 3"}));
    EXPECT_TRUE(table->cellForRowAtIndexPath(IndexPath{0, 3})->isSelected());

    // A vertical drag scrolls and selects nothing.
    rows->log.clear();
    window->touchDown(Point(100, 400));
    // Ten moves of 20 points add up to 200, and the offset below must match the whole way, with
    // nothing lost to recognising the drag.
    for (int i = 1; i <= 10; ++i) window->touchMove(Point(100, 400 - 20 * i));
    window->touchUp(Point(100, 200));
    EXPECT_EQ(table->contentOffset().y, 200);
    // The content follows the finger, so it lifts over row 9, where it went down: 400 at offset 0
    // and 200 at offset 200 are the same content point. Only the drag itself keeps this from being
    // a tap.
    EXPECT_TRUE(rows->log.empty());
    EXPECT_GT(rows->scrolls, 0);
    expectCellsMatchRows();
}

}  // namespace
