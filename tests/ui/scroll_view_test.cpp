/*
 * Checks how a scroll view's offset answers drags, flicks, paging and animated moves, and which
 * delegate calls come with it. Most tests build a 320 by 400 list with content 1000 high, so
 * resting offsets run from 0 to 600, and move it with drag, which takes the finger's travel, its
 * velocity and a number of steps. A Recorder set as delegate or observer logs its calls with the
 * offset at that moment, so one comparison checks both order and position. The end of an animated
 * move needs the loop clock advanced, and one test sends touches through a window to see who takes
 * the pan.
 */
#include "platform/ui/scroll_view.h"

#include <gtest/gtest.h>

#include "platform/ui/table_view.h"
#include "platform/ui/text_view.h"
#include "tests/ui/ui_fixture.h"

using namespace platform;

namespace {

class ScrollViewTest : public uitest::UiTest {};

// Records the delegate calls with the offset at each.
struct Recorder : ScrollViewDelegate {
    std::vector<std::string> calls;
    std::function<void(ScrollView&)> onEndDragging;
    void note(const std::string& what, ScrollView& s) {
        // Only the vertical offset is logged, cut to a whole number: a scroll to 50.0 becomes
        // "scroll@50".
        calls.push_back(what + "@" + std::to_string(static_cast<int>(s.contentOffset().y)));
    }
    void scrollViewDidScroll(ScrollView& s) override { note("scroll", s); }
    void scrollViewWillBeginDragging(ScrollView& s) override { note("willBegin", s); }
    void scrollViewWillEndDragging(ScrollView& s, Point, Point&) override { note("willEnd", s); }
    void scrollViewDidEndDragging(ScrollView& s, bool decelerate) override {
        note(decelerate ? "endDrag+decel" : "endDrag", s);
        // Runs inside the callback, before the view settles where to come to rest, so a test can
        // change the insets in time to matter.
        if (onEndDragging) onEndDragging(s);
    }
    void scrollViewWillBeginDecelerating(ScrollView& s) override { note("willDecel", s); }
    void scrollViewDidEndDecelerating(ScrollView& s) override { note("endDecel", s); }
    void scrollViewDidEndScrollingAnimation(ScrollView& s) override { note("endAnim", s); }
};

std::shared_ptr<ScrollView> makeList() {
    auto s = View::create<ScrollView>(Rect(0, 0, 320, 400));
    s->setContentSize(Size(320, 1000));
    return s;
}

TEST_F(ScrollViewTest, DragTellsTheDelegateInOrderAndRestsWhereLeft) {
    auto s = makeList();
    auto r = std::make_shared<Recorder>();
    s->setDelegate(r);
    // The finger goes up 100 in two steps of 50, so the offset passes 50 and stops at 100. With no
    // velocity and the offset in range, nothing decelerates.
    s->drag(Point(0, -100), Point(), 2);
    EXPECT_EQ(r->calls, (std::vector<std::string>{"willBegin@0", "scroll@50", "scroll@100", "willEnd@100",
                                                  "endDrag@100"}));
    EXPECT_FALSE(s->isDragging());
    EXPECT_EQ(s->bounds().origin, Point(0, 100)) << "the offset is the bounds' origin";
}

TEST_F(ScrollViewTest, PullPastTheTopBouncesBackUnlessTheInsetsHoldIt) {
    auto s = makeList();
    auto r = std::make_shared<Recorder>();
    s->setDelegate(r);
    s->drag(Point(0, 80), Point(), 1);
    EXPECT_EQ(r->calls,
              (std::vector<std::string>{"willBegin@0", "scroll@-80", "willEnd@-80", "endDrag+decel@-80",
                                        "willDecel@-80", "scroll@0", "endDecel@0"}));
    // A refresh header opens the top inset when the drag ends; the content then rests under it.
    r->calls.clear();
    // With a top inset of 54 the lowest resting offset is -54, so the pull to -80 returns there
    // and not to 0.
    r->onEndDragging = [](ScrollView& sv) { sv.setContentInset(EdgeInsets(54, 0, 0, 0)); };
    s->drag(Point(0, 80), Point(), 1);
    EXPECT_EQ(s->contentOffset(), Point(0, -54));
}

TEST_F(ScrollViewTest, WithoutBouncesTheOffsetStaysInsideTheContent) {
    auto s = makeList();
    s->setBounces(false);
    s->drag(Point(0, 80));
    EXPECT_EQ(s->contentOffset(), Point(0, 0));
    s->drag(Point(0, -5000));
    EXPECT_EQ(s->contentOffset(), Point(0, 600));
}

TEST_F(ScrollViewTest, FlickCarriesOnAndStopsAtTheEnd) {
    auto s = makeList();
    s->drag(Point(0, -100), Point(0, -1000));  // finger up fast: content moves on by 325
    EXPECT_EQ(s->contentOffset(), Point(0, 425));
    // Dragging takes 425 to 525, and the flick would go far past the end, so it stops at 1000 -
    // 400 = 600.
    s->drag(Point(0, -100), Point(0, -3000));
    EXPECT_EQ(s->contentOffset(), Point(0, 600));
}

TEST_F(ScrollViewTest, PagingSnapsToThePageTheDragPointsAt) {
    auto s = View::create<ScrollView>(Rect(0, 0, 320, 200));
    s->setContentSize(Size(960, 200));
    s->setPagingEnabled(true);
    struct Case {
        double drag, velocity, expected;
    } cases[] = {{-100, 0, 0}, {-200, 0, 320}, {-60, -300, 320}, {60, 300, 0}};
    for (auto& c : cases) {
        s->setContentOffset(Point(0, 0));
        s->drag(Point(c.drag, 0), Point(c.velocity, 0));
        EXPECT_EQ(s->contentOffset().x, c.expected) << c.drag << " at " << c.velocity;
    }
}

TEST_F(ScrollViewTest, AnimatedOffsetMovesAtOnceAndReportsTheEndLater) {
    auto s = makeList();
    auto r = std::make_shared<Recorder>();
    s->setDelegate(r);
    s->setContentOffset(Point(0, 300), true);
    EXPECT_EQ(r->calls, std::vector<std::string>{"scroll@300"});
    advance(0.3);
    EXPECT_EQ(r->calls, (std::vector<std::string>{"scroll@300", "endAnim@300"}));
    s->setContentOffset(Point(0, 10), false);
    // A move without animation sends no end call, even a second later, so the last entry is still
    // the scroll to 10.
    advance(1);
    EXPECT_EQ(r->calls.back(), "scroll@10");
}

TEST_F(ScrollViewTest, ObserversHearTheSameCallsAndAreHeldWeakly) {
    auto s = makeList();
    auto observer = std::make_shared<Recorder>();
    s->addScrollObserver(observer);
    s->setContentOffset(Point(0, 40));
    EXPECT_EQ(observer->calls, std::vector<std::string>{"scroll@40"});
    // Drops the only owning reference, so the recorder is gone when the next scroll looks for it.
    observer.reset();
    s->setContentOffset(Point(0, 50));  // a released observer is skipped
}

TEST_F(ScrollViewTest, VerticalListTakesVerticalPansAndLeavesSidewaysOnesToOthers) {
    auto root = ViewControllerBase::create();
    auto window = showWindow(root);
    auto s = makeList();
    root->view()->addSubview(s);
    int outerPans = 0;
    root->view()->addGestureRecognizer(std::make_shared<PanGestureRecognizer>([&](GestureRecognizer& g) {
        if (g.state() == GestureState::Began) ++outerPans;
    }));
    window->touchDown(Point(100, 300));
    window->touchMove(Point(100, 250));
    window->touchMove(Point(100, 200));
    window->touchUp(Point(100, 200));
    EXPECT_EQ(s->contentOffset(), Point(0, 100));
    EXPECT_EQ(outerPans, 0);
    // The content is just as wide as the list, so a sideways move has nothing to scroll and the
    // pan goes to the outer recognizer.
    window->touchDown(Point(100, 300));
    window->touchMove(Point(200, 300));
    window->touchUp(Point(200, 300));
    EXPECT_EQ(outerPans, 1);
    EXPECT_EQ(s->contentOffset(), Point(0, 100));
}

// A screen that is the delegate of its table and of its text view shares one scroll delegate base, so
// it can be handed to any scroll view, and each scroll view's calls arrive once.
struct TableAndTextScreen : TableViewDelegate, TextViewDelegate {
    int scrolls = 0;
    void scrollViewDidScroll(ScrollView&) override { ++scrolls; }
};

TEST_F(ScrollViewTest, ADelegateOfTableAndTextViewIsOneScrollViewDelegate) {
    auto screen = std::make_shared<TableAndTextScreen>();
    // This conversion compiles only while both delegate types share a single scroll delegate base;
    // with two copies it would be ambiguous.
    std::shared_ptr<ScrollViewDelegate> asScroll = screen;
    auto plain = View::create<ScrollView>(Rect(0, 0, 100, 100));
    plain->setContentSize(Size(100, 400));
    plain->setDelegate(asScroll);
    auto text = View::create<TextView>(Rect(0, 0, 100, 100));
    text->setDelegate(std::weak_ptr<TextViewDelegate>(screen));
    plain->setContentOffset(Point(0, 50));
    text->setContentOffset(Point(0, 10));
    EXPECT_EQ(screen->scrolls, 2);
    EXPECT_EQ(plain->delegate().lock().get(), asScroll.get());
    EXPECT_EQ(text->delegate().lock().get(), asScroll.get()) << "the same base object behind both";
}

}  // namespace
