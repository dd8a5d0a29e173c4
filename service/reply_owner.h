#pragma once
// Whose a request's result is, said where the request is made. Every request on either request path
// (RequestManager's GET/POST/POSTMultipart, HttpService and DataService on it) names one, and the
// guard of its reply (RequestManager::whileLoginLasts) applies that kind's rule to a reply that comes
// after the sign-in it was sent under has ended (signed out, or signed in anew). A reply of the
// sign-in still signed in, or of a request sent signed out, is handed on as it came, whatever the kind.

#include <string>
#include <vector>

#include "platform/net/http_client.h"
#include "platform/net/url.h"

enum class ReplyOwner {
    // The sign-in's own data (its messages, circles, followed crops, wallet, profile, a payment's
    // check): the next account has no part in it. A late reply is dropped: it reaches only the
    // failure handler, with RequestManager::kLoginEndedErrorDomain, which no screen says.
    signIn,
    // Everyone's list or page (the feeds, a question and its answers, crop classes and crops,
    // pesticides, articles, advertisements): what the server holds is the same for all, but a reply
    // asked with a login key carries that viewer's marks. A late reply to a request that carried the
    // key is not shown: the same request is asked again under the sign-in now (with its key, or
    // without one when signed out), and that reply goes to the same handlers; one that carried no key
    // is shown as it came. No failure is said for the late one.
    everyone,
    // An act the server did for the one who asked (a payment, a post, a follow, a vote, a delete): it
    // stays done whoever is signed in by the answer. A late reply goes to the reply handler as the
    // server gave it, never as a failure: its doer's text is not kept to send again, a deleted row
    // goes from everyone's lists. What the act leaves as the signed-in account's own state (a
    // followed crop stored in the home grid, the wallet's password or binding flag) is kept only
    // while the doer is signed in: the sender takes the doer (RequestManager::doer())
    // when it asks and checks it (isSignedInAs) when the answer comes.
    doer,
};

// A request as it went out, so that the guard can ask it again under another login key.
struct SentRequest {
    enum class Method { get, postForm, postMultipart };
    Method method = Method::get;
    std::string url;
    platform::Parameters params;
    std::vector<platform::FilePart> files;

    // Whether it carries a login key (a parameter or a query item "key" with a value).
    bool carriesLoginKey() const;
    // The same request under `key`: the login key parameter (in the parameters or in the address's
    // query) takes the new key, or is left out when `key` is empty (signed out).
    SentRequest underKey(const std::optional<std::string>& key) const;
    // Sends it on `client` with these handlers.
    void send(platform::HttpClient& client, platform::HttpSuccess ok, platform::HttpFailure fail) const;
};
