#pragma once
// The main run loop: one thread runs all app code. Other threads hand work to it with post();
// delayed calls and timers are kept here and fire by the loop's elapsed time (Clock::uptime), so
// that setting the wall clock back or forward neither stalls nor hurries any of them.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/foundation/clock.h"

namespace platform {

using Task = std::function<void()>;

class RunLoop {
  public:
    // The one main loop. The thread that first asks for it becomes the main thread.
    static RunLoop& main();

    // --- clock ---
    Clock& clock() const { return *clock_; }
    // The wall clock (dates) and elapsed time (delays, timeouts, ages), of the loop's clock. Any
    // thread.
    double now() const;
    double uptime() const;
    // Installs a fresh manual clock (tests) and returns it; useSystemClock() goes back.
    std::shared_ptr<ManualClock> useManualClock(double start = ManualClock::kDefaultStart);
    void useSystemClock();

    // --- threads ---
    bool isMainThread() const { return std::this_thread::get_id() == mainThread_; }
    // Makes the calling thread the main thread (a test runner or the app's entry point).
    void adoptCurrentThread() { mainThread_ = std::this_thread::get_id(); }

    // --- work ---
    // Queues a task for the main thread; callable from any thread.
    void post(Task task);
    // Runs a task on the main thread once `delay` seconds of elapsed time have passed.
    // Returns an id for cancel().
    uint64_t schedule(double delay, Task task);
    // Runs a task when the loop's elapsed time (uptime()) reaches `when`.
    uint64_t scheduleAt(double when, Task task);
    void cancel(uint64_t id);

    // --- running ---
    // Runs every queued task and every timer that is due now; returns whether anything ran. Tasks
    // posted and timers made while it runs wait for the next call.
    bool runOnce();
    // Runs until no task is queued and no timer is due. Future timers stay pending.
    void runUntilIdle();
    // Runs (waiting for work posted from other threads) until pred() holds or the real-time
    // timeout passes; returns pred()'s last value.
    bool runUntil(const std::function<bool()>& pred, double realTimeoutSeconds = 10.0);
    // Blocks, running nothing, until at least `count` tasks wait in the queue or the real-time
    // timeout passes; returns whether they do (tests: a reply handed to the main queue, not run yet).
    bool waitForQueuedTasks(size_t count, double realTimeoutSeconds = 10.0);
    // Manual clock only: time passes (elapsed time and the wall clock move forward by `seconds`),
    // firing every timer that falls due, in order of due time, with the clock standing at each
    // timer's due time while it runs.
    void advance(double seconds);
    // Blocks the main thread for `seconds`: a real sleep on the system clock, a clock advance
    // (firing nothing else) on a manual one.
    void block(double seconds);
    // The app's loop: runs until stop().
    void run();
    void stop();

    // Drops all queued tasks and timers (between tests).
    void reset();
    // Due time (elapsed time, as uptime()) of the earliest pending timer, or a negative value when
    // none is pending.
    double nextTimerDue() const;
    // The same among the timers made before the one numbered `madeBefore` (see nextTimerId()).
    double nextTimerDue(uint64_t madeBefore) const;
    // The number the next timer made will have: timers are numbered in the order they are made.
    uint64_t nextTimerId() const;

  private:
    RunLoop();
    struct Timed {
        double due;
        uint64_t seq;
    };
    // The earliest timer due at `now` made before the timer id `madeBefore`.
    bool popDueTimer(double now, uint64_t madeBefore, Task& out);

    std::shared_ptr<Clock> clock_;
    std::atomic<std::thread::id> mainThread_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Task> tasks_;
    // Keyed by (due, sequence) so that timers due at one instant fire in the order they were made.
    std::map<std::pair<double, uint64_t>, Task> timers_;
    std::map<uint64_t, std::pair<double, uint64_t>> timerKeys_;
    uint64_t nextId_ = 1;
    bool stopping_ = false;
};

}  // namespace platform
