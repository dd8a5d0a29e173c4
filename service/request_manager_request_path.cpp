// The request path every operation of RequestManager goes through: URLs, sending, guarding.

#include <cassert>

#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/net/url.h"
#include "service/request_manager.h"

namespace {

// A body that is no readable JSON object (a sign-in page of a Wi-Fi, a cut or damaged body) carries
// no answer: it fails as a request that got none does.
platform::Error unreadableReply() {
    return platform::Error(RequestManager::kUnreadableReplyErrorDomain, 1, "the reply is no JSON object");
}

// Whether the address written so far ends with the name of the key parameter ("?key=", "&key=").
bool endsWithKeyParameterName(const std::string& out) {
    const std::string name = std::string(RequestManager::kKeyParameter) + "=";
    if (out.size() <= name.size() || out.compare(out.size() - name.size(), name.size(), name) != 0)
        return false;
    const char before = out[out.size() - name.size() - 1];
    return before == '?' || before == '&';
}

// Takes "key=" back out of `out` with the one separator the parameter no longer needs, and returns
// where the pattern goes on: "a?x=1&key=%@" gives "a?x=1", "a?key=%@&x=1" gives "a?x=1", "a?key=%@"
// gives "a".
size_t leaveOutKeyParameter(std::string& out, std::string_view pattern, size_t rest) {
    out.resize(out.size() - std::char_traits<char>::length(RequestManager::kKeyParameter) - 1);
    const bool more = rest < pattern.size() && pattern[rest] == '&';
    if (out.back() == '&') {
        out.pop_back();
        return rest;
    }
    // The key was the first parameter: the next one takes its place after the "?".
    if (more) return rest + 1;
    out.pop_back();
    return rest;
}

}  // namespace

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
            i += 2;
            if (next == values.end()) continue;
            const URLValue& value = *next++;
            if (value)
                out += platform::url::encodeComponent(*value);
            else if (endsWithKeyParameterName(out))
                i = leaveOutKeyParameter(out, pattern, i);
            else
                out += "(null)";
        } else {
            out.push_back(pattern[i]);
            ++i;
        }
    }
    return out;
}

void RequestManager::assertOnMainThread() {
    // Every operation moves to the main thread before it sends (YZT_CONTINUE_ON_MAIN_THREAD); a send
    // from anywhere else is a fault of the caller.
    assert(platform::RunLoop::main().isMainThread() && "RequestManager sends only from the main thread");
}

void RequestManager::addKey(platform::Parameters& params) const {
    if (uid_) params.emplace_back(kKeyParameter, *uid_);
}

RequestManager::ReplyHandler RequestManager::guarded(ReplyHandler onReply) const {
    return [weak = weak_from_this(), onReply = std::move(onReply)](const ServiceReply& reply) {
        if (auto self = weak.lock()) {
            if (onReply) onReply(reply);
        }
    };
}

RequestManager::FailureHandler RequestManager::guarded(FailureHandler onFailure) const {
    return [weak = weak_from_this(), onFailure = std::move(onFailure)](const platform::Error& error) {
        if (auto self = weak.lock()) {
            if (onFailure) onFailure(error);
        }
    };
}

platform::HttpSuccess RequestManager::whileLoginLasts(ReplyOwner owner, const SentRequest& request,
                                                      platform::HttpSuccess onReply,
                                                      platform::HttpFailure onFailure) const {
    // A reply to a request sent while signed in comes from that login. When the login has ended
    // since (the key check or a sign-out dropped the key, or another sign-in replaced it), the
    // request's kind says what the reply still means (reply_owner.h).
    // Only everyone's lists are asked again: no other kind keeps a copy of its request (a picture's
    // bytes among them) until the reply.
    return [weak = weak_from_this(), owner, request = owner == ReplyOwner::everyone ? request : SentRequest{},
            sentUnder = uid_, onReply = std::move(onReply),
            onFailure = std::move(onFailure)](const platform::HttpResponse& response) {
        auto self = weak.lock();
        const bool ended = self && sentUnder && self->uid_ != sentUnder;
        if (!ended) {
            if (onReply) onReply(response);
            return;
        }
        switch (owner) {
            case ReplyOwner::signIn:
                if (onFailure)
                    onFailure(platform::Error(kLoginEndedErrorDomain, 1,
                                              "the login this request was sent under has ended"));
                return;
            case ReplyOwner::everyone: {
                // Without a key the reply holds no viewer's marks: it is everyone's as it came.
                if (!request.carriesLoginKey()) {
                    if (onReply) onReply(response);
                    return;
                }
                // Asked again under the login now, through this guard again, so that its reply is
                // the list as the viewer now sees it.
                const SentRequest again = request.underKey(self->uid_);
                again.send(self->requestManager(), self->whileLoginLasts(owner, again, onReply, onFailure),
                           onFailure);
                return;
            }
            case ReplyOwner::doer:
                if (onReply) onReply(response);
                return;
        }
    };
}

void RequestManager::send(ReplyOwner owner, SentRequest request, ReplyHandler onReply,
                          FailureHandler onFailure) {
    assertOnMainThread();
    // The count goes down after the handler ran, so that a request the handler sends keeps it above
    // 0. A reply asked again (ReplyOwner::everyone) keeps it up until its own reply.
    auto inFlight = inFlight_;
    ++*inFlight;
    const FailureHandler failure = guarded(std::move(onFailure));
    platform::HttpFailure failed = [inFlight, failure](const platform::Error& error) {
        failure(error);
        --*inFlight;
    };
    platform::HttpSuccess read =
        [inFlight, failure, reply = guarded(std::move(onReply))](const platform::HttpResponse& response) {
            if (ServiceReply read(response.body); read.object())
                reply(read);
            else
                failure(unreadableReply());
            --*inFlight;
        };
    auto ok = whileLoginLasts(owner, request, std::move(read), failed);
    request.send(requestManager(), std::move(ok), std::move(failed));
}

void RequestManager::GET(ReplyOwner owner, const std::string& url, const platform::Parameters& params,
                         ReplyHandler onReply, FailureHandler onFailure) {
    send(owner, {SentRequest::Method::get, url, params, {}}, std::move(onReply), std::move(onFailure));
}

void RequestManager::POST(ReplyOwner owner, const std::string& url, const platform::Parameters& form,
                          ReplyHandler onReply, FailureHandler onFailure) {
    send(owner, {SentRequest::Method::postForm, url, form, {}}, std::move(onReply), std::move(onFailure));
}

void RequestManager::POSTMultipart(ReplyOwner owner, const std::string& url,
                                   const platform::Parameters& fields,
                                   const std::vector<platform::FilePart>& files, ReplyHandler onReply,
                                   FailureHandler onFailure) {
    send(owner, {SentRequest::Method::postMultipart, url, fields, files}, std::move(onReply),
         std::move(onFailure));
}
