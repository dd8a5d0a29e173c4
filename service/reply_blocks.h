#pragma once
// Small reply and failure handlers that many operations share: complete with the result of a
// success test, or with NO on a transport failure.

#include <functional>
#include <memory>

#include "platform/foundation/error.h"
#include "service/request_failure.h"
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

// Operations that tell their screen why they failed: YES on a reply that passes the test; a refusal
// goes to `failed` with the server's message, or, when the caller gave no `failed`, to the flag
// block as NO.
inline auto flagOrRefusal(CodeTest test, Flag block, BlockHandleFailure failed) {
    return [test, block = std::move(block), failed = std::move(failed)](const ServiceReply& reply) {
        if (passes(reply, test)) {
            if (block) block(true);
        } else if (failed) {
            failed(RequestFailure::refusal(reply));
        } else if (block) {
            block(false);
        }
    };
}
// Operations that read what a reply carries: a reply that passes the test (by default a text code
// "200") goes to `read`; any other is a refusal for `failed` (dropped when the caller gave none).
template <class Read>
auto readOrRefusal(Read read, BlockHandleFailure failed, CodeTest test = CodeTest::text) {
    return [read = std::move(read), failed = std::move(failed), test](const ServiceReply& reply) {
        if (!passes(reply, test)) {
            if (failed) failed(RequestFailure::refusal(reply));
            return;
        }
        read(reply);
    };
}
// Operations whose replies are read whatever their `code`: a reply that refuses (replyRefuses: a
// `code` other than "200") is a refusal for `failed` (dropped when the caller gave none); any other,
// a `code` absent included, goes to `read`.
template <class Read>
auto readUnlessRefused(Read read, BlockHandleFailure failed) {
    return [read = std::move(read), failed = std::move(failed)](const ServiceReply& reply) {
        if (reply.object() && replyRefuses(*reply.object())) {
            if (failed) failed(RequestFailure::refusal(reply));
            return;
        }
        read(reply);
    };
}
// On a transport failure: `failed` learns that no reply came; empty when `failed` is, so the
// failure is dropped as before.
inline std::function<void(const platform::Error&)> noReplyTo(BlockHandleFailure failed) {
    if (!failed) return {};
    return [failed = std::move(failed)](const platform::Error& error) {
        failed(RequestFailure::ofError(error));
    };
}

}  // namespace replyblocks
