// The test fixture's wait (testsupport::LoopTest::runUntil): its bound is real time with no progress,
// so a workload that keeps moving is waited for however long it takes in all, and one that stopped
// gives up at the bound.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/foundation/dispatch.h"
#include "tests/support/loop_fixture.h"

namespace {

using LoopFixtureWait = testsupport::LoopTest;

// A chain of global-queue jobs, each started by the main loop once the one before it is back: as
// replies that come one after another on a loaded machine.
void startChain(const std::shared_ptr<int>& done, int jobs, std::chrono::milliseconds each) {
    auto next = std::make_shared<std::function<void()>>();
    *next = [done, jobs, each, weak = std::weak_ptr<std::function<void()>>(next)] {
        auto again = weak.lock();
        platform::dispatchGlobal([done, jobs, each, again] {
            std::this_thread::sleep_for(each);
            platform::dispatchMain([done, jobs, again] {
                if (++*done < jobs) (*again)();
            });
        });
    };
    (*next)();
}

TEST_F(LoopFixtureWait, AWorkloadThatKeepsMovingIsWaitedForLongerThanTheBound) {
    constexpr int kJobs = 40;
    constexpr double kBound = 0.5;  // more than any one job, less than the whole chain
    auto done = std::make_shared<int>(0);
    const auto start = std::chrono::steady_clock::now();
    startChain(done, kJobs, std::chrono::milliseconds(20));
    EXPECT_TRUE(runUntil([&] { return *done == kJobs; }, kBound)) << *done << " of " << kJobs;
    EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::duration<double>(kBound))
        << "the chain was meant to take longer than the bound";
}

TEST_F(LoopFixtureWait, NoProgressGivesUpAtTheBoundAfterTheLastStep) {
    constexpr double kBound = 0.2;
    auto done = std::make_shared<int>(0);
    startChain(done, 1, std::chrono::milliseconds(1));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(runUntil([] { return false; }, kBound));
    EXPECT_EQ(*done, 1) << "the job that moved was run";
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::duration<double>(kBound));
}

}  // namespace
