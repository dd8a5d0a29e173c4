#pragma once
// Base fixture for tests that touch the main run loop: a manual clock installed before each test,
// and every queued task, timer and observer dropped after it.

#include <gtest/gtest.h>

#include <memory>

#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"

namespace testsupport {

class LoopTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    platform::RunLoop& loop() { return platform::RunLoop::main(); }
    // Moves the manual clock forward, firing what falls due.
    void advance(double seconds) { loop().advance(seconds); }
    // Runs the loop (taking work posted from other threads) until pred holds. Gives up, false, only
    // when the app has made no progress (platform/foundation/progress.h: a request started or ended,
    // reply bytes come in, a job of the global queue finished) for `seconds` of real time, or after
    // platform::testing::kMostProgressSteps steps: a large workload that keeps moving is waited for on
    // a machine of any speed, and the bound ends only a test that is stuck.
    bool runUntil(const std::function<bool()>& pred, double seconds = 30);
    // Runs the loop until the work posted to it and every job of the global queue (with what it posts
    // back) are done: what a test does before it looks, a negative check above all. Fixtures with a
    // server settle its replies too (SampleServerTest::settle).
    void settle();

    std::shared_ptr<platform::ManualClock> clock_;
};

}  // namespace testsupport
