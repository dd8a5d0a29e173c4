// Settling before a look: the main loop runs until posted work, layout, the global queue's results and
// the replies on their way are all in, whatever the speed of the machine; held replies stay out.

#include "platform/ui/testing/settle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/foundation/dispatch.h"
#include "platform/foundation/testing/settle_loop.h"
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

TEST_F(SettleTest, GivesUpAtItsLimitAndSaysSo) {
    platform::testing::setRepliesOutReport([] { return "GET /ashx/x.ashx?action=never"; });
    const auto settled = settle(
        nullptr, [] { return false; }, 0.05);
    EXPECT_FALSE(settled);
    EXPECT_EQ(settled.busy, "replies still out: GET /ashx/x.ashx?action=never");
}

// Work that never stops (a task, a timer due now, or the layout, posting more on every pass) ends
// the settling at its limit, saying what kept it busy, whether or not replies are awaited.
TEST_F(SettleTest, WorkThatNeverStopsIsBoundedAndNamed) {
    struct Case {
        const char* name;
        bool fromLayout;  // else a task posting itself again
        bool replyOut;    // a reply still awaited, or every reply in
        const char* busy;
    };
    constexpr const char* kTask = "posted work (or a timer due now) posted more on every pass";
    constexpr const char* kLayout = "the layout run between rounds posted work again on every pass";
    const Case cases[] = {
        {"a task, every reply in", false, false, kTask},
        {"a task, a reply out", false, true, kTask},
        {"the layout, every reply in", true, false, kLayout},
        {"the layout, a reply out", true, true, kLayout},
    };
    // A bound for a settling that would never give up, so that such a one fails instead of hanging.
    constexpr long kRunaway = 5'000'000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loop().reset();
        auto runs = std::make_shared<long>(0);
        auto again = std::make_shared<std::function<void()>>();
        *again = [runs, weak = std::weak_ptr<std::function<void()>>(again)] {
            if (++*runs > kRunaway) return;
            if (auto next = weak.lock()) dispatchMain([next] { (*next)(); });
        };
        std::function<void()> between;
        if (c.fromLayout)
            between = [runs] {
                if (*runs < kRunaway) dispatchMain([runs] { ++*runs; });
            };
        else
            dispatchMain([again] { (*again)(); });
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
