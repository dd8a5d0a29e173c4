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
    static bool settle(Window* window, const std::function<bool()>& answered, double limitSeconds) {
        return platform::testing::settle(window, answered, limitSeconds);
    }
    void TearDown() override {
        platform::testing::setRepliesAnsweredCheck({});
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
    EXPECT_FALSE(settle(
        nullptr, [] { return false; }, 0.05));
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
