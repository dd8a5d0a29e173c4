/*
 * Puts the shared main loop under a manual clock for each test, waits for work in real time and
 * clears up afterwards. The loop and the notification center are shared by the whole process, so
 * anything left behind would reach the next test.
 */
#include "tests/support/loop_fixture.h"

#include <algorithm>
#include <chrono>

#include "platform/foundation/dispatch.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/progress.h"
#include "platform/foundation/testing/settle_loop.h"

namespace testsupport {

void LoopTest::SetUp() {
    loop().adoptCurrentThread();
    loop().reset();
    clock_ = loop().useManualClock();
}

bool LoopTest::runUntil(const std::function<bool()>& pred, double seconds) {
    using SteadyClock = std::chrono::steady_clock;
    // How long one look runs the loop before it asks whether the app moved.
    constexpr double kLookSeconds = 0.25;
    const auto limit = std::chrono::duration<double>(seconds);
    const uint64_t first = platform::progressCount();
    uint64_t seen = first;
    auto movedAt = SteadyClock::now();
    while (true) {
        if (loop().runUntil(pred, std::min(seconds, kLookSeconds))) return true;
        const uint64_t now = platform::progressCount();
        if (now - first >= platform::testing::kMostProgressSteps) return false;
        // Progress restarts the wait: with a limit of 30 seconds, a step seen at 20 moves the end
        // to about 50.
        if (now != seen) {
            seen = now;
            movedAt = SteadyClock::now();
        } else if (SteadyClock::now() - movedAt >= limit) {
            return false;
        }
    }
}

void LoopTest::settle() {
    const auto settled = platform::testing::settleLoop({}, {}, 30);
    EXPECT_TRUE(settled) << "the app was not done: " << settled.busy;
}

void LoopTest::TearDown() {
    // The global queue goes first because its jobs can post back to the loop, which then runs them
    // before the reset.
    platform::waitForGlobalQueue();
    loop().runUntilIdle();
    loop().reset();
    platform::NotificationCenter::defaultCenter().removeAll();
    loop().useSystemClock();
}

}  // namespace testsupport
