// The request path every operation of RequestManager goes through: URLs, sending, guarding.

#include <cassert>

#include "platform/foundation/lasting.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/net/url.h"
#include "service/request_manager.h"
#include "service/sign_in_change.h"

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

RequestManager::SentUnder RequestManager::sentUnder(ReplyOwner owner) const {
    SentUnder sent{uid_, signInChangeCount(), {}};
    if (owner == ReplyOwner::doer || owner == ReplyOwner::doersMark) sent.doer = doer();
    return sent;
}

bool RequestManager::isLate(const SentUnder& sent) const {
    // A request sent under a key is of that login while the key is the one signed in (the same key
    // given again counts as the same login). One sent signed out is late once any change of sign-in
    // came since, even when nobody is signed in again by its end.
    return sent.key ? uid_ != sent.key : signInChangeCount() != sent.changes;
}

RequestManager::EndOfRequest RequestManager::endOf(ReplyOwner owner, const SentUnder& sent,
                                                   const SentRequest& request) const {
    if (!isLate(sent)) return EndOfRequest::handOn;
    switch (owner) {
        case ReplyOwner::signIn:
            return EndOfRequest::drop;
        case ReplyOwner::everyone:
            return request.carriesLoginKey() || uid_ ? EndOfRequest::askAgain : EndOfRequest::handOn;
        case ReplyOwner::doer:
            return !uid_ || isSignedInAs(sent.doer) ? EndOfRequest::handOn : EndOfRequest::drop;
        case ReplyOwner::doersMark:
            return isSignedInAs(sent.doer) ? EndOfRequest::handOn : EndOfRequest::drop;
        case ReplyOwner::draft:
            return EndOfRequest::handOn;
    }
    return EndOfRequest::drop;
}

bool RequestManager::mayStartNow(ReplyOwner owner) const {
    // Everyone's list goes out under the login now: it is the same for all, and the viewer's marks
    // it carries are those of whoever is signed in when it comes.
    if (actsEnding_.empty() || owner == ReplyOwner::everyone) return true;
    const ActEnding& act = actsEnding_.back();
    return isSignedInAs(act.doer) || uid_ != act.keyAtEnd;
}

RequestManager::GuardedEnds RequestManager::whileLoginLasts(ReplyOwner owner, const SentRequest& request,
                                                            platform::HttpSuccess onReply,
                                                            platform::HttpFailure onFailure,
                                                            std::function<void()> onDropped,
                                                            EndSettlement settle) const {
    // The reply and the failure share one rule: whichever ends the request, the sign-in it came to
    // decides (reply_owner.h). Only everyone's lists are asked again: no other kind keeps a copy of
    // its request (a picture's bytes among them) until its end. What the end owes its doer is
    // settled first, whatever the rule decides.
    struct Ends {
        ReplyOwner owner;
        SentRequest request;
        SentUnder sent;
        platform::HttpSuccess onReply;
        platform::HttpFailure onFailure;
        std::function<void()> onDropped;
        EndSettlement settle;
        // The busy states of the act this request goes on with (platform::Lasting::carryOn): held
        // until this request has ended, and carried on by what its handlers start.
        std::shared_ptr<platform::Lasting> carried;
    };
    auto ends = std::make_shared<const Ends>(Ends{
        owner, owner == ReplyOwner::everyone ? request : SentRequest{}, sentUnder(owner), std::move(onReply),
        std::move(onFailure), std::move(onDropped), std::move(settle), platform::Lasting::carryOn()});
    // Hands the end on, asks again, or drops it; `handOn` is the end as it came, `settleIt` what it
    // owes its doer. The act's busy states it carries go on with what the end starts (a follow-up, the
    // same list asked again) and let go of this request once the end is decided.
    auto decide = [weak = weak_from_this(), ends](const std::function<void()>& settleIt,
                                                  const std::function<void()>& handOn) {
        struct Ended {
            const std::shared_ptr<platform::Lasting>& carried;
            ~Ended() {
                if (carried) carried->release();
            }
        } ended{ends->carried};
        platform::Lasting::Carrying carrying(ends->carried);
        auto self = weak.lock();
        if (!self) {
            settleIt();
            return handOn();
        }
        const EndOfRequest end = self->endOf(ends->owner, ends->sent, ends->request);
        if (end != EndOfRequest::askAgain) settleIt();
        switch (end) {
            case EndOfRequest::handOn: {
                // An act's handlers run as its doer's: what they start is its follow-up.
                const bool act = (ends->owner == ReplyOwner::doer || ends->owner == ReplyOwner::doersMark) &&
                                 ends->sent.key;
                if (!act) return handOn();
                self->actsEnding_.push_back({ends->sent.doer, self->uid_});
                struct Pop {
                    std::vector<ActEnding>& acts;
                    ~Pop() { acts.pop_back(); }
                } pop{self->actsEnding_};
                return handOn();
            }
            case EndOfRequest::drop:
                if (ends->onDropped) ends->onDropped();
                return;
            case EndOfRequest::askAgain: {
                // Under the login now, through this guard again, so that its end is the list as the
                // viewer now sees it.
                const SentRequest again = ends->request.underKey(self->uid_);
                auto guarded = self->whileLoginLasts(ends->owner, again, ends->onReply, ends->onFailure,
                                                     ends->onDropped, ends->settle);
                again.send(self->requestManager(), std::move(guarded.onReply), std::move(guarded.onFailure));
                return;
            }
        }
    };
    return {[decide, ends](const platform::HttpResponse& response) {
                decide(
                    [&] {
                        if (ends->settle.onReply) ends->settle.onReply(response);
                    },
                    [&] {
                        if (ends->onReply) ends->onReply(response);
                    });
            },
            [decide, ends](const platform::Error& error) {
                decide(
                    [&] {
                        if (ends->settle.onFailure) ends->settle.onFailure(error);
                    },
                    [&] {
                        if (ends->onFailure) ends->onFailure(error);
                    });
            }};
}

RequestManager::Settlement RequestManager::Settlement::byFlag(bool textCode, BlockHandleIsSuccess owed) {
    if (!owed) return {};
    return {[textCode, owed](const ServiceReply& reply) {
                owed(textCode ? reply.codeIsText200() : reply.codeIsNumber200());
            },
            [owed](const platform::Error&) { owed(false); }};
}

std::shared_ptr<platform::HttpRequestHandle> RequestManager::send(ReplyOwner owner, SentRequest request,
                                                                  ReplyHandler onReply,
                                                                  FailureHandler onFailure,
                                                                  Settlement settle) {
    assertOnMainThread();
    // A follow-up of an act whose doer is gone is not sent: its handlers go unrun.
    if (!mayStartNow(owner)) return nullptr;
    // The count goes down after the handler ran, so that a request the handler sends keeps it above
    // 0. A reply asked again (ReplyOwner::everyone) keeps it up until its own end; a dropped one
    // takes it down without a handler.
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
    // What the end owes its doer, read as the handlers read it.
    EndSettlement owed;
    if (settle.onReply || settle.onFailure) {
        const FailureHandler settleFailure = guarded(std::move(settle.onFailure));
        owed.onFailure = settleFailure;
        owed.onReply = [settleFailure, settleReply = guarded(std::move(settle.onReply))](
                           const platform::HttpResponse& response) {
            if (ServiceReply read(response.body); read.object())
                settleReply(read);
            else
                settleFailure(unreadableReply());
        };
    }
    auto ends = whileLoginLasts(
        owner, request, std::move(read), std::move(failed), [inFlight] { --*inFlight; }, std::move(owed));
    return request.send(requestManager(), std::move(ends.onReply), std::move(ends.onFailure));
}

void RequestManager::GET(ReplyOwner owner, const std::string& url, const platform::Parameters& params,
                         ReplyHandler onReply, FailureHandler onFailure, Settlement settle) {
    send(owner, {SentRequest::getOf(owner), url, params, {}}, std::move(onReply), std::move(onFailure),
         std::move(settle));
}

void RequestManager::GETThatActs(ReplyOwner owner, const std::string& url, const platform::Parameters& params,
                                 ReplyHandler onReply, FailureHandler onFailure, Settlement settle) {
    send(owner, {SentRequest::Method::getThatActs, url, params, {}}, std::move(onReply), std::move(onFailure),
         std::move(settle));
}

void RequestManager::POST(ReplyOwner owner, const std::string& url, const platform::Parameters& form,
                          ReplyHandler onReply, FailureHandler onFailure, Settlement settle) {
    send(owner, {SentRequest::Method::postForm, url, form, {}}, std::move(onReply), std::move(onFailure),
         std::move(settle));
}

std::shared_ptr<platform::HttpRequestHandle> RequestManager::POSTMultipart(
    ReplyOwner owner, const std::string& url, const platform::Parameters& fields,
    const std::vector<platform::FilePart>& files, ReplyHandler onReply, FailureHandler onFailure,
    Settlement settle) {
    return send(owner, {SentRequest::Method::postMultipart, url, fields, files}, std::move(onReply),
                std::move(onFailure), std::move(settle));
}
