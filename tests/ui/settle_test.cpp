// Settling before a look: the main loop runs until posted work, layout, the global queue's results and
// the replies on their way are all in, whatever the speed of the machine; held replies stay out.

#include "platform/ui/testing/settle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/dispatch.h"
#include "platform/foundation/progress.h"
#include "platform/foundation/testing/settle_loop.h"
#include "platform/foundation/timer.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/testing/driver.h"
#include "platform/ui/view_controller.h"
#include "tests/support/loop_fixture.h"

namespace {

using namespace platform;
using platform::testing::Driver;

// A reply coming from another thread later than any idle look would wait: the "network" has it out
// until the handler has run on the main loop.
class LateReply {
  public:
    explicit LateReply(std::chrono::milliseconds after) {
        thread_ = std::thread([this, after] {
            std::this_thread::sleep_for(after);
            dispatchMain([this] {
                handled_ = true;
                out_ = false;
            });
        });
    }
    ~LateReply() { thread_.join(); }
    bool handled() const { return handled_; }
    bool answered() const { return !out_; }

  private:
    std::atomic<bool> out_{true};
    bool handled_ = false;
    std::thread thread_;
};

class SettleTest : public testsupport::LoopTest {
  protected:
    // The kit's settling under test, not the fixture's own.
    static platform::testing::Settled settle(Window* window, const std::function<bool()>& answered,
                                             double limitSeconds) {
        return platform::testing::settle(window, answered, limitSeconds);
    }
    void TearDown() override {
        platform::testing::setRepliesAnsweredCheck({});
        platform::testing::setRepliesOutReport({});
        LoopTest::TearDown();
    }
};

TEST_F(SettleTest, WaitsForAReplyOnItsWayAndRunsItsHandler) {
    LateReply reply(std::chrono::milliseconds(100));
    EXPECT_TRUE(settle(
        nullptr, [&] { return reply.answered(); }, 10));
    EXPECT_TRUE(reply.handled());
}

TEST_F(SettleTest, RunsWhatTheGlobalQueuePostsBack) {
    bool shown = false;
    dispatchGlobal([&shown] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        dispatchMain([&shown] { shown = true; });
    });
    EXPECT_TRUE(settle(nullptr, {}, 10));
    EXPECT_TRUE(shown);
}

TEST_F(SettleTest, ARequestMeantToWaitDoesNotHoldItUp) {
    // A held reply: out, yet counted as answered by the one who holds it.
    bool ran = false;
    dispatchMain([&ran] { ran = true; });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(settle(
        nullptr, [] { return true; }, 10));
    EXPECT_TRUE(ran);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// A workload that takes longer in all than the limit but keeps moving (a job finished every few
// milliseconds, as replies coming in one after another on a loaded machine) is waited for: the limit
// counts from the last progress, not from the start.
TEST_F(SettleTest, AWorkloadThatKeepsMovingIsWaitedForHoweverLongItTakes) {
    constexpr int kJobs = 40;
    constexpr auto kEach = std::chrono::milliseconds(20);
    constexpr double kLimit = 0.5;  // less than the whole chain takes, more than any one job
    auto done = std::make_shared<int>(0);
    auto next = std::make_shared<std::function<void()>>();
    *next = [done, weak = std::weak_ptr<std::function<void()>>(next), kEach] {
        dispatchGlobal([done, weak, kEach] {
            std::this_thread::sleep_for(kEach);
            dispatchMain([done, weak] {
                if (++*done == kJobs) return;
                if (auto again = weak.lock()) (*again)();
            });
        });
    };
    (*next)();
    const auto start = std::chrono::steady_clock::now();
    const auto settled = settle(nullptr, {}, kLimit);
    EXPECT_TRUE(settled) << settled.busy;
    EXPECT_EQ(*done, kJobs);
    EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::duration<double>(kLimit))
        << "the chain was meant to take longer than the limit";
}

// A settling waits for no reply longer than its limit after the last progress, however much came
// before: progress then silence fails, naming what is out.
TEST_F(SettleTest, ProgressThenSilenceFailsAtTheLimitAfterTheLastStep) {
    auto steps = std::make_shared<int>(0);
    dispatchGlobal([steps] { dispatchMain([steps] { ++*steps; }); });
    platform::testing::setRepliesOutReport([] { return "1 out: GET /ashx/x.ashx?action=never"; });
    const auto settled = settle(
        nullptr, [] { return false; }, 0.1);
    EXPECT_FALSE(settled);
    EXPECT_EQ(*steps, 1);
    EXPECT_EQ(settled.busy, "replies still out: 1 out: GET /ashx/x.ashx?action=never");
}

// What a report names of the requests still out: a few of them and how many there are, however many.
TEST(SettleReport, NamesAFewRequestsAndCountsTheRest) {
    const struct {
        std::vector<std::string> first;
        long count;
        const char* named;
    } cases[] = {
        {{}, 0, ""},
        {{"GET /a"}, 1, ": GET /a"},
        {{"GET /a", "GET /b", "GET /c"}, 3, ": GET /a; GET /b; GET /c"},
        {{"GET /a", "GET /b", "GET /c"}, 1999, ": GET /a; GET /b; GET /c; and 1996 more"},
        {{}, 2, ": 2 more"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::testing::namedRequests(c.first, c.count), c.named) << c.count;
}

TEST_F(SettleTest, GivesUpAtItsLimitAndSaysSo) {
    platform::testing::setRepliesOutReport([] { return "GET /ashx/x.ashx?action=never"; });
    const auto settled = settle(
        nullptr, [] { return false; }, 0.05);
    EXPECT_FALSE(settled);
    EXPECT_EQ(settled.busy, "replies still out: GET /ashx/x.ashx?action=never");
}

// Work that never stops (a task, a timer due now, or the layout, posting more on every pass; or work
// that makes progress without end, as a request sent again at each answer) ends the settling, saying
// what kept it busy, whether or not replies are awaited.
TEST_F(SettleTest, WorkThatNeverStopsIsBoundedAndNamed) {
    enum class Source { Task, Timer, Layout, MovingTask };
    struct Case {
        const char* name;
        Source source;
        bool replyOut;  // a reply still awaited, or every reply in
        const char* busy;
    };
    constexpr const char* kTask = "posted work (or a timer due now) posted more on every pass";
    constexpr const char* kLayout = "the layout run between rounds posted work again on every pass";
    constexpr const char* kMoving = "the app kept working without end";
    const Case cases[] = {
        {"a task, every reply in", Source::Task, false, kTask},
        {"a task, a reply out", Source::Task, true, kTask},
        {"a timer set again with no delay, every reply in", Source::Timer, false, kTask},
        {"a timer set again with no delay, a reply out", Source::Timer, true, kTask},
        {"the layout, every reply in", Source::Layout, false, kLayout},
        {"the layout, a reply out", Source::Layout, true, kLayout},
        {"a task that makes progress, every reply in", Source::MovingTask, false, kMoving},
        {"a task that makes progress, a reply out", Source::MovingTask, true, kMoving},
    };
    // A bound for a settling that would never give up, so that such a one fails instead of hanging.
    constexpr long kRunaway = 5'000'000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loop().reset();
        auto runs = std::make_shared<long>(0);
        auto again = std::make_shared<std::function<void()>>();
        const Source source = c.source;
        *again = [runs, source, weak = std::weak_ptr<std::function<void()>>(again)] {
            if (++*runs > kRunaway) return;
            if (source == Source::MovingTask) platform::countProgress();
            auto next = weak.lock();
            if (!next) return;
            if (source == Source::Timer)
                dispatchAfter(0, [next] { (*next)(); });
            else
                dispatchMain([next] { (*next)(); });
        };
        std::function<void()> between;
        if (c.source == Source::Layout)
            between = [runs] {
                if (*runs < kRunaway) dispatchMain([runs] { ++*runs; });
            };
        else
            (*again)();
        const bool replyOut = c.replyOut;
        const auto settled = platform::testing::settleLoop(
            between, [replyOut] { return !replyOut; }, 0.1);
        EXPECT_FALSE(settled);
        EXPECT_NE(settled.busy.find(c.busy), std::string::npos) << settled.busy;
        EXPECT_GT(*runs, 1);
        EXPECT_LT(*runs, kRunaway);
        loop().reset();
    }
}

// A test driven through the driver does not go on when the app is not done: the driver's action
// fails, naming what is still out.
TEST_F(SettleTest, TheDriverFailsAnActionAfterWhichTheAppIsNotDone) {
    Screen::setSize({320, 568});
    auto root = ViewControllerBase::create<ViewControllerBase>();
    auto ui = Driver::launch(root, {320, 568});
    ui.setSettleLimit(0.1);
    bool out = true;
    platform::testing::setRepliesAnsweredCheck([&out] { return !out; });
    platform::testing::setRepliesOutReport([] { return "GET /ashx/x.ashx?action=never"; });
    try {
        ui.runUntilIdle();
        ADD_FAILURE() << "the driver went on with a reply out";
    } catch (const platform::testing::DriverError& error) {
        EXPECT_NE(std::string(error.what()).find("replies still out: GET /ashx/x.ashx?action=never"),
                  std::string::npos)
            << error.what();
    }
    out = false;
    EXPECT_NO_THROW(ui.runUntilIdle());
}

// Time passing through the driver (an advance of the clock, a pan that takes time) settles at each
// timer on its way as every action does: a timer that sets itself again with no delay ends it, named,
// instead of running it for ever.
TEST_F(SettleTest, TheDriversTimePassingIsBoundedByATimerSetAgainWithNoDelay) {
    Screen::setSize({320, 568});
    auto root = ViewControllerBase::create<ViewControllerBase>();
    auto ui = Driver::launch(root, {320, 568});
    ui.setSettleLimit(0.1);
    const struct {
        const char* name;
        std::function<void()> passTime;
    } cases[] = {
        {"an advance", [&ui] { ui.advance(5); }},
        {"a pan that takes a second", [&ui] { ui.pan(Point(100, 100), Point(100, 300), 4, 1); }},
    };
    // A bound for a loop that would never stop, so that such a one fails instead of hanging.
    constexpr long kRunaway = 2'000'000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto runs = std::make_shared<long>(0);
        auto again = std::make_shared<std::function<void()>>();
        *again = [runs, weak = std::weak_ptr<std::function<void()>>(again)] {
            if (++*runs > kRunaway) return;
            if (auto next = weak.lock()) dispatchAfter(0, [next] { (*next)(); });
        };
        // Set off by a timer on the way, so that the time passing is what meets it.
        dispatchAfter(0.5, [again] { (*again)(); });
        try {
            c.passTime();
            ADD_FAILURE() << "the time passed with a timer set again without end";
        } catch (const platform::testing::DriverError& error) {
            EXPECT_NE(std::string(error.what()).find("posted work (or a timer due now) posted more"),
                      std::string::npos)
                << error.what();
        }
        EXPECT_GT(*runs, 1);
        EXPECT_LT(*runs, kRunaway);
        loop().reset();
    }
}

// An advance stops at every timer on its way, a repeating one's fires included, until it has stopped
// at a long run of timers made on its way only: then it goes straight to the next timer that was
// pending when it began (or its end), where each repeating timer fires once for the fires it missed,
// so days of a banner's timer cost what a few minutes do, while a countdown or a one-shot timer on
// the way still falls due at each of its times.
TEST_F(SettleTest, AnAdvanceLetsARepeatingTimersMissedFiresCoalesce) {
    constexpr double kFourDays = 4 * 86400;
    const struct {
        const char* name;
        double banner;     // a repeating timer's interval, 0 for none
        long countdown;    // fires of a one-second timer that then stops, 0 for none
        double oneShotAt;  // a one-shot timer's delay, 0 for none
        double advance;
        long mostBannerFires;
    } cases[] = {
        {"a banner's timer for four days", 3, 0, 0, kFourDays,
         platform::testing::kMostStopsAtTimersMadeOnTheWay + 2},
        {"a banner's timer for a minute", 3, 0, 0, 60, 20},
        {"a countdown beside a banner", 3, 60, 0, 120, 40},
        {"a one-shot timer days on", 3, 0, 200'000, kFourDays,
         2 * platform::testing::kMostStopsAtTimersMadeOnTheWay + 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double start = loop().uptime();
        std::vector<double> banner, countdown, oneShot;
        auto since = [this, start] { return loop().uptime() - start; };
        std::shared_ptr<Timer> bannerTimer;
        if (c.banner > 0)
            bannerTimer = Timer::scheduled(c.banner, true, [&](Timer&) { banner.push_back(since()); });
        if (c.countdown > 0)
            Timer::scheduled(1, true, [&, left = std::make_shared<long>(c.countdown)](Timer& timer) {
                countdown.push_back(since());
                if (--*left == 0) timer.invalidate();
            });
        if (c.oneShotAt > 0) dispatchAfter(c.oneShotAt, [&] { oneShot.push_back(since()); });
        long stops = 0;
        const auto settled = platform::testing::advanceSettled(c.advance, [&](bool, bool) {
            ++stops;
            loop().runUntilIdle();
            return platform::testing::Settled{true, {}, false};
        });
        EXPECT_TRUE(settled) << settled.busy;
        EXPECT_DOUBLE_EQ(since(), c.advance);
        EXPECT_LE(static_cast<long>(banner.size()), c.mostBannerFires);
        EXPECT_LE(stops, c.mostBannerFires + c.countdown + 2);
        // The banner's fires keep to its schedule, but for those that coalesced where the advance went
        // straight to (the one-shot timer, the end).
        for (const double at : banner) {
            if (at != c.oneShotAt && at != c.advance) {
                EXPECT_DOUBLE_EQ(std::fmod(at, c.banner), 0) << at;
            }
        }
        if (!banner.empty() && c.advance >= 2 * c.banner) {
            EXPECT_GT(banner.back(), c.advance - c.banner)
                << "the banner's timer did not fire late in the advance";
        }
        ASSERT_EQ(static_cast<long>(countdown.size()), c.countdown);
        for (size_t i = 0; i < countdown.size(); ++i)
            EXPECT_DOUBLE_EQ(countdown[i], static_cast<double>(i + 1));
        if (c.oneShotAt > 0) {
            ASSERT_EQ(oneShot.size(), 1u);
            EXPECT_DOUBLE_EQ(oneShot[0], c.oneShotAt);
        }
        if (bannerTimer) bannerTimer->invalidate();
        loop().reset();
    }
}

TEST_F(SettleTest, TheDriverSettlesAsItIsToldAfterEveryAction) {
    Screen::setSize({320, 568});
    auto root = ViewControllerBase::create<ViewControllerBase>();
    auto label = std::make_shared<Label>();
    root->view()->addSubview(label);
    auto ui = Driver::launch(root, {320, 568});
    std::unique_ptr<LateReply> reply;
    platform::testing::setRepliesAnsweredCheck([&] { return !reply || reply->answered(); });
    reply = std::make_unique<LateReply>(std::chrono::milliseconds(100));
    ui.runUntilIdle();
    EXPECT_TRUE(reply->handled());
}

}  // namespace
