/*
 * Tells whether the system has a route to the host named in the settings, and posts a notification
 * on the main thread when the answer changes. A repeating timer starts probes on a background
 * queue; each result comes back to the main thread and is stored by record(). A forced status,
 * guarded by the mutex, hides the measured one until it is cleared, and changes are judged by the
 * status callers see. Starting again replaces the earlier monitoring.
 */
#include "platform/net/reachability.h"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "platform/foundation/dispatch.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/timer.h"
#include "platform/net/url.h"

namespace platform {

Reachability& Reachability::shared() {
    // Kept for the whole process: background probes may still report.
    static Reachability* instance = new Reachability();
    return *instance;
}

Reachability::Status Reachability::status() const {
    {
        std::lock_guard lock(mutex_);
        if (forced_) return *forced_;
    }
    return status_;
}

const char* Reachability::statusName(Status status) {
    switch (status) {
        case Status::NotReachable:
            return "notReachable";
        case Status::Reachable:
            return "reachable";
        case Status::Unknown:
            break;
    }
    return "unknown";
}

Reachability::Status Reachability::probeHost(const std::string& hostSetting) const {
    auto target = url::parseHostPort(hostSetting);
    // Ports outside 1-65535 end here as not reachable, before any name lookup: 0 and 65536 both
    // fail.
    if (!target || target->host.empty() || target->port <= 0 || target->port > 65535)
        return Status::NotReachable;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(target->host.c_str(), std::to_string(target->port).c_str(), &hints, &found) != 0)
        return Status::NotReachable;
    // A datagram socket's connect sends nothing: it asks the system for a route to the address, at
    // once. Whether the host answers, and how fast, is the requests' business (their timeout).
    bool routed = false;
    // Stops at the first address with a route, so a host with an IPv6 and an IPv4 address counts
    // as reachable when only one of them has a route.
    for (const addrinfo* address = found; address && !routed; address = address->ai_next) {
        const int fd =
            ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
        if (fd < 0) continue;
        routed = ::connect(fd, address->ai_addr, address->ai_addrlen) == 0;
        ::close(fd);
    }
    ::freeaddrinfo(found);
    return routed ? Status::Reachable : Status::NotReachable;
}

// Runs the name lookup on the calling thread, which may block. A forced status is returned without
// probing or recording.
Reachability::Status Reachability::probe() {
    if (auto forced = forcedStatus()) return *forced;
    Status result = probeHost(Settings::shared().reachabilityHost());
    record(result);
    return result;
}

namespace {

std::atomic<uint64_t> reachableAgain{0};

void notifyChange(Reachability::Status status) {
    // Counted before the notification is queued, so the count may rise before observers hear of
    // the change.
    if (status != Reachability::Status::NotReachable) reachableAgain.fetch_add(1);
    dispatchMain([status] {
        NotificationCenter::defaultCenter().post(
            kNetworkReachabilityChangedNotification,
            {{kReachabilityStatusKey, Reachability::statusName(status)}});
    });
}

}  // namespace

uint64_t Reachability::timesReachableAgain() {
    return reachableAgain.load();
}

// Stores the result even while a status is forced, but silently, so that clearForcedStatus() can
// fall back to the latest measurement.
void Reachability::record(Status status) {
    Status previous = status_.exchange(status);
    bool forced;
    {
        std::lock_guard lock(mutex_);
        forced = forced_.has_value();
    }
    if (previous != status && !forced) notifyChange(status);
}

void Reachability::forceStatus(Status status) {
    Status previous = this->status();
    {
        std::lock_guard lock(mutex_);
        forced_ = status;
    }
    if (previous != status) notifyChange(status);
}

// Example: measured reachable, forced to notReachable, then cleared gives two notifications;
// forcing the status already measured gives none.
void Reachability::clearForcedStatus() {
    Status previous = this->status();
    {
        std::lock_guard lock(mutex_);
        forced_.reset();
    }
    Status now = status_;
    if (previous != now) notifyChange(now);
}

std::optional<Reachability::Status> Reachability::forcedStatus() const {
    std::lock_guard lock(mutex_);
    return forced_;
}

void Reachability::probeInBackground() {
    // This copy belongs to one monitoring run: after a stop or restart its flag stays false, so a
    // late result is dropped. It is checked again on the main thread because the lookup may
    // outlast the run.
    auto monitoring = monitoring_;
    dispatchGlobal([this, monitoring] {
        if (!*monitoring || forcedStatus()) return;
        Status result = probeHost(Settings::shared().reachabilityHost());
        dispatchMain([this, monitoring, result] {
            if (*monitoring) record(result);
        });
    });
}

void Reachability::startMonitoring(double interval) {
    stopMonitoring();
    monitoring_ = std::make_shared<std::atomic<bool>>(true);
    timer_ = Timer::scheduled(interval, true, [this](Timer&) { probeInBackground(); });
    probeInBackground();
}

void Reachability::stopMonitoring() {
    if (monitoring_) *monitoring_ = false;
    if (timer_) timer_->invalidate();
    timer_.reset();
}

bool Reachability::isMonitoring() const {
    return monitoring_ && *monitoring_;
}

}  // namespace platform
