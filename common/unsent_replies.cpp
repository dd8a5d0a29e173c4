#include "common/unsent_replies.h"

UnsentReplies& UnsentReplies::shared() {
    static UnsentReplies replies;
    return replies;
}

UnsentReplies::Key UnsentReplies::keyOf(To to, const Text& writerID, const Text& itemID) {
    return {to, writerID.value_or(""), itemID.value_or("")};
}

void UnsentReplies::keep(To to, const Text& writerID, const Text& itemID, Reply reply) {
    kept_[keyOf(to, writerID, itemID)].push_back(std::move(reply));
}

std::optional<UnsentReplies::Reply> UnsentReplies::take(To to, const Text& writerID, const Text& itemID) {
    const auto it = kept_.find(keyOf(to, writerID, itemID));
    if (it == kept_.end()) return std::nullopt;
    Reply reply = std::move(it->second.front());
    it->second.pop_front();
    if (it->second.empty()) kept_.erase(it);
    return reply;
}
