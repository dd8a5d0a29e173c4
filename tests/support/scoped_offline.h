#pragma once
// The network down for the life of the object, as a user meets it: every request fails at once as
// unreachable and reachability says so. Both come back when it ends.

#include "platform/net/http_client.h"
#include "platform/net/reachability.h"

namespace testsupport {

class ScopedOffline {
  public:
    ScopedOffline() {
        platform::HttpClient::shared().setOffline(true);
        platform::Reachability::shared().forceStatus(platform::Reachability::Status::NotReachable);
    }
    ~ScopedOffline() {
        platform::HttpClient::shared().setOffline(false);
        platform::Reachability::shared().clearForcedStatus();
    }
    ScopedOffline(const ScopedOffline&) = delete;
    ScopedOffline& operator=(const ScopedOffline&) = delete;
};

}  // namespace testsupport
