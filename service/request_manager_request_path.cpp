// The request path every operation of RequestManager goes through: URLs, sending, guarding.

#include "platform/foundation/settings.h"
#include "platform/net/url.h"
#include "service/request_manager.h"

std::string RequestManager::apiURL(std::string_view path) const {
    auto& settings = platform::Settings::shared();
    if (!path.empty() && path.front() == '/') return settings.apiBaseAddress() + std::string(path);
    return settings.apiBaseAddressWithSlash() + std::string(path);
}

std::string RequestManager::apiURL(std::string_view pattern, std::initializer_list<URLValue> values) const {
    return apiURL(formatPath(pattern, values));
}

std::string RequestManager::formatPath(std::string_view pattern, std::initializer_list<URLValue> values) {
    std::string out;
    auto next = values.begin();
    size_t i = 0;
    while (i < pattern.size()) {
        if (pattern.compare(i, 2, "%@") == 0) {
            if (next != values.end()) {
                out += *next ? platform::url::encodeComponent(**next) : std::string("(null)");
                ++next;
            }
            i += 2;
        } else {
            out.push_back(pattern[i]);
            ++i;
        }
    }
    return out;
}

void RequestManager::addKey(platform::Parameters& params) const {
    if (uid_) params.emplace_back("key", *uid_);
}

RequestManager::ReplyHandler RequestManager::guarded(ReplyHandler onReply) const {
    return [weak = weak_from_this(), onReply = std::move(onReply)](const ServiceReply& reply) {
        if (weak.lock() && onReply) onReply(reply);
    };
}

RequestManager::FailureHandler RequestManager::guarded(FailureHandler onFailure) const {
    return [weak = weak_from_this(), onFailure = std::move(onFailure)](const platform::Error& error) {
        if (weak.lock() && onFailure) onFailure(error);
    };
}

void RequestManager::GET(const std::string& url, const platform::Parameters& params, ReplyHandler onReply,
                         FailureHandler onFailure) {
    requestManager().get(
        url, params,
        [reply = guarded(std::move(onReply))](const platform::HttpResponse& response) {
            reply(ServiceReply(response.body));
        },
        guarded(std::move(onFailure)));
}

void RequestManager::POST(const std::string& url, const platform::Parameters& form, ReplyHandler onReply,
                          FailureHandler onFailure) {
    requestManager().postForm(
        url, form,
        [reply = guarded(std::move(onReply))](const platform::HttpResponse& response) {
            reply(ServiceReply(response.body));
        },
        guarded(std::move(onFailure)));
}

void RequestManager::POSTMultipart(const std::string& url, const platform::Parameters& fields,
                                   const std::vector<platform::FilePart>& files, ReplyHandler onReply,
                                   FailureHandler onFailure) {
    requestManager().postMultipart(
        url, fields, files,
        [reply = guarded(std::move(onReply))](const platform::HttpResponse& response) {
            reply(ServiceReply(response.body));
        },
        guarded(std::move(onFailure)));
}
