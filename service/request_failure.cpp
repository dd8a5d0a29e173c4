#include "service/request_failure.h"

#include "service/service_reply.h"

RequestFailure RequestFailure::refusal(const ServiceReply& reply) {
    RequestFailure failure;
    failure.kind = Kind::Refused;
    // Only a text is a message: a number, an object or null says nothing the user can read.
    if (const auto* message = reply.member("message"); message && message->is_string())
        failure.message = message->get<std::string>();
    return failure;
}
