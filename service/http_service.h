#pragma once
// The second, smaller way to the API server: a network check, and a GET or POST whose reply arrives
// decoded from JSON. No state; replies come back on the main thread. Offline nothing is sent and
// both blocks run at once, before the call returns: the success block with nothing, then the
// failure block with nothing (callers that reload in one and show an error in the other do both).
// Every request names whose its result is (ReplyOwner); a reply or failure that comes after a change
// of sign-in follows that kind's rule, as on the service's own request path
// (RequestManager::whileLoginLasts): handed on, asked again under the login now, or dropped (neither
// block runs). A request may be made from any thread: the network check runs there, and the request
// leaves from the main thread, where the login key it goes under is read.

#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/error.h"
#include "platform/foundation/json.h"
#include "platform/net/url.h"
#include "service/reply_owner.h"

class HttpService {
  public:
    using Success = std::function<void(const std::optional<platform::Json>& responseObject)>;
    using Failure = std::function<void(const std::optional<platform::Error>& error)>;

    // Error domain of a reply that is not JSON.
    static constexpr const char* kDecodingErrorDomain = "HttpServiceDecodingErrorDomain";

    // Whether the network can reach the reachability host: any state but "not reachable". The
    // first call before the monitor has a state probes it on the calling thread.
    static bool checkNetworkStatus();

    // GET with `params` as the query (after "?", or after "&" when the address has a query).
    static void getRequest_params_success_failure(ReplyOwner owner, const std::string& url,
                                                  const platform::Parameters& params, Success success,
                                                  Failure failure);
    // POST with `params` as form fields.
    static void postRequest_params_success_failure(ReplyOwner owner, const std::string& url,
                                                   const platform::Parameters& params, Success success,
                                                   Failure failure);
};
