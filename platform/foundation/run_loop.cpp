/*
 * Keeps queued tasks and timers under one mutex and runs them on the thread that calls a running
 * method, with the mutex released during each callback. runOnce() makes one pass over the work
 * that post() and scheduleAt() added; runUntilIdle() repeats it, and runUntil(), advance() and
 * run() add waiting or clock movement around that. timers_ orders firings by due time and id while
 * timerKeys_ finds the same entry by id, so both maps must change together.
 */
#include "platform/foundation/run_loop.h"

#include <chrono>
#include <stdexcept>

#include "platform/foundation/timer.h"

namespace platform {

RunLoop& RunLoop::main() {
    // Never destroyed: views and timers held by other static objects are released while the program
    // exits, in an order no one controls, and a timer cancels itself on this loop.
    static RunLoop* loop = new RunLoop;
    return *loop;
}

RunLoop::RunLoop() : clock_(std::make_shared<SystemClock>()), mainThread_(std::this_thread::get_id()) {}

std::shared_ptr<ManualClock> RunLoop::useManualClock(double start) {
    auto manual = std::make_shared<ManualClock>(start);
    std::lock_guard lock(mutex_);
    // Pending timers keep their absolute due times, which are from now on compared with the new
    // clock's uptime.
    clock_ = manual;
    return manual;
}

void RunLoop::useSystemClock() {
    std::lock_guard lock(mutex_);
    clock_ = std::make_shared<SystemClock>();
}

double RunLoop::now() const {
    std::lock_guard lock(mutex_);
    return clock_->now();
}

// Takes the mutex, so code already holding it reads clock_->uptime() directly, as runUntil() and
// run() do.
double RunLoop::uptime() const {
    std::lock_guard lock(mutex_);
    return clock_->uptime();
}

void RunLoop::post(Task task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_all();
}

uint64_t RunLoop::schedule(double delay, Task task) {
    // A negative delay counts as zero: -3 at uptime 100 gives a due time of 100, not 97.
    return scheduleAt(uptime() + (delay > 0 ? delay : 0), std::move(task));
}

uint64_t RunLoop::scheduleAt(double when, Task task) {
    uint64_t id;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        auto key = std::make_pair(when, id);
        timers_.emplace(key, std::move(task));
        timerKeys_.emplace(id, key);
    }
    wake_.notify_all();
    return id;
}

void RunLoop::cancel(uint64_t id) {
    Task dropped;  // destroyed outside the lock: its captures may cancel other timers
    std::lock_guard lock(mutex_);
    auto it = timerKeys_.find(id);
    // A timer that has fired is no longer listed, so cancelling it late, or from its own callback,
    // does nothing.
    if (it == timerKeys_.end()) return;
    auto timer = timers_.find(it->second);
    dropped = std::move(timer->second);
    timers_.erase(timer);
    timerKeys_.erase(it);
}

bool RunLoop::popDueTimer(double now, uint64_t madeBefore, Task& out) {
    std::lock_guard lock(mutex_);
    for (auto it = timers_.begin(); it != timers_.end() && it->first.first <= now; ++it) {
        // Newer timers are passed over, not waited for: with now 5.0 and madeBefore 8, key (4.0,
        // 9) is skipped and (5.0, 7) fires.
        if (it->first.second >= madeBefore) continue;
        out = std::move(it->second);
        // The id is read from the timer's own entry, so this erase has to come before the next
        // one.
        timerKeys_.erase(it->first.second);
        timers_.erase(it);
        return true;
    }
    return false;
}

bool RunLoop::runOnce() {
    bool ran = false;
    // Take the tasks queued so far; tasks they post run on the next pass, and so do timers they
    // make: a timer that sets itself again with no delay fires once a pass, not for ever in this one.
    std::vector<Task> batch;
    uint64_t madeBefore;
    {
        std::lock_guard lock(mutex_);
        batch.swap(tasks_);
        // Read under the same lock as the swap: if nextId_ is 5 here, timers made by this batch
        // get 5 or more and wait for the next pass.
        madeBefore = nextId_;
    }
    for (auto& t : batch) {
        t();
        ran = true;
    }
    Task timer;
    // Read once, after the tasks: time they took counts, but timers falling due while other timers
    // run are left for the next pass.
    double t = uptime();
    while (popDueTimer(t, madeBefore, timer)) {
        timer();
        ran = true;
    }
    return ran;
}

void RunLoop::runUntilIdle() {
    // A task that reposts itself on every pass keeps this from returning.
    while (runOnce()) {
    }
}

namespace {
constexpr std::chrono::milliseconds kPredicatePollInterval{2};
}  // namespace

bool RunLoop::runUntil(const std::function<bool()>& pred, double realTimeoutSeconds) {
    // The limit is real time whatever clock the loop uses, so a manual clock standing still cannot
    // hold it off.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realTimeoutSeconds);
    while (true) {
        runUntilIdle();
        if (pred()) return true;
        std::unique_lock lock(mutex_);
        if (std::chrono::steady_clock::now() >= deadline) break;
        // The predicate may turn true on another thread without posting a task here (a server
        // thread that took a request, a pool that went idle): look again after a short while.
        auto wakeAt = deadline;
        auto pollAt = std::chrono::steady_clock::now() + kPredicatePollInterval;
        if (pollAt < wakeAt) wakeAt = pollAt;
        // Sleeping brings only a system-clock timer nearer. One due in 0.5 ms shortens the 2 ms
        // poll; one due in 5 ms leaves it as it is.
        if (!clock_->isManual() && !timers_.empty()) {
            double wait = timers_.begin()->first.first - clock_->uptime();
            auto timerAt =
                std::chrono::steady_clock::now() + std::chrono::duration<double>(wait > 0 ? wait : 0);
            if (timerAt < wakeAt)
                wakeAt = std::chrono::time_point_cast<std::chrono::steady_clock::duration>(timerAt);
        }
        wake_.wait_until(lock, wakeAt, [&] { return !tasks_.empty(); });
    }
    // One last round, so that work arriving just before the deadline still counts in the answer.
    runUntilIdle();
    return pred();
}

bool RunLoop::waitForQueuedTasks(size_t count, double realTimeoutSeconds) {
    std::unique_lock lock(mutex_);
    // Waiting releases the mutex, which lets post() add tasks. Timers are not counted, and a count
    // of 0 succeeds at once.
    return wake_.wait_for(lock, std::chrono::duration<double>(realTimeoutSeconds),
                          [&] { return tasks_.size() >= count; });
}

void RunLoop::advance(double seconds) {
    auto manual = std::dynamic_pointer_cast<ManualClock>(clock_);
    if (!manual) throw std::logic_error("RunLoop::advance needs a manual clock");
    // From uptime 10 with seconds 5 the target is 15: timers due at 12 and 14 run at those times,
    // then the clock goes to 15. The earliest timer is looked up again each round, so one set at
    // 12 for 13 runs before 14.
    const double target = manual->uptime() + seconds;
    runUntilIdle();
    while (true) {
        double due;
        {
            std::lock_guard lock(mutex_);
            if (timers_.empty() || timers_.begin()->first.first > target) break;
            due = timers_.begin()->first.first;
        }
        // A callback may have moved the clock past this due time, for instance through block();
        // the clock is then left where it is.
        if (due > manual->uptime()) manual->advanceTo(due);
        runUntilIdle();
    }
    if (target > manual->uptime()) manual->advanceTo(target);
    runUntilIdle();
}

void RunLoop::block(double seconds) {
    if (auto manual = std::dynamic_pointer_cast<ManualClock>(clock_)) {
        manual->advance(seconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void RunLoop::run() {
    {
        std::lock_guard lock(mutex_);
        // Cleared on entry, so a stop() made before run() has no effect on it.
        stopping_ = false;
    }
    while (true) {
        runUntilIdle();
        std::unique_lock lock(mutex_);
        if (stopping_) break;
        // Work may have been posted between the idle pass and taking the lock; its notification is
        // already past, so look before sleeping.
        if (!tasks_.empty()) continue;
        if (timers_.empty() || clock_->isManual()) {
            wake_.wait(lock, [&] { return !tasks_.empty() || stopping_; });
        } else {
            double wait = timers_.begin()->first.first - clock_->uptime();
            // No predicate is needed: any wake goes round the loop again, and an earlier timer
            // added meanwhile shortens the next wait.
            if (wait > 0) wake_.wait_for(lock, std::chrono::duration<double>(wait));
        }
    }
}

void RunLoop::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
}

void RunLoop::reset() {
    // Declared outside the locked block so that captures are destroyed with the mutex free; their
    // destructors may cancel timers. nextId_ runs on, so ids from before the reset match no later
    // timer.
    std::vector<Task> tasks;
    std::map<std::pair<double, uint64_t>, Task> timers;
    {
        std::lock_guard lock(mutex_);
        tasks.swap(tasks_);
        timers.swap(timers_);
        timerKeys_.clear();
    }
    // Timers keep themselves alive while scheduled; with their firings gone, they go too.
    if (this == &main()) Timer::invalidateAllScheduled();
}

double RunLoop::nextTimerDue() const {
    std::lock_guard lock(mutex_);
    return timers_.empty() ? -1.0 : timers_.begin()->first.first;
}

double RunLoop::nextTimerDue(uint64_t madeBefore) const {
    std::lock_guard lock(mutex_);
    // The map is sorted by due time, so the first timer old enough is also the earliest.
    for (const auto& [key, task] : timers_)
        if (key.second < madeBefore) return key.first;
    return -1.0;
}

uint64_t RunLoop::nextTimerId() const {
    std::lock_guard lock(mutex_);
    return nextId_;
}

}  // namespace platform
