/*
 * Turns a transport error or a parsed reply into the RequestFailure a screen words. For a reply,
 * refusalIn asks replyRefuses first and only then builds the refusal, whose reason replyMessage
 * finds and shownReason cuts.
 */
#include "service/request_failure.h"

#include "platform/foundation/text.h"
#include "platform/net/http_client.h"
#include "service/service_reply.h"

// The kind stays NoReply and the message empty, as both default; only wentOut is read from the
// error.
RequestFailure RequestFailure::ofError(const platform::Error& error) {
    RequestFailure failure;
    failure.wentOut = !platform::requestNeverSent(error);
    return failure;
}

RequestFailure RequestFailure::refusal(const ServiceReply& reply) {
    return refusal(reply.object());
}

RequestFailure RequestFailure::refusal(const platform::Json* reply) {
    RequestFailure failure;
    failure.kind = Kind::Refused;
    if (const std::string* message = replyMessage(reply)) failure.message = shownReason(*message);
    return failure;
}

const std::string* replyMessage(const platform::Json* reply) {
    // A `message` that is no text does not end the search: {"message": 5, "messge": "x"} gives
    // "x". The pointer returned is into `reply` and must not outlive it.
    for (const char* key : {"message", "messge"})
        if (const auto* message = platform::member(reply, key); message && message->is_string())
            return &message->get_ref<const std::string&>();
    return nullptr;
}

std::string shownReason(std::string_view reason) {
    return platform::shownPart(reason, kMaxShownReasonUnits);
}

bool replyRefuses(const platform::Json& reply) {
    const platform::Json* code = platform::member(reply, "code");
    return reply.is_object() && code && platform::storedText(code) != "200";
}

std::optional<RequestFailure> refusalIn(const platform::Json& reply) {
    if (!replyRefuses(reply)) return std::nullopt;
    return RequestFailure::refusal(&reply);
}
