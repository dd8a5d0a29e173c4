#pragma once
// Network reachability, as the phone tells it: whether a packet for the reachability host (a setting)
// could leave the device. The host's name must resolve and the system must have a route to its
// address; nothing is sent and nothing waited for, so a slow link (a connect that takes seconds on
// 2G, or an uplink full of uploads) is reachable, and so is a host that refuses. A name that does not
// resolve, or an address without a route, is not. The monitor probes now and then off the main thread
// and posts kNetworkReachabilityChangedNotification on the main thread when the state changes. Tests
// and the runner can force the state.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

class Timer;

inline constexpr const char* kNetworkReachabilityChangedNotification =
    "kNetworkReachabilityChangedNotification";
// User-info key of that notification; its value is statusName() of the new state.
inline constexpr const char* kReachabilityStatusKey = "status";

class Reachability {
  public:
    enum class Status { Unknown, NotReachable, Reachable };

    static Reachability& shared();

    // The last known state (Unknown before the first probe), or the forced one.
    Status status() const;
    // Anything but NotReachable counts as reachable, as the app's network check asks.
    bool isReachable() const { return status() != Status::NotReachable; }

    // Probes the reachability host now, on the calling thread (a name may take the resolver's time);
    // records the result (notifying on a change) and returns it. A forced state is returned without
    // probing.
    Status probe();
    // Probes "host", "host:port" or a URL's host and port, without recording anything.
    Status probeHost(const std::string& hostSetting) const;

    // Main thread: probes at once and then every `interval` seconds of the main loop's clock.
    void startMonitoring(double interval = 10);
    void stopMonitoring();
    bool isMonitoring() const;

    // Forces the state (notifying on a change) until clearForcedStatus().
    void forceStatus(Status status);
    void clearForcedStatus();
    std::optional<Status> forcedStatus() const;

    static const char* statusName(Status status);

    // How many times in this run the state has changed to one that counts as reachable (the network
    // came back), forced changes included. Any thread.
    static uint64_t timesReachableAgain();

  private:
    Reachability() = default;
    void record(Status status);
    void probeInBackground();

    mutable std::mutex mutex_;
    std::optional<Status> forced_;
    std::atomic<Status> status_{Status::Unknown};
    std::shared_ptr<Timer> timer_;
    std::shared_ptr<std::atomic<bool>> monitoring_;  // shared with probes still on their way back
};

}  // namespace platform
