/*
 * Works out from the server's reply the state a toggle left, in two stages. The record's flag is
 * tried first; when it is missing or holds an unexpected value, control falls through to a search
 * of the message for known words. If neither settles it, the result is empty, not a default state.
 */
#include "service/toggle_reply.h"

#include <string>

#include "platform/foundation/text.h"
#include "service/request_failure.h"
#include "service/service_reply.h"
#include "service/stored_text.h"

namespace togglereply {

namespace {

// The record's own flag, when the reply carries the record of the item toggled.
std::optional<std::string> recordFlag(const ServiceReply& reply, std::string_view itemID) {
    const platform::Json* datas = recordOfItemAsked(reply.datas(), itemID);
    if (!datas) return std::nullopt;
    const platform::Json* flag = platform::member(datas, "iszancai");
    if (!flag || flag->is_null()) return std::nullopt;
    // A number 1 and a text "1" both become "1", so the callers compare texts only.
    return storedText(flag);
}

std::string messageOf(const ServiceReply& reply) {
    const std::string* message = replyMessage(reply.object());
    return message ? *message : std::string();
}

bool says(const std::string& message, const char* word) {
    return message.find(word) != std::string::npos;
}

}  // namespace

std::optional<bool> likeLeft(const ServiceReply& reply, std::string_view likedID) {
    if (const auto flag = recordFlag(reply, likedID)) {
        if (*flag == "1") return true;
        if (*flag == "0") return false;
    }
    const std::string message = messageOf(reply);
    // Tested first because "取消点赞成功" also contains 赞 and would otherwise read as on.
    if (says(message, "取消")) return false;
    if (says(message, "赞")) return true;
    return std::nullopt;
}

std::optional<int> voteLeft(const ServiceReply& reply, std::string_view answerID) {
    if (const auto flag = recordFlag(reply, answerID)) {
        if (*flag == "0") return 0;
        if (*flag == "1") return 1;
        if (*flag == "2") return 2;
    }
    const std::string message = messageOf(reply);
    // A message such as "取消赞同" also contains 赞同, so this test has to come before the vote words.
    if (says(message, "取消")) return 0;
    if (says(message, "赞同")) return 1;
    if (says(message, "反对")) return 2;
    return std::nullopt;
}

}  // namespace togglereply
