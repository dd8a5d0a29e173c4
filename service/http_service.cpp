#include "service/http_service.h"

#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/http_client.h"
#include "platform/net/reachability.h"
#include "service/request_manager.h"

namespace {

// Success with the decoded reply, or failure when the body is not JSON.
platform::HttpSuccess decodingReply(HttpService::Success success, HttpService::Failure failure) {
    return [success = std::move(success),
            failure = std::move(failure)](const platform::HttpResponse& response) {
        auto decoded = platform::parseJson(response.body);
        if (!decoded) {
            if (failure)
                failure(platform::Error(HttpService::kDecodingErrorDomain, 3840, "The reply is not JSON."));
            return;
        }
        if (success) success(decoded);
    };
}

platform::HttpFailure failureOf(HttpService::Failure failure) {
    return [failure = std::move(failure)](const platform::Error& error) {
        if (failure) failure(error);
    };
}

// Sends a request from the main thread (the login key and the guard's state live there), its ends
// guarded by its kind (RequestManager::whileLoginLasts): a reply or failure that comes after a change
// of sign-in is no end of the next sign-in's request.
void sendGuarded(ReplyOwner owner, const SentRequest& request, HttpService::Success success,
                 HttpService::Failure failure) {
    if (!platform::RunLoop::main().isMainThread()) {
        platform::dispatchMain([owner, request, success = std::move(success), failure = std::move(failure)] {
            sendGuarded(owner, request, success, failure);
        });
        return;
    }
    auto manager = RequestManager::shareWithMessagesManager();
    // A follow-up of an act whose doer is gone is not sent: its blocks go unrun.
    if (!manager->mayStartNow(owner)) return;
    auto ends = manager->whileLoginLasts(owner, request, decodingReply(std::move(success), failure),
                                         failureOf(failure));
    request.send(platform::HttpClient::shared(), std::move(ends.onReply), std::move(ends.onFailure));
}

// Offline: nothing is sent; both blocks run now, success first.
bool answeredOffline(const HttpService::Success& success, const HttpService::Failure& failure) {
    if (HttpService::checkNetworkStatus()) return false;
    if (success) success(std::nullopt);
    if (failure) failure(std::nullopt);
    return true;
}

}  // namespace

bool HttpService::checkNetworkStatus() {
    auto& reachability = platform::Reachability::shared();
    auto status = reachability.status();
    if (status == platform::Reachability::Status::Unknown) status = reachability.probe();
    return status != platform::Reachability::Status::NotReachable;
}

void HttpService::getRequest_params_success_failure(ReplyOwner owner, const std::string& url,
                                                    const platform::Parameters& params, Success success,
                                                    Failure failure) {
    if (answeredOffline(success, failure)) return;
    sendGuarded(owner, {SentRequest::getOf(owner), url, params, {}}, std::move(success), std::move(failure));
}

void HttpService::postRequest_params_success_failure(ReplyOwner owner, const std::string& url,
                                                     const platform::Parameters& params, Success success,
                                                     Failure failure) {
    if (answeredOffline(success, failure)) return;
    sendGuarded(owner, {SentRequest::Method::postForm, url, params, {}}, std::move(success),
                std::move(failure));
}
