/*
 * Exercises controls, buttons and gesture recognizers by recording what their callbacks report.
 * Some tests send control events straight to a button; others push touches through a window, so
 * that hit testing, recognizers and controls work together. Time passes only where a test calls
 * `advance()`, which makes the limits for taps and presses exact. The button layout tests set the
 * shared screen scale to 1 and put 2 back at the end.
 */
#include "platform/ui/control.h"

#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/window.h"
#include "tests/ui/ui_fixture.h"

using namespace platform;

namespace {

class ControlTest : public uitest::UiTest {};

// A target with both method shapes that `addTarget` takes. The second adds the sender's tag, so
// the total shows that the right control was passed.
struct Counter {
    int taps = 0;
    void tapped() { ++taps; }
    void tappedWithSender(Control& sender) { taps += sender.tag(); }
};

TEST_F(ControlTest, ReleasedTargetGetsNoCall) {
    auto button = View::create<Button>(Rect(0, 0, 100, 40));
    auto target = std::make_shared<Counter>();
    button->addTarget(target, ControlEvent::TouchUpInside, &Counter::tapped);
    button->sendActionsForControlEvents(ControlEvent::TouchUpInside);
    EXPECT_EQ(target->taps, 1);
    EXPECT_EQ(button->actionCount(ControlEvent::TouchUpInside), 1u);
    // The weak pointer watches the target without keeping it alive. After `reset()` it can only
    // have expired if the button holds no strong reference of its own.
    std::weak_ptr<Counter> watch = target;
    target.reset();
    EXPECT_TRUE(watch.expired()) << "the control does not keep its target alive";
    button->sendActionsForControlEvents(ControlEvent::TouchUpInside);  // must not crash or call
    // The entry of a target that is gone is no longer counted.
    EXPECT_EQ(button->actionCount(ControlEvent::TouchUpInside), 0u);
}

TEST_F(ControlTest, ActionsRunForTheirEventsOnlyAndCanBeRemovedByTarget) {
    auto button = View::create<Button>(Rect(0, 0, 100, 40));
    button->setTag(10);
    auto a = std::make_shared<Counter>(), b = std::make_shared<Counter>();
    // One registration covers two events. With a tag of 10, each call adds 10.
    button->addTarget(a, ControlEvent::TouchUpInside | ControlEvent::ValueChanged,
                      &Counter::tappedWithSender);
    // The callable form gets the target as a reference. The 100 would stand out in the count if a
    // touch-down action ran for another event.
    button->addTarget(b, ControlEvent::TouchDown, [](Counter& c, Control&) { c.taps += 100; });
    std::vector<std::string> plain;
    button->addAction(ControlEvent::TouchUpInside, [&](Control&) { plain.push_back("up"); });
    button->sendActionsForControlEvents(ControlEvent::TouchUpInside);
    EXPECT_EQ(a->taps, 10);
    EXPECT_EQ(b->taps, 0);
    EXPECT_EQ(plain.size(), 1u);
    // Takes away only one of the two events registered for `a`. The combined send below therefore
    // reaches it once, through ValueChanged, and brings it from 10 to 20.
    button->removeTarget(a, ControlEvent::TouchUpInside);
    button->sendActionsForControlEvents(ControlEvent::TouchUpInside | ControlEvent::ValueChanged);
    EXPECT_EQ(a->taps, 20) << "still registered for value changes";
    EXPECT_EQ(plain.size(), 2u);
}

TEST_F(ControlTest, TouchesThroughTheWindowHighlightAndSendUpInsideOrOutside) {
    auto root = ViewControllerBase::create();
    auto window = showWindow(root);
    auto button = View::create<Button>(Rect(50, 100, 100, 40));
    root->view()->addSubview(button);
    std::vector<std::string> events;
    button->addAction(ControlEvent::TouchDown, [&](Control&) { events.push_back("down"); });
    button->addAction(ControlEvent::TouchUpInside, [&](Control&) { events.push_back("upInside"); });
    button->addAction(ControlEvent::TouchUpOutside, [&](Control&) { events.push_back("upOutside"); });

    // The button covers x 50 to 150 and y 100 to 140, so this point is inside it. Highlighting
    // starts with the touch itself, before any release.
    window->touchDown(Point(60, 110));
    EXPECT_TRUE(button->isHighlighted());
    window->touchUp(Point(60, 110));
    EXPECT_FALSE(button->isHighlighted());
    window->touchDown(Point(60, 110));
    window->touchMove(Point(300, 400));
    window->touchUp(Point(300, 400));  // far past the slack around the button
    EXPECT_EQ(events, (std::vector<std::string>{"down", "upInside", "down", "upOutside"}));

    button->setEnabled(false);
    window->tap(Point(60, 110));
    // Four is the count from the two touches above; the tap must add neither a down nor an up.
    EXPECT_EQ(events.size(), 4u) << "a disabled control ignores touches";
}

TEST_F(ControlTest, ButtonStateValuesFallBackToNormal) {
    auto button = View::create<Button>(Rect(0, 0, 100, 40));
    button->setTitle("关注");
    button->setTitle("已关注", ControlStateSelected);
    button->setTitleColor(Color::rgb255(70, 188, 98));
    button->setTitleColor(Color::gray(), ControlStateDisabled);
    // Only the title has a value for selected and only the colour has one for disabled, so each
    // row shows one property falling back on its own. Selected and highlighted together still give
    // the selected title.
    struct Case {
        bool selected, enabled, highlighted;
        std::string title;
        Color color;
    } cases[] = {
        {false, true, false, "关注", Color::rgb255(70, 188, 98)},
        {true, true, false, "已关注", Color::rgb255(70, 188, 98)},
        {true, true, true, "已关注", Color::rgb255(70, 188, 98)},
        {false, false, false, "关注", Color::gray()},
    };
    for (auto& c : cases) {
        // The same button serves every row, so all three flags are set each time; otherwise a
        // state would leak in from the row before.
        button->setSelected(c.selected);
        button->setEnabled(c.enabled);
        button->setHighlighted(c.highlighted);
        EXPECT_EQ(button->currentTitle(), c.title);
        EXPECT_EQ(button->currentTitleColor(), c.color) << c.title;
        EXPECT_EQ(button->titleLabel()->text(), c.title) << "the label follows the state";
    }
    // The last row left the button unselected, hence the normal title.
    EXPECT_EQ(button->describe(), "\"关注\"");
}

TEST_F(ControlTest, ButtonLaysOutImageThenTitleCentredWithInsets) {
    // The scale is static and outlives the test, so it must be put back at the end.
    Screen::setScale(1);
    auto button = View::create<Button>(Rect(0, 0, 100, 40));
    button->setImage(Image::filled(20, 10, {255, 0, 0, 255}));
    button->setTitle("ab");  // 17 pt system font: 8.5 per ASCII unit in the fixed metric
    button->titleLabel()->setFont(Font::systemFont(10));  // "ab" is 10 wide, 12 high
    button->layoutIfNeeded();
    // Image and title together are 20 + 10 = 30 wide, so they start at (100 - 30) / 2 = 35 and the
    // title follows at 55. Each is centred vertically by itself: (40 - 10) / 2 = 15 and (40 - 12)
    // / 2 = 14.
    EXPECT_EQ(button->imageView()->frame(), Rect(35, 15, 20, 10));
    EXPECT_EQ(button->titleLabel()->frame(), Rect(55, 14, 10, 12));
    // Opposite left and right insets move the image by 10 without changing its size, and the
    // title's place is not checked again.
    button->setImageEdgeInsets(EdgeInsets(0, -10, 0, 10));
    button->layoutIfNeeded();
    EXPECT_EQ(button->imageView()->frame(), Rect(25, 15, 20, 10));
    // The widths add up, 20 + 10, while the height is that of the taller part, 12.
    EXPECT_EQ(button->sizeThatFits(Size()), Size(30, 12));
    Screen::setScale(2);
}

TEST_F(ControlTest, ButtonFilledBothWaysStretchesItsImageOverItsContentArea) {
    Screen::setScale(1);
    auto button = View::create<Button>(Rect(0, 0, 300, 150));
    button->setImage(Image::filled(20, 10, {255, 0, 0, 255}));
    // Takes 5 off the top and the bottom, which leaves an area of 300 by 140 starting at y 5.
    button->setContentEdgeInsets(EdgeInsets(5, 0, 5, 0));
    button->setContentHorizontalAlignment(ContentHorizontalAlignment::Fill);
    button->layoutIfNeeded();
    EXPECT_EQ(button->imageView()->frame().size, Size(20, 10)) << "filled one way only: natural size";
    button->setContentVerticalAlignment(ContentVerticalAlignment::Fill);
    button->setNeedsLayout();
    button->layoutIfNeeded();
    EXPECT_EQ(button->imageView()->frame(), Rect(0, 5, 300, 140));
    Screen::setScale(2);
}

TEST_F(ControlTest, ButtonShrinksAnImageLargerThanItsContentAreaKeepingItsShape) {
    Screen::setScale(1);
    struct Case {
        Size image;
        // The smaller of the two ratios sets the scale. For 100 by 50 it is 36 / 100, giving 36 by
        // 18, centred at (36 - 18) / 2 = 9. A small image is never enlarged here: it sits at (36 -
        // 20) / 2 = 8 and (36 - 10) / 2 = 13.
        Rect shown;
    } cases[] = {
        {{100, 100}, {0, 0, 36, 36}},  // an avatar twice the button's size: all of it, smaller
        {{100, 50}, {0, 9, 36, 18}},   // wider than high: fits the width
        {{20, 10}, {8, 13, 20, 10}},   // smaller than the button: its own size, centred
    };
    for (const Case& c : cases) {
        // Names the case by its image width in a failure message.
        SCOPED_TRACE(c.image.width);
        auto button = View::create<Button>(Rect(0, 0, 36, 36));
        button->setImage(Image::filled(static_cast<int>(c.image.width), static_cast<int>(c.image.height),
                                       {255, 0, 0, 255}));
        button->layoutIfNeeded();
        EXPECT_EQ(button->imageView()->frame(), c.shown);
    }
    Screen::setScale(2);
}

TEST_F(ControlTest, TapRecognizerFiresAndCancelsTheViewsTouchUnlessToldNot) {
    // Records how a touch ended for the view itself, apart from what the recognizer reports.
    struct TouchLog : View {
        using View::View;
        std::vector<std::string> calls;
        void touchesEnded(const Touch&) override { calls.push_back("ended"); }
        void touchesCancelled(const Touch&) override { calls.push_back("cancelled"); }
    };
    auto root = ViewControllerBase::create();
    auto window = showWindow(root);
    auto view = View::create<TouchLog>(Rect(0, 100, 200, 200));
    root->view()->addSubview(view);
    int taps = 0;
    auto tap = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer& r) {
        ++taps;
        // The window point (10, 120) lies 20 below the top of the view, which starts at y 100.
        EXPECT_EQ(r.locationInView(view), Point(10, 20));
    });
    view->addGestureRecognizer(tap);
    window->tap(Point(10, 120));
    EXPECT_EQ(taps, 1);
    // Once the recognizer fires, the view is told its touch was cancelled and gets no end. With
    // cancelling switched off below, it gets the normal end as well as the tap.
    EXPECT_EQ(view->calls, std::vector<std::string>{"cancelled"});
    tap->setCancelsTouchesInView(false);
    advance(1);
    window->tap(Point(10, 120));
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(view->calls, (std::vector<std::string>{"cancelled", "ended"}));
    window->touchDown(Point(10, 120));
    window->touchMove(Point(60, 120));  // moved too far for a tap
    window->touchUp(Point(60, 120));
    EXPECT_EQ(taps, 2);
}

TEST_F(ControlTest, SingleTapAboveAButtonLeavesTheButtonItsTap) {
    auto root = ViewControllerBase::create();
    auto window = showWindow(root);
    int viewTaps = 0, buttonTaps = 0;
    root->view()->addGestureRecognizer(
        std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++viewTaps; }));
    auto button = View::create<Button>(Rect(50, 100, 100, 40));
    button->addAction(ControlEvent::TouchUpInside, [&](Control&) { ++buttonTaps; });
    root->view()->addSubview(button);
    // The point lies within both the button and the root view. The button wins, and the recognizer
    // on the view above it stays silent.
    window->tap(Point(60, 110));
    EXPECT_EQ(buttonTaps, 1);
    EXPECT_EQ(viewTaps, 0);
    window->tap(Point(300, 400));
    EXPECT_EQ(viewTaps, 1);
}

TEST_F(ControlTest, DoubleTapCountsTapsCloseInTime) {
    auto root = ViewControllerBase::create();
    auto window = showWindow(root);
    int doubles = 0;
    auto twice = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++doubles; });
    twice->setNumberOfTapsRequired(2);
    root->view()->addGestureRecognizer(twice);
    window->tap(Point(100, 100));
    // 0.2 seconds apart and a point or two away still counts as the same place and a quick second
    // tap.
    advance(0.2);
    window->tap(Point(102, 101));
    EXPECT_EQ(doubles, 1);
    // Waits long enough that the next tap starts a new count instead of joining the earlier pair.
    advance(1);
    window->tap(Point(100, 100));
    advance(0.5);  // too slow for a second tap
    window->tap(Point(100, 100));
    EXPECT_EQ(doubles, 1);
}

TEST_F(ControlTest, LongPressBeginsAfterItsDurationOnTheLoopClock) {
    auto root = ViewControllerBase::create();
    auto window = showWindow(root);
    std::vector<GestureState> states;
    auto press = std::make_shared<LongPressGestureRecognizer>(
        [&](GestureRecognizer& r) { states.push_back(r.state()); });
    press->setMinimumPressDuration(0.8);
    root->view()->addGestureRecognizer(press);
    window->touchDown(Point(100, 100));
    advance(0.79);
    EXPECT_TRUE(states.empty());
    // 0.79 + 0.01 reaches the 0.8 exactly. The press begins from the clock alone, with no new
    // touch event.
    advance(0.01);
    EXPECT_EQ(states, std::vector<GestureState>{GestureState::Began});
    window->touchUp(Point(100, 100));
    EXPECT_EQ(states, (std::vector<GestureState>{GestureState::Began, GestureState::Ended}));

    states.clear();
    window->touchDown(Point(100, 100));
    advance(0.3);
    window->touchUp(Point(100, 100));
    // Runs past the 0.8 seconds to show that lifting the finger dropped the pending press.
    advance(1);
    EXPECT_TRUE(states.empty()) << "lifted too early";
}

struct Refuser : GestureRecognizerDelegate {
    bool allow = false;
    bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return allow; }
};

TEST_F(ControlTest, PanReportsTranslationAndVelocityAndAsksItsDelegate) {
    auto root = ViewControllerBase::create();
    auto window = showWindow(root);
    std::vector<std::pair<GestureState, Point>> seen;
    Point endVelocity;
    auto pan = std::make_shared<PanGestureRecognizer>([&](GestureRecognizer& r) {
        // The cast is sound because this handler is given to a pan recognizer only.
        auto& p = static_cast<PanGestureRecognizer&>(r);
        seen.push_back({r.state(), p.translationInView(root->view())});
        if (r.state() == GestureState::Ended) endVelocity = p.velocityInView(root->view());
    });
    auto refuser = std::make_shared<Refuser>();
    pan->setDelegate(refuser);
    root->view()->addGestureRecognizer(pan);
    window->touchDown(Point(100, 100));
    // 30 points is a clear pan, yet a refusal silences the whole gesture, including its end.
    window->touchMove(Point(130, 100));
    window->touchUp(Point(130, 100));
    EXPECT_TRUE(seen.empty()) << "the delegate said no";

    refuser->allow = true;
    window->touchDown(Point(100, 100));
    window->touchMove(Point(105, 100));  // under the start distance
    EXPECT_TRUE(seen.empty());
    advance(0.1);
    window->touchMove(Point(150, 120));
    advance(0.1);
    window->touchMove(Point(200, 120));
    window->touchUp(Point(200, 120));
    ASSERT_EQ(seen.size(), 3u);
    // Translation is measured from the touch-down point, not from where the pan began: (150 - 100,
    // 120 - 100). The earlier move of 5 points is therefore included.
    EXPECT_EQ(seen[0], std::make_pair(GestureState::Began, Point(50, 20)));
    EXPECT_EQ(seen[1], std::make_pair(GestureState::Changed, Point(100, 20)));
    EXPECT_EQ(seen[2].first, GestureState::Ended);
    // The last move covers 50 points in 0.1 seconds, so 500 a second. Its y did not change, so the
    // speed there is 0 although the whole pan went down by 20.
    EXPECT_NEAR(endVelocity.x, 500, 0.01);
    EXPECT_NEAR(endVelocity.y, 0, 0.01);
}

}  // namespace
