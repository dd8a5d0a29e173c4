#pragma once
// Small reply and failure handlers that many operations share: complete with the result of a
// success test, or with NO on a transport failure.

#include <functional>

#include "platform/foundation/error.h"
#include "service/service_reply.h"

namespace replyblocks {

using Flag = std::function<void(bool)>;

// Which test of `code` an operation makes.
enum class CodeTest { text, number };

inline bool passes(const ServiceReply& reply, CodeTest test) {
    return test == CodeTest::text ? reply.codeIsText200() : reply.codeIsNumber200();
}

// On a reply: the block gets the test's result.
inline auto flagOf(CodeTest test, Flag block) {
    return [test, block = std::move(block)](const ServiceReply& reply) {
        if (block) block(passes(reply, test));
    };
}
// On a reply: the block gets YES only when the test passes; otherwise it is not called.
inline auto yesIf(CodeTest test, Flag block) {
    return [test, block = std::move(block)](const ServiceReply& reply) {
        if (block && passes(reply, test)) block(true);
    };
}
// On a transport failure: the block gets NO.
inline auto noOnFailure(Flag block) {
    return [block = std::move(block)](const platform::Error&) {
        if (block) block(false);
    };
}

}  // namespace replyblocks
