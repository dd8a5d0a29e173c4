// Busy controls: a control whose action waits for a reply takes no touches until the reply's handler
// has run (or has been dropped unrun); holds stack, cover several controls, and outlive their controls.

#include "platform/ui/busy.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "platform/ui/busy_rows.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/window.h"
#include "tests/ui/ui_fixture.h"

using namespace platform;

namespace {

class BusyTest : public uitest::UiTest {};

TEST_F(BusyTest, ABusyControlTakesNoTouchesKeepsItsLookAndHidesThemFromWhatIsBelow) {
    auto root = ViewControllerBase::create();
    auto window = showWindow(root);
    auto button = View::create<Button>(Rect(50, 100, 100, 40));
    button->setTitle("发表");
    button->setTitle("不可用", ControlStateDisabled);
    root->view()->addSubview(button);
    int taps = 0, below = 0;
    button->addAction(ControlEvent::TouchUpInside, [&](Control&) { ++taps; });
    root->view()->addGestureRecognizer(
        std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++below; }));

    auto hold = holdBusy(*button);
    EXPECT_TRUE(isBusy(*button));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->currentTitle(), "发表") << "a busy button looks as before";
    window->tap(Point(60, 110));
    EXPECT_EQ(taps, 0);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(below, 0) << "the tap ends on the busy button";

    hold->release();
    EXPECT_FALSE(isBusy(*button));
    window->tap(Point(60, 110));
    EXPECT_EQ(taps, 1);
    hold->release();  // a second release changes nothing
    EXPECT_FALSE(isBusy(*button));
}

TEST_F(BusyTest, BusyUntilTheWrappedHandlerHasRunOrIsDroppedUnrun) {
    auto button = View::create<Button>(Rect(0, 0, 100, 40));
    std::vector<bool> replies, busyWhileHandled;
    std::function<void(bool)> handler = busyUntilHandled(*button, [&](bool ok) {
        busyWhileHandled.push_back(isBusy(*button));
        replies.push_back(ok);
    });
    auto copy = handler;  // the request path copies handlers; the copies share one hold
    EXPECT_TRUE(isBusy(*button));
    copy(true);
    EXPECT_FALSE(isBusy(*button));
    handler(false);  // a second call of the same handler keeps the control free
    EXPECT_FALSE(isBusy(*button));
    EXPECT_EQ(replies, (std::vector<bool>{true, false}));
    EXPECT_EQ(busyWhileHandled, (std::vector<bool>{true, false})) << "busy while the first reply is handled";

    // A request that calls nothing back drops its handler: the control is free again.
    std::function<void()> unrun = busyUntilHandled(*button, [] {});
    EXPECT_TRUE(isBusy(*button));
    unrun = nullptr;
    EXPECT_FALSE(isBusy(*button));
}

// A request as a request path sends it: it takes what the running handler carries and carries it on
// through its own handler, letting go at its end, or when its handler is dropped unrun.
std::function<void()> sendRequest(std::function<void()> handler) {
    auto carried = Lasting::carryOn();
    return [carried, handler] {
        {
            Lasting::Carrying carrying(carried);
            if (handler) handler();
        }
        if (carried) carried->release();
    };
}

// An act of several requests (a thanks and the like it sends; an order and its payment): the control
// stays busy until the last request the act's handlers started has ended, however it ends.
TEST_F(BusyTest, AControlStaysBusyUntilTheLastRequestItsHandlersStartedHasEnded) {
    struct Case {
        const char* what;
        // Ends the follow-up (and what it started): runs it, or drops it unrun.
        bool runFollowUp;
        bool followUpStartsAnother;
    };
    for (const Case& c :
         {Case{"a follow-up answered", true, false}, Case{"a follow-up dropped unrun", false, false},
          Case{"a follow-up that starts a third request", true, true}}) {
        SCOPED_TRACE(c.what);
        auto button = View::create<Button>(Rect(0, 0, 100, 40));
        std::function<void()> third;
        std::function<void()> followUp;
        std::function<void()> first = busyUntilHandled(*button, [&] {
            followUp = sendRequest([&] {
                if (c.followUpStartsAnother) third = sendRequest([] {});
            });
        });
        EXPECT_TRUE(isBusy(*button));
        first();
        first = nullptr;
        EXPECT_TRUE(isBusy(*button)) << "the act's first request ended, its follow-up is out";
        if (c.runFollowUp) followUp();
        followUp = nullptr;
        if (c.followUpStartsAnother) {
            EXPECT_TRUE(isBusy(*button)) << "the follow-up's own follow-up is out";
            third();
            third = nullptr;
        }
        EXPECT_FALSE(isBusy(*button));
    }
}

TEST_F(BusyTest, ARequestStartedByNoHandlerThatCarriesAHoldKeepsNothingBusy) {
    auto button = View::create<Button>(Rect(0, 0, 100, 40));
    EXPECT_EQ(Lasting::carryOn(), nullptr);
    std::function<void()> handler = busyUntilHandled(*button, [] {});
    // A request sent by other code while the hold is out does not take it on.
    std::function<void()> unrelated = sendRequest([] {});
    handler();
    EXPECT_FALSE(isBusy(*button)) << "the other request is still out but carries nothing";
    // Nor does a request sent from a handler after its hold was released by hand.
    auto hold = holdBusy(*button);
    std::function<void()> late;
    std::function<void()> after = releasingAfter(hold, [&] {});
    hold->release();
    after = releasingAfter(hold, [&] { late = sendRequest([] {}); });
    after();
    EXPECT_FALSE(isBusy(*button));
    unrelated();
    late();
}

TEST_F(BusyTest, HoldsStackAndOneHoldCoversSeveralControls) {
    auto bar = View::create<Button>(Rect(0, 0, 100, 40));
    auto panel = View::create<Button>(Rect(0, 50, 100, 40));
    auto both = BusyHold::over({bar, panel, nullptr});
    auto barOnly = holdBusy(*bar);
    EXPECT_TRUE(isBusy(*bar));
    EXPECT_TRUE(isBusy(*panel));
    both->release();
    EXPECT_TRUE(isBusy(*bar)) << "the second hold still holds";
    EXPECT_FALSE(isBusy(*panel));
    barOnly.reset();
    EXPECT_FALSE(isBusy(*bar));
}

TEST_F(BusyTest, AHoldOutlivingItsControlNeverMakesAnotherControlBusy) {
    std::shared_ptr<BusyHold> late;
    {
        auto gone = View::create<Button>(Rect());
        late = holdBusy(*gone);
    }
    // New controls may take the freed address; none of them is busy, and the late hold lets go quietly.
    std::vector<std::shared_ptr<Button>> fresh;
    for (int i = 0; i < 32; ++i) fresh.push_back(View::create<Button>(Rect()));
    for (const auto& b : fresh) EXPECT_FALSE(isBusy(*b));
    auto heldFresh = holdBusy(*fresh.front());
    late->release();
    EXPECT_FALSE(late->isHeld());
    EXPECT_TRUE(isBusy(*fresh.front())) << "an old hold never lets go of a newer control's hold";
}

TEST_F(BusyTest, AHandlerDroppedOnAnotherThreadLetsGoOnTheMainThread) {
    auto button = View::create<Button>(Rect(0, 0, 100, 40));
    auto handler = std::make_shared<std::function<void()>>(busyUntilHandled(*button, [] {}));
    std::thread dropper([h = std::move(handler)]() mutable { h.reset(); });
    dropper.join();
    EXPECT_TRUE(isBusy(*button)) << "nothing changes off the main thread";
    EXPECT_TRUE(runUntil([&] { return !isBusy(*button); }));
}

// Reused cells: the busy state stays with the row whose request is under way, whichever control
// shows that row after a reload, and a control that shows the row only later takes it on too.
TEST_F(BusyTest, ABusyRowKeepsOnlyTheControlThatShowsItBusyThroughAReload) {
    auto first = View::create<Button>(Rect(0, 0, 100, 40));
    auto second = View::create<Button>(Rect(0, 50, 100, 40));
    auto rows = std::make_unique<BusyRows>();
    rows->show(*first, "猕猴桃");
    rows->show(*second, "梨");
    auto follow = rows->hold("猕猴桃");
    EXPECT_TRUE(isBusy(*first));
    EXPECT_FALSE(isBusy(*second));

    // A reload hands the cells round.
    rows->show(*first, "梨");
    rows->show(*second, "猕猴桃");
    EXPECT_FALSE(isBusy(*first)) << "the cell now shows a row with nothing under way";
    EXPECT_TRUE(isBusy(*second)) << "the cell now shows the row under way";

    // Two holds of one row: busy until both let go; a dropped hold lets go too.
    auto again = rows->hold("猕猴桃");
    follow->release();
    EXPECT_TRUE(isBusy(*second));
    again.reset();
    EXPECT_FALSE(isBusy(*second));
    EXPECT_FALSE(isBusy(*first));

    // A control shown after the hold began takes it on; one that outlives the rows is free, and the
    // hold lets go quietly.
    auto late = rows->hold("梨");
    auto third = View::create<Button>(Rect(0, 100, 100, 40));
    rows->show(*third, "梨");
    EXPECT_TRUE(isBusy(*first));
    EXPECT_TRUE(isBusy(*third));
    rows.reset();
    EXPECT_FALSE(isBusy(*first));
    EXPECT_FALSE(isBusy(*third));
    late->release();
    EXPECT_FALSE(late->isHeld());
}

TEST_F(BusyTest, ADisabledHoldAndABusyFlagEndWithTheHandlersThatCarryThem) {
    // Each busy state a request keeps (a button shown disabled, a loading flag) is a hold carried by
    // its handlers: it ends when they have run, or when they are dropped unrun.
    for (bool run : {true, false}) {
        SCOPED_TRACE(run ? "handled" : "dropped unrun");
        auto button = View::create<Button>(Rect(0, 0, 100, 40));
        BusyFlag loading;
        std::function<void(bool)> handler;
        {
            auto disabled = holdDisabled(*button);
            auto flag = loading.hold();
            handler = releasingAfter(disabled, [flag](bool) {});
        }
        EXPECT_FALSE(button->isEnabled());
        EXPECT_TRUE(isBusy(*button));
        EXPECT_TRUE(loading.isUp());
        if (run) {
            handler(true);
        } else {
            handler = nullptr;
            EXPECT_FALSE(loading.isUp());
        }
        EXPECT_TRUE(button->isEnabled());
        EXPECT_FALSE(isBusy(*button));
        handler = nullptr;
        EXPECT_FALSE(loading.isUp());
    }
    // Two holds on one button: enabled only once both let go.
    auto button = View::create<Button>(Rect(0, 0, 100, 40));
    auto first = holdDisabled(*button);
    auto second = holdDisabled(*button);
    first->release();
    EXPECT_FALSE(button->isEnabled());
    second.reset();
    EXPECT_TRUE(button->isEnabled());
}

}  // namespace
