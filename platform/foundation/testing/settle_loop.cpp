#include "platform/foundation/testing/settle_loop.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "platform/foundation/clock.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/progress.h"
#include "platform/foundation/run_loop.h"

namespace platform::testing {

namespace {

using SteadyClock = std::chrono::steady_clock;

// How long one look waits for a reply or a worker before the loop is run again.
constexpr double kPollSeconds = 0.005;

std::function<bool()>& installedRepliesAnsweredCheck() {
    static std::function<bool()> answered;
    return answered;
}

std::function<std::string()>& installedRepliesOutReport() {
    static std::function<std::string()> report;
    return report;
}

// The app's progress as one settling sees it: when it last moved, and how far it went in all.
class ProgressWatch {
  public:
    explicit ProgressWatch(double limitSeconds)
        : limit_(
              std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(limitSeconds))),
          first_(progressCount()),
          last_(first_),
          movedAt_(SteadyClock::now()) {}

    // Takes in the progress made since the last look; whether there was any.
    bool look() {
        const uint64_t now = progressCount();
        if (now == last_) return false;
        last_ = now;
        movedAt_ = SteadyClock::now();
        return true;
    }
    // No progress for the limit.
    bool stuck() const { return SteadyClock::now() - movedAt_ >= limit_; }
    // Progress that does not end.
    bool endless() const { return steps() >= kMostProgressSteps; }
    uint64_t steps() const { return last_ - first_; }

  private:
    SteadyClock::duration limit_;
    uint64_t first_;
    uint64_t last_;
    SteadyClock::time_point movedAt_;
};

uint64_t& givenUp() {
    static uint64_t count = 0;
    return count;
}

std::string postedWorkNeverStops(bool fromBetween, long passes) {
    return std::string(fromBetween ? "the layout run between rounds posted work again"
                                   : "posted work (or a timer due now) posted more") +
           " on every pass: " + std::to_string(passes) + " passes of the main loop with no progress";
}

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

std::string namedRequests(const std::vector<std::string>& out, long count) {
    std::string text;
    size_t named = 0;
    for (; named < out.size() && named < kNamedRequests; ++named) text += (named ? "; " : ": ") + out[named];
    if (count > static_cast<long>(named))
        text += (named ? "; and " : ": ") + std::to_string(count - static_cast<long>(named)) + " more";
    return text;
}

uint64_t settlingsGivenUp() {
    return givenUp();
}

namespace {

Settled settleOnce(const std::function<void()>& between, const std::function<bool()>& answered,
                   double limitSeconds) {
    RunLoop& loop = RunLoop::main();
    ProgressWatch progress(limitSeconds);
    auto isAnswered = [&] { return !answered || answered(); };
    // Passes of the main loop that ran work since the last progress.
    long passes = 0;
    while (true) {
        // One pass: the work posted so far, or else the layout and what it posted.
        bool ran = loop.runOnce();
        bool fromBetween = false;
        if (!ran) {
            if (between) between();
            fromBetween = ran = loop.runOnce();
        }
        if (progress.look()) passes = 0;
        if (progress.endless())
            return {false, "the app kept working without end: " + std::to_string(progress.steps()) +
                               " steps of progress (requests, replies, jobs) in one settling"};
        if (ran) {
            if (++passes >= kMostPassesWithoutProgress && progress.stuck())
                return {false, postedWorkNeverStops(fromBetween, passes)};
            continue;
        }
        // Nothing posted and the layout done: what is left comes from other threads (replies and the
        // global queue's results, posted to the main loop).
        const bool jobsRunning = !globalQueueIsIdle();
        if (!jobsRunning && isAnswered()) {
            // Every reply in and nothing posted since: done.
            if (!loop.runOnce()) return {true, {}};
            continue;
        }
        if (progress.stuck()) {
            // What came in since the last pass (a reply handed to the main loop) is looked at first.
            if (loop.runOnce()) continue;
            if (jobsRunning) return {false, "the global queue's jobs still running"};
            const auto& report = installedRepliesOutReport();
            return {false, "replies still out" + (report ? ": " + report() : std::string()), true};
        }
        loop.waitForQueuedTasks(1, kPollSeconds);
    }
}

}  // namespace

Settled settleLoop(const std::function<void()>& between, const std::function<bool()>& answered,
                   double limitSeconds) {
    Settled settled = settleOnce(between, answered, limitSeconds);
    if (!settled) ++givenUp();
    return settled;
}

Settled advanceSettled(double seconds, const AdvanceStop& stop) {
    RunLoop& loop = RunLoop::main();
    auto* manual = dynamic_cast<ManualClock*>(&loop.clock());
    if (!manual) throw std::logic_error("advanceSettled needs a manual clock");
    const double end = loop.uptime() + seconds;
    bool waitForReplies = true;
    // The timers pending as the advance begins, told from those made on its way.
    const uint64_t madeOnTheWay = loop.nextTimerId();
    long stopsInARow = 0;
    for (long reached = 0;; ++reached) {
        const double pending = loop.nextTimerDue(madeOnTheWay);
        // Past a run of stops at timers made on the way only, those are not stopped at until one
        // that was pending falls due: they coalesce there, or at the end.
        const double due = stopsInARow < kMostStopsAtTimersMadeOnTheWay ? loop.nextTimerDue() : pending;
        if (due < 0 || due > end) break;
        stopsInARow = pending >= 0 && pending <= due ? 0 : stopsInARow + 1;
        if (reached == kMostTimersInOneAdvance) {
            ++givenUp();
            return {false, "timers kept falling due: " + std::to_string(reached) +
                               " timers reached in one advance of the clock"};
        }
        manual->advanceTo(std::max(due, loop.uptime()));
        const Settled settled = stop(waitForReplies, false);
        if (settled) continue;
        if (!settled.repliesOut) return settled;
        // The replies that did not come are not waited for again on the way: time goes on.
        waitForReplies = false;
    }
    manual->advanceTo(std::max(end, loop.uptime()));
    return stop(true, true);
}

}  // namespace platform::testing
