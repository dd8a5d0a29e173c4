#pragma once
// Why a request the user waits on did not succeed, for the screen to say so: no reply came (the
// network is down, the transfer failed, an HTTP status outside 200-299, or a body that is no readable
// JSON object, such as a Wi-Fi's sign-in page), or the server answered and refused (with its
// `message`, when it sent a text). Whether the network was down is the screen's question at the time
// it says so (common/failure_text.h).

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/error.h"
#include "platform/foundation/json.h"

class ServiceReply;

struct RequestFailure {
    enum class Kind { NoReply, Refused };
    Kind kind = Kind::NoReply;
    // The server's reason for a refusal (`message`, or `messge` as some handlers spell it), cut to
    // what a screen shows (shownReason); empty when it sent none, or no text.
    std::string message;
    // No reply came to a request that went out (a timeout, a connection cut, an HTTP error status):
    // the server may have acted on it. False for one that never left (offline, no connection) and
    // for a refusal. A post that ends so is said as not known, never as failed.
    bool wentOut = false;

    static RequestFailure noReply() { return {}; }
    // The failure of a request that got no reply, from its transport error.
    static RequestFailure ofError(const platform::Error& error);
    static RequestFailure refusal(const ServiceReply& reply);
    // A refusal with the reason the reply object gives, if any.
    static RequestFailure refusal(const platform::Json* reply);

    bool isRefusal() const { return kind == Kind::Refused; }
};

// The most of a server's reason a screen shows, in UTF-16 units. A reason comes from outside: laid out
// whole, a long one would hold the main thread and its memory for as long as it is long.
inline constexpr size_t kMaxShownReasonUnits = 120;
// A server's reason as a screen shows it (platform::shownPart): at most kMaxShownReasonUnits UTF-16
// units of whole characters, and "…" after a reason that was cut; none when what would show is only
// white space and line ends, so the screen says its own word. Every reason read from a reply goes
// through it.
std::string shownReason(std::string_view reason);

// The text a reply says in words, as the server sent it: `message` on some handlers, `messge` on
// others (the login and registration ones). Only a text counts: a number, an object or null says
// nothing the user can read. Null when there is none.
const std::string* replyMessage(const platform::Json* reply);

// Whether the server refused what a reply answers: the reply is a JSON object that carries a `code`
// which, as text, is not "200" (the number 200 and the text "200" both pass). A reply without a
// `code` refuses nothing. Every reply that is read as a list or a record whatever its `code` (the
// list pages, the second request path's models, the encyclopedia's loaders, the registration
// records) is tested by this one rule: such a refusal is a failure, never an empty answer.
bool replyRefuses(const platform::Json& reply);
// The refusal of such a reply, with its reason; none for a reply that refuses nothing.
std::optional<RequestFailure> refusalIn(const platform::Json& reply);

// The failure block of an operation that tells its screen why it failed.
using BlockHandleFailure = std::function<void(const RequestFailure& failure)>;
