#pragma once
// Why a request the user waits on did not succeed, for the screen to say so: no reply came (the
// network is down, the transfer failed, an HTTP status outside 200-299, or a body that is no readable
// JSON object, such as a Wi-Fi's sign-in page), or the server answered and refused (with its
// `message`, when it sent a text). Whether the network was down is the screen's question at the time
// it says so (common/failure_text.h).

#include <functional>
#include <string>

class ServiceReply;

struct RequestFailure {
    enum class Kind { NoReply, Refused };
    Kind kind = Kind::NoReply;
    // The server's `message` of a refusal; empty when it sent none, or no text.
    std::string message;

    static RequestFailure noReply() { return {}; }
    static RequestFailure refusal(const ServiceReply& reply);

    bool isRefusal() const { return kind == Kind::Refused; }
};

// The failure block of an operation that tells its screen why it failed.
using BlockHandleFailure = std::function<void(const RequestFailure& failure)>;
