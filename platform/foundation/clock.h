#pragma once
// Where "now" comes from. Two clocks: the wall clock (now) says the date and time, and the user or
// the network may set it back or forward at any moment; elapsed time (uptime) only ever moves
// forward, at the pace of real time, and is what every delay, timeout, countdown and age within one
// run is measured on. The app runs on the system's clocks; tests install a manual clock on the main
// run loop and move it, so that no test waits for a timer in real time.

#include <atomic>

namespace platform {

class Clock {
  public:
    virtual ~Clock() = default;
    // The wall clock: seconds since 1970-01-01 UTC. For dates only.
    virtual double now() const = 0;
    // Elapsed time: seconds since an arbitrary start, never set back or forward. Any thread.
    virtual double uptime() const = 0;
    virtual bool isManual() const { return false; }
};

class SystemClock : public Clock {
  public:
    double now() const override;
    double uptime() const override;
};

class ManualClock : public Clock {
  public:
    // 2026-01-01 00:00:00 UTC: a fixed, ordinary start for tests.
    static constexpr double kDefaultStart = 1767225600.0;
    explicit ManualClock(double start = kDefaultStart) : now_(start) {}
    double now() const override { return now_.load(); }
    double uptime() const override { return uptime_.load(); }
    bool isManual() const override { return true; }
    // Sets the wall clock alone, as a user or the network does: elapsed time does not move.
    void set(double t) { now_.store(t); }
    // Time passes: both clocks move on by `seconds`.
    void advance(double seconds) { advanceTo(uptime_.load() + seconds); }
    // Time passes until elapsed time reads `uptime`; the wall clock moves on as much.
    void advanceTo(double uptime) {
        now_.store(now_.load() + (uptime - uptime_.load()));
        uptime_.store(uptime);
    }

  private:
    std::atomic<double> now_;
    std::atomic<double> uptime_{0};
};

}  // namespace platform
