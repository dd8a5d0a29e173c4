#include "service/http_service.h"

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

// The handlers of a request sent now: a reply that comes after the login it was sent under ended
// is no reply of the next one (RequestManager::whileLoginLasts).
std::pair<platform::HttpSuccess, platform::HttpFailure> handlers(HttpService::Success success,
                                                                 HttpService::Failure failure) {
    auto failed = failureOf(failure);
    return {RequestManager::shareWithMessagesManager()->whileLoginLasts(
                decodingReply(std::move(success), std::move(failure)), failed),
            failed};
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

void HttpService::getRequest_params_success_failure(const std::string& url,
                                                    const platform::Parameters& params, Success success,
                                                    Failure failure) {
    if (answeredOffline(success, failure)) return;
    auto [reply, failed] = handlers(std::move(success), std::move(failure));
    platform::HttpClient::shared().get(url, params, std::move(reply), std::move(failed));
}

void HttpService::postRequest_params_success_failure(const std::string& url,
                                                     const platform::Parameters& params, Success success,
                                                     Failure failure) {
    if (answeredOffline(success, failure)) return;
    auto [reply, failed] = handlers(std::move(success), std::move(failure));
    platform::HttpClient::shared().postForm(url, params, std::move(reply), std::move(failed));
}
