#include "platform/ui/testing/settle.h"

#include <chrono>

#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"

namespace platform::testing {

namespace {
// How long one look waits for a reply or a worker before the loop is run again.
constexpr double kPollSeconds = 0.005;

void runPostedWorkAndLayout(RunLoop& loop, Window* window) {
    // Layout may post more work and work may ask for layout: go round until both are settled.
    for (int round = 0; round < 100; ++round) {
        loop.runUntilIdle();
        if (window) window->layoutIfNeeded();
        if (!loop.runOnce()) break;
    }
}
}  // namespace

bool settle(Window* window, const std::function<bool()>& answered, double limitSeconds) {
    using Clock = std::chrono::steady_clock;
    RunLoop& loop = RunLoop::main();
    const auto deadline = Clock::now() + std::chrono::duration<double>(limitSeconds);
    auto isAnswered = [&] { return !answered || answered(); };
    while (true) {
        runPostedWorkAndLayout(loop, window);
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
            runPostedWorkAndLayout(loop, window);
            return globalQueueIsIdle() && isAnswered();
        }
    }
}

}  // namespace platform::testing
