#pragma once
// Where "now" comes from. The app runs on the system clock; tests install a manual clock on the
// main run loop and move it forward, so that no test waits for a timer in real time.

#include <atomic>

namespace platform {

class Clock {
  public:
    virtual ~Clock() = default;
    // Seconds since 1970-01-01 UTC.
    virtual double now() const = 0;
    virtual bool isManual() const { return false; }
};

class SystemClock : public Clock {
  public:
    double now() const override;
};

class ManualClock : public Clock {
  public:
    // 2026-01-01 00:00:00 UTC: a fixed, ordinary start for tests.
    static constexpr double kDefaultStart = 1767225600.0;
    explicit ManualClock(double start = kDefaultStart) : now_(start) {}
    double now() const override { return now_.load(); }
    bool isManual() const override { return true; }
    void set(double t) { now_.store(t); }

  private:
    std::atomic<double> now_;
};

}  // namespace platform
