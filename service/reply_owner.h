#pragma once
// Whose a request's result is, said where the request is made. Every request on either request path
// (RequestManager's GET/POST/POSTMultipart, HttpService and DataService on it) names one, and the
// guard of its end (RequestManager::whileLoginLasts) applies that kind's rule to a reply or a failure
// that comes late: after a change of sign-in came between its sending and its end (a sign-out, a key
// the server refused, another sign-in), whatever it was sent under, signed out included. A reply or
// failure of the sign-in still signed in (the same login key) is handed on as it came, whatever the
// kind. A dropped end reaches no handler at all: no screen can say it or take it for a failure.
//
// The kind rules only the words of an end and what it writes into the account in front (its
// screens, its marks, its store). What an end owes its doer is not theirs: a refused reply's text
// kept by writer for its next bar, a draft settled, a check kept owed. A request that owes its doer
// something is given an EndSettlement with its handlers, and the request path runs it at the end
// whoever is signed in, a dropped end included (everyone's list asked again settles at its last
// end), before the handlers that follow the kind. A settlement keeps by its doer's identity only
// (the writer and the item it was taken with when sent), and says and shows nothing.
//
// An end handed on to its doer's handlers may start a follow-up request (a thanks accepted sends the
// like it implies): one that is not everyone's list goes out only while that doer is signed in. Its
// doer signed out, or another account signed in, it is not sent at all; its handlers are let go
// unrun, as a dropped end's are, so no mark of it is stored for nobody or for another account.

#include <optional>
#include <string>
#include <vector>

#include "platform/net/http_client.h"
#include "platform/net/url.h"

enum class ReplyOwner {
    // The sign-in's own data (its messages, circles, followed crops, wallet, profile, a payment's
    // order and check): the next account has no part in it. A late reply or failure is dropped.
    signIn,
    // Everyone's list or page (the feeds, a question and its answers, comments, crop classes and
    // crops, pesticides, articles, advertisements): what the server holds is the same for all, but a
    // reply asked with a login key carries that viewer's marks. A late one that carried the key is
    // asked again under the sign-in now (with its key, or without one when signed out), and that end
    // goes to the same handlers; one that carried no key is handed on while nobody is signed in (it
    // is a signed-out viewer's page, as a request asked again would be) and asked again with the key
    // while someone is (its rows would replace the account's with a signed-out viewer's marks).
    everyone,
    // An act the server did, or refused, for the one who asked (a payment, a withdrawal, a delete, a
    // moderation, a comment, a code): what it did stays done. Its end is handed on while its doer, or
    // nobody, is signed in, so that its words reach the one who did it; while another account is
    // signed in it is dropped: none of it is written into that account's screens or store.
    doer,
    // An act that leaves a mark of its doer on what the signed-in account sees (a follow, a collect,
    // a like, a vote, a want-to-know, a followed crop): its end is handed on only while its doer is
    // signed in (the same login, or the same account signed in again), so that no mark of it is
    // written for another account or for a signed-out viewer.
    doersMark,
    // An act that settles its writer's draft (a question's or an article's own post, the pictures
    // uploaded for one): handed on whoever is signed in, since only its answer tells whether the
    // draft was sent; its handlers answer to the draft's writer themselves (isSignedInAs(writer)).
    draft,
};

// What a request's end owes its doer, run at its end whoever is signed in (above): the reply as it
// came, or the failure. Either may be empty.
struct EndSettlement {
    platform::HttpSuccess onReply;
    platform::HttpFailure onFailure;
    explicit operator bool() const { return onReply || onFailure; }
};

// A request as it went out, so that the guard can ask it again under another login key.
struct SentRequest {
    // getThatActs: a GET that changes something on the server; it goes out once, as every POST does
    // (platform::HttpClient). A plain get only reads and may be sent again.
    enum class Method { get, getThatActs, postForm, postMultipart };
    Method method = Method::get;
    std::string url;
    platform::Parameters params;
    std::vector<platform::FilePart> files;

    // How a GET of `owner` goes: an act's kinds (doer, doersMark, draft) as getThatActs, whichever
    // call sends it, so that no copy of an act is ever sent again; the others as a read.
    static Method getOf(ReplyOwner owner) {
        const bool acts =
            owner == ReplyOwner::doer || owner == ReplyOwner::doersMark || owner == ReplyOwner::draft;
        return acts ? Method::getThatActs : Method::get;
    }

    // Whether it carries a login key (a parameter or a query item "key" with a value).
    bool carriesLoginKey() const;
    // The same request under `key`: the login key parameter (in the parameters or in the address's
    // query) takes the new key, or is left out when `key` is empty (signed out). A request that went
    // without a key gets it as a parameter.
    SentRequest underKey(const std::optional<std::string>& key) const;
    // Sends it on `client` with these handlers; the handle stops or cancels it.
    std::shared_ptr<platform::HttpRequestHandle> send(platform::HttpClient& client, platform::HttpSuccess ok,
                                                      platform::HttpFailure fail) const;
};
