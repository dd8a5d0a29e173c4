#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include "platform/foundation/dispatch.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/timer.h"
#include "tests/support/loop_fixture.h"

using namespace platform;

class RunLoopTest : public testsupport::LoopTest {};

TEST_F(RunLoopTest, DelayedCallFiresOnlyOnceItsTimeHasPassed) {
    int fired = 0;
    dispatchAfter(0.3, [&] { ++fired; });
    advance(0.29);
    EXPECT_EQ(fired, 0);
    advance(0.01);
    EXPECT_EQ(fired, 1);
    advance(10);
    EXPECT_EQ(fired, 1);
}

TEST_F(RunLoopTest, DelayedCallsFireInDueOrderWithTheClockAtTheirDueTime) {
    std::vector<std::pair<int, double>> seen;
    double start = loop().now();
    dispatchAfter(2.0, [&] { seen.push_back({2, loop().now() - start}); });
    dispatchAfter(1.0, [&] { seen.push_back({1, loop().now() - start}); });
    dispatchAfter(1.0, [&] { seen.push_back({3, loop().now() - start}); });
    advance(5);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], (std::pair<int, double>{1, 1.0}));
    EXPECT_EQ(seen[1], (std::pair<int, double>{3, 1.0}));
    EXPECT_EQ(seen[2], (std::pair<int, double>{2, 2.0}));
}

TEST_F(RunLoopTest, RepeatingTimerFiresThreeTimesInNineSecondsAndPausedNotAtAll) {
    int fired = 0;
    auto timer = Timer::scheduled(3.0, true, [&](Timer&) { ++fired; });
    advance(9.0);
    EXPECT_EQ(fired, 3);

    timer->setFireDate(Timer::kDistantFuture);
    advance(30.0);
    EXPECT_EQ(fired, 3);

    timer->setFireDate(loop().uptime() + 3.0);  // resume
    advance(3.0);
    EXPECT_EQ(fired, 4);
    timer->invalidate();
    advance(30.0);
    EXPECT_EQ(fired, 4);
}

// A repeating timer the loop reaches late, past several of its dates, fires once for all of them and
// goes on from the next date of its own schedule, as a phone's timers do.
TEST_F(RunLoopTest, ARepeatingTimerReachedLateFiresOnceAndKeepsToItsSchedule) {
    std::vector<double> firedAt;
    const double start = loop().uptime();
    auto timer = Timer::scheduled(3.0, true, [&](Timer&) { firedAt.push_back(loop().uptime() - start); });
    loop().block(10);  // the loop away: dates 3, 6 and 9 pass unseen
    loop().runUntilIdle();
    ASSERT_EQ(firedAt.size(), 1u);
    EXPECT_DOUBLE_EQ(firedAt[0], 10);
    advance(1.5);  // to 11.5: the next date is 12, not 13
    EXPECT_EQ(firedAt.size(), 1u);
    advance(0.5);
    ASSERT_EQ(firedAt.size(), 2u);
    EXPECT_DOUBLE_EQ(firedAt[1], 12);
    // Fired by hand, it counts its next date from then.
    advance(1);
    timer->fire();
    advance(2.5);
    EXPECT_EQ(firedAt.size(), 3u);
    advance(0.5);
    EXPECT_EQ(firedAt.size(), 4u);
    EXPECT_DOUBLE_EQ(firedAt.back(), 16);
    timer->invalidate();
}

// Delays and timers run on elapsed time: the wall clock set back a day or on a week (by the user or
// the network) neither holds them back nor fires them early, and dates follow the wall clock.
TEST_F(RunLoopTest, DelaysAndTimersRunOnElapsedTimeWhateverTheWallClockIsSetTo) {
    constexpr double kDay = 24 * 60 * 60;
    for (const double jump : {-kDay, 7 * kDay}) {
        SCOPED_TRACE(jump);
        int delayed = 0, ticks = 0;
        dispatchAfter(2.0, [&] { ++delayed; });
        auto countdown = Timer::scheduled(1.0, true, [&](Timer&) { ++ticks; });
        advance(0.5);
        const double wall = loop().now(), elapsed = loop().uptime();
        clock_->set(wall + jump);
        loop().runUntilIdle();
        EXPECT_EQ(delayed, 0) << "fired by the jump";
        EXPECT_EQ(ticks, 0) << "ticked by the jump";
        EXPECT_EQ(loop().uptime(), elapsed) << "the jump is no time passing";
        advance(1.49);
        EXPECT_EQ(delayed, 0);
        EXPECT_EQ(ticks, 1);
        advance(0.01);
        EXPECT_EQ(delayed, 1);
        EXPECT_EQ(ticks, 2);
        EXPECT_DOUBLE_EQ(loop().now(), wall + jump + 1.5) << "the wall clock goes on from where it was set";
        countdown->invalidate();
    }
}

TEST_F(RunLoopTest, TimerInvalidatedFromItsOwnCallbackStops) {
    int fired = 0;
    Timer::scheduled(1.0, true, [&](Timer& t) {
        if (++fired == 2) t.invalidate();
    });
    advance(10);
    EXPECT_EQ(fired, 2);
}

TEST_F(RunLoopTest, GlobalQueueJobReturnsToMainThread) {
    std::atomic<bool> ranOffMain{false};
    bool deliveredOnMain = false, done = false;
    dispatchGlobal([&] {
        ranOffMain = !RunLoop::main().isMainThread();
        dispatchMain([&] {
            deliveredOnMain = RunLoop::main().isMainThread();
            done = true;
        });
    });
    ASSERT_TRUE(runUntil([&] { return done; }));
    EXPECT_TRUE(ranOffMain);
    EXPECT_TRUE(deliveredOnMain);
}

TEST_F(RunLoopTest, GlobalQueueJobWaitingForTheMainLoopFinishesWhileTheLoopRuns) {
    // A job that waits for an answer from the main loop (as a photo lookup does): the main thread
    // must keep running its loop until the pool is idle, not block on it.
    std::atomic<bool> answered{false};
    dispatchGlobal([&] {
        std::promise<int> answer;
        auto future = answer.get_future();
        dispatchMain([&] { answer.set_value(7); });
        answered = future.get() == 7;
    });
    EXPECT_FALSE(globalQueueIsIdle());
    ASSERT_TRUE(runUntil([] { return globalQueueIsIdle(); }));
    EXPECT_TRUE(answered);
}

TEST_F(RunLoopTest, BlockAdvancesAManualClockWithoutFiringTimers) {
    int fired = 0;
    dispatchAfter(0.5, [&] { ++fired; });
    double before = loop().now();
    loop().block(1.0);
    EXPECT_DOUBLE_EQ(loop().now() - before, 1.0);
    EXPECT_EQ(fired, 0);
    loop().runUntilIdle();
    EXPECT_EQ(fired, 1);
}

TEST_F(RunLoopTest, NotificationsReachObserversInOrderUntilTheirTokenGoes) {
    auto& center = NotificationCenter::defaultCenter();
    std::vector<std::string> seen;
    auto first = center.addObserver(
        "reload", [&](const Notification& n) { seen.push_back("a" + n.text("isRefresh")); });
    {
        auto second = center.addObserver("reload", [&](const Notification&) { seen.push_back("b"); });
        center.post("reload", {{"isRefresh", "YES"}});
    }
    center.post("reload");
    center.post("other");
    EXPECT_EQ(seen, (std::vector<std::string>{"aYES", "b", "a"}));
}

TEST_F(RunLoopTest, NotificationCarriesAnObjectOfItsExactType) {
    struct Cell {
        int row = 7;
    };
    auto& center = NotificationCenter::defaultCenter();
    std::shared_ptr<Cell> got;
    auto token = center.addObserver(
        "deleCurrentRow", [&](const Notification& n) { got = n.userInfo.at("CurrentCell").object<Cell>(); });
    center.post("deleCurrentRow", {{"CurrentCell", std::make_shared<Cell>()}});
    ASSERT_TRUE(got);
    EXPECT_EQ(got->row, 7);
    EXPECT_EQ(NotificationValue("x").object<Cell>(), nullptr);
}

TEST_F(RunLoopTest, NotificationObjectReadsAsAnyOfItsBases) {
    // A view-like tree: the object is posted as its own class and read as what an observer knows.
    struct Node {
        virtual ~Node() = default;
        int id = 1;
    };
    struct Delegate {
        virtual ~Delegate() = default;
        int calls = 2;
    };
    struct Field : Node, Delegate {
        int length = 3;
    };
    struct Other {
        int x = 0;
    };
    auto field = std::make_shared<Field>();
    NotificationValue value(field);
    ASSERT_EQ(value.object<Field>(), field);
    auto node = value.object<Node>();
    auto delegate = value.object<Delegate>();
    ASSERT_TRUE(node);
    ASSERT_TRUE(delegate);
    EXPECT_EQ(node.get(), static_cast<Node*>(field.get()));
    EXPECT_EQ(delegate.get(), static_cast<Delegate*>(field.get())) << "the second base sits at an offset";
    EXPECT_EQ(delegate->calls, 2);
    EXPECT_EQ(value.object<Other>(), nullptr);
    // A base read shares ownership with the posted pointer.
    std::weak_ptr<Field> watch = field;
    field.reset();
    value = NotificationValue();
    EXPECT_FALSE(watch.expired());
    delegate.reset();
    node.reset();
    EXPECT_TRUE(watch.expired());
    // Posted as a base, an object is not read as a class derived from it.
    NotificationValue asBase(std::shared_ptr<Node>(std::make_shared<Field>()));
    EXPECT_EQ(asBase.object<Field>(), nullptr);
    EXPECT_TRUE(asBase.object<Node>());
}
