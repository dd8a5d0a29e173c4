// Editing rows: a swipe shows the row actions (the delete button by default), the editing mode's
// control shows them too, and pressing one runs it for the row it belongs to.

#include <gtest/gtest.h>

#include "platform/ui/text/fixed_metric_measurer.h"
#include "platform/ui/window.h"
#include "tests/support/loop_fixture.h"
#include "tests/ui/table_test_support.h"

namespace {

using namespace platform;
using tabletest::Rows;

// Drives a table inside a window with synthetic touches and checks which row shows its actions,
// what the buttons say and what gets logged. The fixture lays out four editable rows in one
// section; swipe() sends a sideways touch through the window, and shownActionTitles() reads the
// buttons back from the cell of the open row. Results are read from the table's own state and from
// the log of the Rows object, which serves as both data source and delegate. A test that swaps
// that object must hand the new one to the table in both roles, or the log it reads stays empty.
class TableEditingTest : public testsupport::LoopTest {
  protected:
    void SetUp() override {
        LoopTest::SetUp();
        window = View::create<Window>(Rect(0, 0, 320, 480));
        window->setHidden(false);
        table = View::create<TableView>(Rect(0, 0, 320, 480));
        table->registerCellClass<tabletest::NoteCell>("note");
        window->addSubview(table);
        rows = std::make_shared<Rows>();
        rows->sections = {{"a", "b", "c", "d"}};
        rows->editable = true;
        table->setDataSource(rows);
        table->setDelegate(rows);
        table->layoutIfNeeded();
    }
    // A finger moving sideways across a row.
    void swipe(size_t row, double dx) {
        // The vertical middle of the row at 44 points a row: row 1 spans 44 to 88, so the finger
        // goes to 66. This holds only while the table is unscrolled.
        double y = 44 * row + 22;
        window->touchDown(Point(200, y));
        // Five even steps, so the table sees a drag and not a jump: a dx of -120 gives x = 176,
        // 152, 128, 104 and 80. The last step is already the release point, so lifting the finger
        // adds no movement.
        for (int i = 1; i <= 5; ++i) window->touchMove(Point(200 + dx * i / 5, y));
        window->touchUp(Point(200 + dx, y));
    }
    std::vector<std::string> shownActionTitles() {
        std::vector<std::string> out;
        // With no open row the list is empty, so a match with expected titles also proves that a
        // row is open.
        auto path = table->indexPathForRowShowingEditActions();
        if (!path) return out;
        for (auto& b : table->cellForRowAtIndexPath(*path)->editActionButtons())
            out.push_back(b->currentTitle());
        return out;
    }

    // Declared before the views, so it is destroyed after the fixture has let go of them.
    ScopedTextMeasurer measurer{std::make_shared<FixedMetricMeasurer>()};
    std::shared_ptr<Window> window;
    std::shared_ptr<TableView> table;
    std::shared_ptr<Rows> rows;
};

TEST_F(TableEditingTest, SwipeLeftShowsDeleteAndPressingItCommitsTheDelete) {
    swipe(1, -120);
    EXPECT_EQ(table->indexPathForRowShowingEditActions(), (IndexPath{0, 1}));
    EXPECT_EQ(shownActionTitles(), (std::vector<std::string>{"删除"}));
    EXPECT_TRUE(rows->log.empty());  // the swipe selected nothing
    auto cell = table->cellForRowAtIndexPath(IndexPath{0, 1});
    auto button = cell->editActionButtons().at(0);
    // Measured in the cell's coordinates: the button's right edge meets the right edge of the
    // 320-point row.
    EXPECT_EQ(button->convertRectTo(button->bounds(), cell.get()).maxX(), 320);
    // The distance is tied to the button's width, not to the 120 points the finger travelled.
    EXPECT_EQ(cell->contentView()->x(), -button->width());  // the content slid aside

    // Tapping the button (through the window) deletes row "b".
    Point center = button->convertPointTo(Point(button->width() / 2, button->height() / 2), nullptr);
    window->tap(center);
    EXPECT_EQ(rows->log, (std::vector<std::string>{"commit b"}));
    EXPECT_EQ(table->numberOfRowsInSection(0), 3u);
    EXPECT_EQ(table->indexPathForRowShowingEditActions(), std::nullopt);
    // Row 1 now holds what was row 2, so the deleted row's place was closed up.
    EXPECT_EQ(std::dynamic_pointer_cast<tabletest::NoteCell>(table->cellForRowAtIndexPath(IndexPath{0, 1}))
                  ->body()
                  ->text(),
              "c");
}

TEST_F(TableEditingTest, SwipeOnARowThatIsNotEditableShowsNothing) {
    // Switched off after SetUp has laid the table out, so an answer remembered from that layout
    // would fail this test.
    rows->editable = false;
    swipe(1, -120);
    EXPECT_EQ(table->indexPathForRowShowingEditActions(), std::nullopt);
    EXPECT_FALSE(table->showEditActionsForRowAtIndexPath(IndexPath{0, 2}));
}

TEST_F(TableEditingTest, ATapElsewhereOrASwipeBackClosesTheActionsWithoutSelecting) {
    ASSERT_TRUE(table->showEditActionsForRowAtIndexPath(IndexPath{0, 0}));
    // y = 152 lies in row 3 (132 to 176), away from the open row 0. This first tap is spent on
    // closing the actions; the same tap repeated below selects "d".
    window->tap(Point(100, 44 * 3 + 20));
    EXPECT_EQ(table->indexPathForRowShowingEditActions(), std::nullopt);
    EXPECT_TRUE(rows->log.empty());
    window->tap(Point(100, 44 * 3 + 20));
    EXPECT_EQ(rows->log, (std::vector<std::string>{"select d"}));

    ASSERT_TRUE(table->showEditActionsForRowAtIndexPath(IndexPath{0, 2}));
    swipe(2, 100);
    EXPECT_EQ(table->indexPathForRowShowingEditActions(), std::nullopt);
    EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath{0, 2})->contentView()->x(), 0);
}

TEST_F(TableEditingTest, CustomActionsRunForTheRowTheyBelongTo) {
    // The action blocks capture this list by reference, so it has to outlive every press.
    std::vector<std::string> ran;
    rows->actions = {
        TableViewRowAction::create(TableViewRowActionStyle::Normal, "置顶",
                                   [&](TableViewRowAction& a, const IndexPath& p) {
                                       ran.push_back(a.title() + " " + rows->text(p));
                                   }),
        TableViewRowAction::create(TableViewRowActionStyle::Destructive, "移除",
                                   [&](TableViewRowAction& a, const IndexPath& p) {
                                       ran.push_back(a.title() + " " + rows->text(p));
                                   }),
    };
    ASSERT_TRUE(table->showEditActionsForRowAtIndexPath(IndexPath{0, 3}));
    EXPECT_EQ(shownActionTitles(), (std::vector<std::string>{"置顶", "移除"}));
    // A row inserted above moves the row; the action still runs for it.
    rows->sections[0].insert(rows->sections[0].begin(), "z");
    // The data source already holds five rows here, matching the table's four plus one insert. The
    // two must agree when the table is told.
    table->insertRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::Automatic);
    EXPECT_TRUE(table->pressEditAction("置顶"));
    // "d" has moved from row 3 to row 4. A path kept from the time of opening would have read "c".
    EXPECT_EQ(ran, (std::vector<std::string>{"置顶 d"}));
    EXPECT_FALSE(table->pressEditAction("移除"));  // closed after the first press
    EXPECT_TRUE(rows->log.empty());                // no delete was committed
}

TEST_F(TableEditingTest, EditingModeShowsControlsThatOpenTheDeleteButton) {
    struct Titled : Rows {
        std::string tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(TableView&,
                                                                                const IndexPath&) override {
            return "移出";
        }
    };
    // A fresh object with its own empty log; only the section texts are carried over.
    auto titled = std::make_shared<Titled>();
    titled->sections = rows->sections;
    titled->editable = true;
    rows = titled;
    table->setDataSource(rows);
    table->setDelegate(rows);

    // Cells already on screen take on the editing look in place: the checks below follow with no
    // layout call between.
    table->setEditing(true, true);
    auto cell = table->cellForRowAtIndexPath(IndexPath{0, 2});
    ASSERT_NE(cell->editingControl(), nullptr);
    EXPECT_EQ(cell->contentView()->x(), 38);
    // Rows can't be selected while editing, unless allowed.
    EXPECT_FALSE(table->tapRowAtIndexPath(IndexPath{0, 0}));

    auto control = cell->editingControl();
    // The point is given inside the control and converted to window coordinates, so the tap takes
    // the same route as a finger.
    window->tap(control->convertPointTo(Point(11, 11), nullptr));
    EXPECT_EQ(table->indexPathForRowShowingEditActions(), (IndexPath{0, 2}));
    // The delegate's title replaces the default "删除", and pressEditAction() finds the button by
    // that title.
    EXPECT_EQ(shownActionTitles(), (std::vector<std::string>{"移出"}));
    EXPECT_TRUE(table->pressEditAction("移出"));
    EXPECT_EQ(rows->log, (std::vector<std::string>{"commit c"}));
    EXPECT_EQ(table->numberOfRowsInSection(0), 3u);

    table->setEditing(false, true);
    EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath{0, 0})->editingControl(), nullptr);
    EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath{0, 0})->contentView()->x(), 0);
}

}  // namespace
