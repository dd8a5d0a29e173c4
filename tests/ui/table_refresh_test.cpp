// Pull-to-refresh headers and load-more footers on a table: the states a drag moves them through,
// the room they hold open while refreshing, their action, and the hooks a subclass overrides.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/ui/refresh_footer.h"
#include "platform/ui/refresh_header.h"
#include "platform/ui/text/fixed_metric_measurer.h"
#include "tests/support/loop_fixture.h"
#include "tests/ui/table_test_support.h"

namespace {

using namespace platform;
using tabletest::Rows;

// A screen-like owner of the action, held weakly by the control.
struct Loader {
    int loads = 0;
    // The state at the moment the action runs, which shows whether the control had switched before
    // it called.
    std::vector<RefreshState> statesSeen;
    void loadNewData() { ++loads; }
    // The second shape of action a control takes: it gets the control itself, while loadNewData()
    // takes nothing.
    void loadMore(RefreshComponent& sender) {
        ++loads;
        statesSeen.push_back(sender.state());
    }
};

class TableRefreshTest : public testsupport::LoopTest {
  protected:
    void SetUp() override {
        LoopTest::SetUp();
        table = View::create<TableView>(Rect(0, 0, 320, 480));
        table->registerCellClass<tabletest::NoteCell>("note");
        rows = std::make_shared<Rows>();
        // Well over the 480-point screen, so the list can scroll and rests at most at offset 840
        // while it has no insets.
        rows->sections = {Rows::numbered(30)};  // 1320 points of rows
        table->setDataSource(rows);
        table->setDelegate(rows);
        table->layoutIfNeeded();
        loader = std::make_shared<Loader>();
    }
    double offsetY() { return table->contentOffset().y; }

    ScopedTextMeasurer measurer{std::make_shared<FixedMetricMeasurer>()};
    std::shared_ptr<TableView> table;
    std::shared_ptr<Rows> rows;
    std::shared_ptr<Loader> loader;
};

TEST_F(TableRefreshTest, HeaderPulledPastItsHeightAndReleasedRefreshesUntilEnded) {
    auto header = View::create<RefreshStateHeader>();
    header->setRefreshingTarget(loader, &Loader::loadNewData);
    setRefreshHeader(*table, header);
    EXPECT_EQ(refreshHeader(*table), header);
    // The header sits above the content's origin, so it is out of sight at offset 0 and takes no
    // room from the rows.
    EXPECT_EQ(header->frame(), Rect(0, -54, 320, 54));
    EXPECT_EQ(header->stateLabel()->text(), "下拉刷新");
    EXPECT_EQ(header->lastUpdatedText(), "最后更新：无记录");

    table->beginDragging();
    // A downward drag lowers the offset, here to -40, which is short of the header's 54 points.
    table->dragBy(Point(0, 40));
    EXPECT_EQ(header->state(), RefreshState::Idle);
    table->dragBy(Point(0, 40));  // −80: past the header's height
    EXPECT_EQ(header->state(), RefreshState::Pulling);
    EXPECT_EQ(header->stateLabel()->text(), "松开立即刷新");
    // Letting go in the Pulling state is what starts the refresh; crossing the height alone only
    // arms it.
    table->endDragging();
    EXPECT_EQ(header->state(), RefreshState::Refreshing);
    EXPECT_EQ(header->stateLabel()->text(), "正在刷新…");
    EXPECT_EQ(table->contentInset().top, 54);
    EXPECT_EQ(offsetY(), -54);    // held open below the header
    EXPECT_EQ(loader->loads, 0);  // the action runs on the loop's next turn
    loop().runUntilIdle();
    EXPECT_EQ(loader->loads, 1);

    // Moves the clock on between start and end, so the time checked below can only be that of the
    // ending.
    advance(60);
    header->endRefreshing();
    EXPECT_EQ(header->state(), RefreshState::Idle);
    EXPECT_EQ(table->contentInset().top, 0);
    EXPECT_EQ(offsetY(), 0);
    EXPECT_EQ(header->lastUpdatedTime(), loop().now());
    // A starts-with test: the part after the prefix depends on the clock and is left open.
    EXPECT_EQ(header->lastUpdatedText().rfind("最后更新：今天 ", 0), 0u) << header->lastUpdatedText();
    // A further turn of the loop shows that ending a refresh does not run the action again.
    loop().runUntilIdle();
    EXPECT_EQ(loader->loads, 1);
}

TEST_F(TableRefreshTest, HeaderNotPulledFarEnoughOrPushedBackDoesNotRefresh) {
    auto header = View::create<RefreshNormalHeader>();
    header->setRefreshingTarget(loader, &Loader::loadNewData);
    setRefreshHeader(*table, header);
    // 50 points stay under the header's 54, so the release finds it Idle and the table returns to
    // rest.
    table->drag(Point(0, 50));
    EXPECT_EQ(header->state(), RefreshState::Idle);
    EXPECT_EQ(offsetY(), 0);

    table->beginDragging();
    table->dragBy(Point(0, 90));
    EXPECT_EQ(header->state(), RefreshState::Pulling);
    // The arrow is turned half a circle while Pulling and back to no transform once the pull drops
    // under the height.
    EXPECT_EQ(header->arrowView()->transform(), Transform::rotation(M_PI));
    table->dragBy(Point(0, -60));  // back to −30
    EXPECT_EQ(header->state(), RefreshState::Idle);
    EXPECT_TRUE(header->arrowView()->transform().isIdentity());
    table->endDragging();
    loop().runUntilIdle();
    EXPECT_EQ(loader->loads, 0);
    EXPECT_EQ(offsetY(), 0);
}

TEST_F(TableRefreshTest, HeaderAlphaFollowsThePullWhenAsked) {
    auto header = View::create<RefreshNormalHeader>();
    header->setAutomaticallyChangeAlpha(true);
    // With both labels hidden the arrow has the header to itself, so its centre is half of 320 by
    // half of 54.
    header->lastUpdatedTimeLabel()->setHidden(true);
    header->stateLabel()->setHidden(true);
    setRefreshHeader(*table, header);
    EXPECT_EQ(header->alpha(), 0);
    table->beginDragging();
    table->dragBy(Point(0, 27));
    // Alpha is the pulled share of the height: 27 of 54 points gives one half.
    EXPECT_DOUBLE_EQ(header->alpha(), 0.5);
    EXPECT_EQ(header->arrowView()->center(), Point(160, 27));  // texts hidden: in the middle
    // The pull is now 67 points, past the height, so the release below starts a refresh.
    table->dragBy(Point(0, 40));
    table->endDragging();
    EXPECT_EQ(header->alpha(), 1);  // refreshing shows it fully
    header->endRefreshing();
    EXPECT_EQ(header->alpha(), 0);
}

TEST_F(TableRefreshTest, BeginRefreshingFromCodeShowsTheHeaderAndAnActionMayEndItAtOnce) {
    auto header = View::create<RefreshNormalHeader>();
    // The header is captured by reference: a copy of its shared pointer inside a block the header
    // itself keeps would hold it alive for good.
    header->setRefreshingBlock([&] {
        ++loader->loads;
        header->endRefreshing();  // no network: end at once
    });
    setRefreshHeader(*table, header);
    header->beginRefreshing();
    // The room opens at once while the block waits for the loop, so the loading view can be seen
    // turning before the block ends it.
    EXPECT_EQ(offsetY(), -54);
    EXPECT_TRUE(header->loadingView()->isAnimating());
    EXPECT_TRUE(header->arrowView()->isHidden());
    loop().runUntilIdle();
    EXPECT_EQ(loader->loads, 1);
    EXPECT_EQ(header->state(), RefreshState::Idle);
    EXPECT_EQ(offsetY(), 0);
    EXPECT_EQ(table->contentInset().top, 0);
    EXPECT_FALSE(header->loadingView()->isAnimating());
}

TEST_F(TableRefreshTest, BackFooterRefreshesWhenPulledPastTheEndAndSnapsBack) {
    table->setContentInset(EdgeInsets(0, 0, 67, 0));
    auto footer = View::create<RefreshBackStateFooter>();
    // The footer is placed below the list's own 67-point inset, so it starts at 1387 and not at
    // 1320.
    footer->setIgnoredScrollViewContentInsetBottom(67);
    footer->setRefreshingTarget(loader, &Loader::loadMore);
    footer->setTitle("上拉显示下20条", RefreshState::Idle);
    footer->setTitle("释放显示下20条", RefreshState::Pulling);
    setRefreshFooter(*table, footer);
    EXPECT_EQ(footer->frame(), Rect(0, 1320 + 67, 320, 44));
    EXPECT_EQ(footer->stateLabel()->text(), "上拉显示下20条");

    // 907, where the bottom of the screen meets the end of the 67-point inset.
    const double end = 1320 + 67 - 480;  // the last resting offset
    table->setContentOffset(Point(0, end));
    table->beginDragging();
    table->dragBy(Point(0, -30));
    EXPECT_EQ(footer->state(), RefreshState::Idle);
    // 60 points past the end in all, more than the footer's 44; the 30 before were not enough.
    table->dragBy(Point(0, -30));
    EXPECT_EQ(footer->state(), RefreshState::Pulling);
    EXPECT_EQ(footer->stateLabel()->text(), "释放显示下20条");
    table->endDragging();
    EXPECT_EQ(footer->state(), RefreshState::Refreshing);
    EXPECT_EQ(table->contentInset().bottom, 67 + 44);
    // 951 + 480 = 1431, the footer's bottom edge, so the whole footer stays in view while loading.
    EXPECT_EQ(offsetY(), end + 44);
    loop().runUntilIdle();
    EXPECT_EQ(loader->loads, 1);
    EXPECT_EQ(loader->statesSeen, (std::vector<RefreshState>{RefreshState::Refreshing}));

    // Twenty more rows arrive: the footer moves below them; ending gives the room back.
    for (int i = 0; i < 20; ++i) rows->sections[0].push_back("more");
    table->reloadData();
    // Fifty rows of 44 points make 2200, and the footer follows the new content height while still
    // refreshing.
    EXPECT_EQ(footer->frame().minY(), 2200 + 67);
    footer->endRefreshing();
    EXPECT_EQ(table->contentInset().bottom, 67);
    // The longer list may rest anywhere up to 1787, so 951 is a valid offset and the reader keeps
    // their place among the new rows.
    EXPECT_EQ(offsetY(), end + 44);  // inside the longer content: stays

    // No more data: pulling no longer loads, until reset.
    footer->endRefreshingWithNoMoreData();
    EXPECT_EQ(footer->stateLabel()->text(), "没有更多数据了");
    table->setContentOffset(Point(0, 2200 + 67 - 480));
    // 100 points would be more than enough to load from Idle; in NoMoreData the pull springs back
    // without a state change.
    table->drag(Point(0, -100));
    loop().runUntilIdle();
    EXPECT_EQ(footer->state(), RefreshState::NoMoreData);
    EXPECT_EQ(loader->loads, 1);
    EXPECT_EQ(offsetY(), 2200 + 67 - 480);
    footer->resetNoMoreData();
    EXPECT_EQ(footer->state(), RefreshState::Idle);
}

// A list that keeps its own bottom inset (set again as the footer starts loading, as the app's footer
// does) still shows the footer while it loads: its room goes on top of that inset until the end.
TEST_F(TableRefreshTest, BackFooterStaysInViewWhileLoadingWhenTheListSetsItsInsetAgain) {
    struct InsetKeepingFooter : RefreshBackStateFooter {
        void setState(RefreshState state) override {
            RefreshBackStateFooter::setState(state);
            // Runs after the base class has made its room and overwrites the bottom inset with the
            // plain 67, at every state change. The check covers a footer not attached to a list.
            if (auto list = scrollView()) list->setContentInset(EdgeInsets(0, 0, 67, 0));
        }
    };
    table->setContentInset(EdgeInsets(0, 0, 67, 0));
    auto footer = View::create<InsetKeepingFooter>();
    footer->setIgnoredScrollViewContentInsetBottom(67);
    footer->setRefreshingTarget(loader, &Loader::loadMore);
    footer->setTitle("正在加载", RefreshState::Refreshing);
    setRefreshFooter(*table, footer);
    auto inView = [&] {
        // The bounds' origin is the scroll offset, so they can be compared directly with the
        // footer's frame in content coordinates. The 0.01 allows for rounding.
        const Rect shown = table->bounds();
        return footer->frame().minY() >= shown.minY() && footer->frame().maxY() <= shown.maxY() + 0.01;
    };
    struct Case {
        const char* how;
        std::function<void()> start;
    };
    const double end = 1320 + 67 - 480;
    // Both cases share one footer, so each has to leave it Idle with the inset restored for the
    // next.
    for (const Case& c : {Case{"pulled up and let go", [&] { table->drag(Point(0, -80)); }},
                          Case{"tapped", [&] { footer->beginRefreshing(); }}}) {
        SCOPED_TRACE(c.how);
        // The case before leaves the table scrolled elsewhere, so each starts again from the
        // resting end at 907.
        table->setContentOffset(Point(0, end));
        c.start();
        ASSERT_EQ(footer->state(), RefreshState::Refreshing);
        EXPECT_EQ(footer->stateLabel()->text(), "正在加载");
        EXPECT_TRUE(inView()) << "footer " << footer->frame().minY() << " offset " << offsetY();
        // A drag that ends inside the list while it loads leaves the footer reachable.
        table->drag(Point(0, -40));
        EXPECT_TRUE(inView());
        footer->endRefreshing();
        EXPECT_EQ(table->contentInset().bottom, 67) << "the list's own inset again";
        // Lets the loop finish what is still queued, so nothing from this case runs in the next.
        loop().runUntilIdle();
    }
}

TEST_F(TableRefreshTest, BackFooterOfAShortListShowsBelowTheScreen) {
    rows->sections = {Rows::numbered(3)};
    table->reloadData();
    auto footer = View::create<RefreshBackStateFooter>();
    setRefreshFooter(*table, footer);
    // Three rows make 132 points, less than the screen, so the footer takes the screen's end as
    // the content's end.
    EXPECT_EQ(footer->frame().minY(), 480);  // below the visible area, not below the three rows
    table->drag(Point(0, -60));
    EXPECT_EQ(footer->state(), RefreshState::Refreshing);
    // Held so that the footer shows at the bottom of the screen.
    EXPECT_EQ(offsetY(), 44);
    // 348 points fill the gap under the rows and 44 hold the footer. 132 + 392 - 480 = 44, so the
    // held offset is a valid resting place.
    EXPECT_EQ(table->contentInset().bottom, 480 - 132 + 44);
    footer->endRefreshing();
    EXPECT_EQ(offsetY(), 0);
}

TEST_F(TableRefreshTest, AutoFooterLoadsWhenScrolledToTheEnd) {
    auto footer = View::create<RefreshAutoStateFooter>();
    footer->setRefreshingTarget(loader, &Loader::loadMore);
    footer->setTitle("正在加载", RefreshState::Refreshing);
    setRefreshFooter(*table, footer);
    // Unlike the back footer, this one adds its height to the inset as soon as it is attached, so
    // plain scrolling can reach it.
    EXPECT_EQ(table->contentInset().bottom, 44);  // part of the content while shown
    EXPECT_EQ(footer->frame(), Rect(0, 1320, 320, 44));

    // The screen's bottom is at 1340, showing 20 of the footer's 44 points; the load waits until
    // the whole footer is in view.
    table->setContentOffset(Point(0, 1320 - 480 + 20));  // footer half in view
    EXPECT_EQ(footer->state(), RefreshState::Idle);
    // Setting the offset is enough here: no drag or release is needed.
    table->setContentOffset(Point(0, 1320 - 480 + 44));
    EXPECT_EQ(footer->state(), RefreshState::Refreshing);
    EXPECT_EQ(footer->stateLabel()->text(), "正在加载");
    loop().runUntilIdle();
    EXPECT_EQ(loader->loads, 1);

    rows->sections[0].push_back("more");
    // The data source gets its row first; index 30 is then the new last of 31 rows, which puts the
    // footer at 31 * 44 = 1364.
    table->insertRowsAtIndexPaths({{0, 30}}, TableViewRowAnimation::None);
    footer->endRefreshingWithNoMoreData();
    EXPECT_EQ(footer->frame().minY(), 1364);
    // The footer is fully in view again, which would load from Idle, but NoMoreData blocks it.
    table->setContentOffset(Point(0, 1364 - 480 + 44));
    loop().runUntilIdle();
    EXPECT_EQ(loader->loads, 1);
    EXPECT_EQ(footer->stateLabel()->text(), "没有更多数据了");

    // Hiding the footer gives its 44 points of inset back, so no blank strip is left at the end.
    footer->setHidden(true);
    EXPECT_EQ(table->contentInset().bottom, 0);
    setRefreshFooter(*table, nullptr);
    EXPECT_EQ(refreshFooter(*table), nullptr);
}

// A footer of the app's own, drawing itself per state.
class OwnFooter : public RefreshBackStateFooter {
  public:
    std::vector<std::string> calls;
    void prepare() override {
        RefreshBackStateFooter::prepare();
        calls.push_back("prepare");
    }
    void setState(RefreshState state) override {
        // Read before the base class runs, since afterwards state() would already give the new
        // value.
        RefreshState old = this->state();
        // Setting the current state again is dropped here, so it adds no entry and leaves the
        // inset alone.
        if (state == old) return;
        RefreshBackStateFooter::setState(state);
        calls.push_back(std::to_string(static_cast<int>(old)) + "→" +
                        std::to_string(static_cast<int>(state)));
        if (state == RefreshState::Refreshing) {
            // Changes a copy and sets it back, so the other three edges keep their values while
            // the bottom one is replaced.
            EdgeInsets inset = scrollView()->contentInset();
            inset.bottom = 67;
            scrollView()->setContentInset(inset);
        }
    }
};

TEST_F(TableRefreshTest, SubclassHooksRunInOrderAndAReleasedTargetGetsNoCall) {
    auto footer = View::create<OwnFooter>();
    footer->setRefreshingTarget(loader, &Loader::loadMore);
    setRefreshFooter(*table, footer);
    table->setContentOffset(Point(0, 1320 - 480));
    // 80 points past the resting end at 840 pass the 44-point footer, so this one drag leads
    // through Pulling to Refreshing.
    table->drag(Point(0, -80));
    footer->endRefreshing();
    footer->setState(RefreshState::Idle);  // the state it has: nothing
    // The numbers are the enum's values: 1 Idle, 2 Pulling, 3 Refreshing. "prepare" comes first
    // because creating the view runs it before any state change.
    EXPECT_EQ(footer->calls, (std::vector<std::string>{"prepare", "1→2", "2→3", "3→1"}));
    EXPECT_EQ(loader->loads, 0);  // ended before the action's turn

    footer->beginRefreshing();
    // Drops the fixture's reference after the refresh has begun but before the action's turn, so
    // the target disappears while the call is pending.
    loader.reset();
    loop().runUntilIdle();  // the target is gone: nothing runs
    // The control stays in Refreshing: without a target nobody calls endRefreshing(), and it does
    // not end by itself.
    EXPECT_EQ(footer->state(), RefreshState::Refreshing);
}

}  // namespace
