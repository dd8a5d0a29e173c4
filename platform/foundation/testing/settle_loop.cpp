#include "platform/foundation/testing/settle_loop.h"

#include <chrono>

#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"

namespace platform::testing {

namespace {

using SteadyClock = std::chrono::steady_clock;

// How long one look waits for a reply or a worker before the loop is run again.
constexpr double kPollSeconds = 0.005;

SteadyClock::time_point after(double seconds) {
    return SteadyClock::now() +
           std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(seconds));
}

std::function<bool()>& installedRepliesAnsweredCheck() {
    static std::function<bool()> answered;
    return answered;
}

std::function<std::string()>& installedRepliesOutReport() {
    static std::function<std::string()> report;
    return report;
}

// Runs posted work, due timers and `between` until neither gives more, or the deadline passes while
// they still do. Never runs the loop "until idle": a task or a layout that posts again on every
// pass would keep that going for ever.
class PostedWork {
  public:
    PostedWork(RunLoop& loop, const std::function<void()>& between, SteadyClock::time_point deadline)
        : loop_(loop), between_(between), deadline_(deadline) {}

    // False when work still came at the deadline.
    bool run() {
        while (true) {
            while (loop_.runOnce()) {
                ++passes_;
                lastFromBetween_ = false;
                if (SteadyClock::now() >= deadline_) return false;
            }
            if (between_) between_();
            if (!loop_.runOnce()) return true;
            ++passes_;
            lastFromBetween_ = true;
            if (SteadyClock::now() >= deadline_) return false;
        }
    }

    std::string busy() const {
        return std::string(lastFromBetween_ ? "the layout run between rounds posted work again"
                                            : "posted work (or a timer due now) posted more") +
               " on every pass: " + std::to_string(passes_) + " passes of the main loop";
    }

  private:
    RunLoop& loop_;
    const std::function<void()>& between_;
    SteadyClock::time_point deadline_;
    long passes_ = 0;
    bool lastFromBetween_ = false;
};

}  // namespace

void setRepliesAnsweredCheck(std::function<bool()> answered) {
    installedRepliesAnsweredCheck() = std::move(answered);
}

const std::function<bool()>& repliesAnsweredCheck() {
    return installedRepliesAnsweredCheck();
}

void setRepliesOutReport(std::function<std::string()> report) {
    installedRepliesOutReport() = std::move(report);
}

Settled settleLoop(const std::function<void()>& between, const std::function<bool()>& answered,
                   double limitSeconds) {
    RunLoop& loop = RunLoop::main();
    const auto deadline = after(limitSeconds);
    auto isAnswered = [&] { return !answered || answered(); };
    PostedWork work(loop, between, deadline);
    while (true) {
        if (!work.run()) return {false, work.busy()};
        // Replies and the global queue's results come from other threads, posted to the main loop.
        const bool jobsDone = globalQueueIsIdle();
        const bool repliesIn = jobsDone && isAnswered();
        // Every reply in and nothing posted since: done.
        if (repliesIn && !loop.runOnce()) return {true, {}};
        if (!repliesIn) loop.waitForQueuedTasks(1, kPollSeconds);
        if (SteadyClock::now() < deadline) continue;
        // At the limit: what came in during the last wait is run, then the app is done or it is not.
        PostedWork last(loop, between, after(kPollSeconds));
        if (!last.run()) return {false, last.busy()};
        if (!globalQueueIsIdle()) return {false, "the global queue's jobs still running"};
        if (!isAnswered()) {
            const auto& report = installedRepliesOutReport();
            return {false, "replies still out" + (report ? ": " + report() : std::string())};
        }
        return {true, {}};
    }
}

}  // namespace platform::testing
