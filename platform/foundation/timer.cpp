#include "platform/foundation/timer.h"

#include <cmath>
#include <vector>

#include "platform/foundation/run_loop.h"

namespace platform {

namespace {

// The timers that keep themselves alive, for invalidateAllScheduled(). Main thread only, as timers are.
std::vector<std::weak_ptr<Timer>>& selfHeldTimers() {
    static std::vector<std::weak_ptr<Timer>> timers;
    return timers;
}

}  // namespace

std::shared_ptr<Timer> Timer::scheduled(double interval, bool repeats, Callback callback) {
    std::shared_ptr<Timer> timer(new Timer(interval, repeats, std::move(callback)));
    timer->self_ = timer;
    auto& held = selfHeldTimers();
    std::erase_if(held, [](const std::weak_ptr<Timer>& t) { return t.expired(); });
    held.push_back(timer);
    timer->fireDate_ = RunLoop::main().uptime() + interval;
    timer->arm();
    return timer;
}

Timer::Timer(double interval, bool repeats, Callback callback)
    : interval_(interval), repeats_(repeats), callback_(std::move(callback)) {}

Timer::~Timer() {
    if (scheduledId_) RunLoop::main().cancel(scheduledId_);
}

void Timer::arm() {
    if (scheduledId_) RunLoop::main().cancel(scheduledId_);
    scheduledId_ = 0;
    if (!valid_ || fireDate_ >= kDistantFuture) return;
    std::weak_ptr<Timer> weak = weak_from_this();
    auto fireWhenDue = [weak] {
        if (auto t = weak.lock()) {
            t->scheduledId_ = 0;
            t->fireWhenDue();
        }
    };
    scheduledId_ = RunLoop::main().scheduleAt(fireDate_, std::move(fireWhenDue));
}

void Timer::fireWhenDue() {
    if (!valid_) return;
    if (!repeats_ || interval_ <= 0) return fire();
    // The next fire is the first date of the timer's own schedule still to come: fires the loop
    // missed (it came late, past one or more of them) coalesce into this one, and a late fire does
    // not push the ones after it later.
    const double now = RunLoop::main().uptime();
    double next = fireDate_ + interval_;
    if (next <= now) next = fireDate_ + (std::floor((now - fireDate_) / interval_) + 1) * interval_;
    while (next <= now) next += interval_;  // rounding
    fireDate_ = next;
    arm();
    run();
}

void Timer::setFireDate(double when) {
    fireDate_ = when;
    arm();
}

void Timer::fire() {
    if (!valid_) return;
    if (repeats_) {
        fireDate_ = RunLoop::main().uptime() + interval_;
        arm();
    } else {
        valid_ = false;
        if (scheduledId_) RunLoop::main().cancel(scheduledId_);
        scheduledId_ = 0;
    }
    run();
}

void Timer::run() {
    auto keep = shared_from_this();
    if (auto callback = callback_) callback(*this);  // a copy: the callback may invalidate us
    if (!valid_) {
        callback_ = nullptr;
        self_.reset();
    }
}

void Timer::invalidateAllScheduled() {
    std::vector<std::weak_ptr<Timer>> held;
    held.swap(selfHeldTimers());
    for (const auto& weak : held)
        if (auto timer = weak.lock()) timer->invalidate();
}

void Timer::invalidate() {
    valid_ = false;
    if (scheduledId_) RunLoop::main().cancel(scheduledId_);
    scheduledId_ = 0;
    callback_ = nullptr;
    self_.reset();
}

}  // namespace platform
