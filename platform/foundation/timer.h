#pragma once
// Timers on the main run loop, on its elapsed time (RunLoop::uptime): a timer fires after its interval
// has passed, whatever the wall clock is set to meanwhile. A scheduled timer keeps itself alive until
// invalidated, as the phone's timers are kept by their run loop; its callback should hold its target
// weakly.

#include <functional>
#include <memory>

namespace platform {

class Timer : public std::enable_shared_from_this<Timer> {
  public:
    using Callback = std::function<void(Timer&)>;
    // A fire date this far away pauses a timer.
    static constexpr double kDistantFuture = 1e18;

    static std::shared_ptr<Timer> scheduled(double interval, bool repeats, Callback callback);
    ~Timer();

    double interval() const { return interval_; }
    // Moves the next firing to a time of the main loop's elapsed time, as RunLoop::uptime() reads
    // (kDistantFuture pauses).
    void setFireDate(double when);
    void invalidate();
    bool isValid() const { return valid_; }
    // Fires now, as if due; a repeating timer then counts its next firing from now. (Fired by the
    // loop, a repeating timer keeps to its schedule instead, as a phone's do: its next fire is the
    // first of its dates still to come, so fires missed while the loop was away coalesce into one.)
    void fire();
    // Invalidates every timer still scheduled: the main loop's reset() dropped their firings, so
    // nothing may keep them (and what their callbacks hold) alive any more.
    static void invalidateAllScheduled();

  private:
    Timer(double interval, bool repeats, Callback callback);
    void arm();
    // Fired by the loop at (or after) its fire date.
    void fireWhenDue();
    // Calls the callback; lets the timer go when it is no longer valid.
    void run();

    double interval_;
    bool repeats_;
    Callback callback_;
    double fireDate_ = 0;
    bool valid_ = true;
    uint64_t scheduledId_ = 0;
    std::shared_ptr<Timer> self_;  // held while scheduled
};

}  // namespace platform
