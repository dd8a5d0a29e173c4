#include "platform/net/reachability.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>

#include "platform/foundation/dispatch.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/timer.h"
#include "platform/net/url.h"

namespace platform {

Reachability& Reachability::shared() {
    static Reachability* instance = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return new Reachability();  // kept for the whole process: background probes may still report
    }();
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
    if (!target) return Status::NotReachable;
    CURL* easy = curl_easy_init();
    if (!easy) return Status::NotReachable;
    std::string host = target->host.find(':') != std::string::npos ? "[" + target->host + "]" : target->host;
    std::string address = "http://" + host + ":" + std::to_string(target->port) + "/";
    long limitMs = std::max(1L, static_cast<long>(probeTimeout_ * 1000));
    curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(easy, CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limitMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limitMs);
    CURLcode result = curl_easy_perform(easy);
    long osError = 0;
    curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osError);
    curl_easy_cleanup(easy);
    // A refusal came back from the host itself: the network got there.
    if (result == CURLE_OK || (result == CURLE_COULDNT_CONNECT && osError == ECONNREFUSED))
        return Status::Reachable;
    return Status::NotReachable;
}

Reachability::Status Reachability::probe() {
    if (auto forced = forcedStatus()) return *forced;
    Status result = probeHost(Settings::shared().reachabilityHost());
    record(result);
    return result;
}

void Reachability::setProbeTimeout(double seconds) {
    probeTimeout_ = seconds > 0 ? seconds : 1.0;
}

namespace {

void notifyChange(Reachability::Status status) {
    dispatchMain([status] {
        NotificationCenter::defaultCenter().post(
            kNetworkReachabilityChangedNotification,
            {{kReachabilityStatusKey, Reachability::statusName(status)}});
    });
}

}  // namespace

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
