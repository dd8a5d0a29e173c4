#include "platform/foundation/testing/settle_loop.h"

#include <chrono>

#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"

namespace platform::testing {

namespace {
// How long one look waits for a reply or a worker before the loop is run again.
constexpr double kPollSeconds = 0.005;

void runPostedWork(RunLoop& loop, const std::function<void()>& between) {
    // The work in between may post more and posted work may ask for it: go round until both settle.
    for (int round = 0; round < 100; ++round) {
        loop.runUntilIdle();
        if (between) between();
        if (!loop.runOnce()) break;
    }
}

std::function<bool()>& installedRepliesAnsweredCheck() {
    static std::function<bool()> answered;
    return answered;
}
}  // namespace

void setRepliesAnsweredCheck(std::function<bool()> answered) {
    installedRepliesAnsweredCheck() = std::move(answered);
}

const std::function<bool()>& repliesAnsweredCheck() {
    return installedRepliesAnsweredCheck();
}

bool settleLoop(const std::function<void()>& between, const std::function<bool()>& answered,
                double limitSeconds) {
    using Clock = std::chrono::steady_clock;
    RunLoop& loop = RunLoop::main();
    const auto deadline = Clock::now() + std::chrono::duration<double>(limitSeconds);
    auto isAnswered = [&] { return !answered || answered(); };
    while (true) {
        runPostedWork(loop, between);
        // Replies and the global queue's results come from other threads, posted to the main loop.
        if (!globalQueueIsIdle()) {
            loop.runUntil(globalQueueIsIdle, kPollSeconds);
        } else if (isAnswered()) {
            if (!loop.runOnce()) return true;
            continue;
        } else {
            loop.runUntil(isAnswered, kPollSeconds);
        }
        if (Clock::now() >= deadline) {
            runPostedWork(loop, between);
            return globalQueueIsIdle() && isAnswered();
        }
    }
}

}  // namespace platform::testing
