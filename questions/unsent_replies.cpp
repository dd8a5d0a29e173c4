/*
 * Queues replies per writer and question, first in, first out, in one process-wide map.
 */
#include "questions/unsent_replies.h"

UnsentReplies& UnsentReplies::shared() {
    static UnsentReplies replies;
    return replies;
}

UnsentReplies::Key UnsentReplies::keyOf(const Text& writerID, const Text& questionID) {
    // A missing ID and an empty one make the same key.
    return {writerID.value_or(""), questionID.value_or("")};
}

void UnsentReplies::keep(const Text& writerID, const Text& questionID, Reply reply) {
    kept_[keyOf(writerID, questionID)].push_back(std::move(reply));
}

std::optional<UnsentReplies::Reply> UnsentReplies::take(const Text& writerID, const Text& questionID) {
    const auto it = kept_.find(keyOf(writerID, questionID));
    if (it == kept_.end()) return std::nullopt;
    Reply reply = std::move(it->second.front());
    it->second.pop_front();
    // No empty queue stays in the map, so front() above always has a reply.
    if (it->second.empty()) kept_.erase(it);
    return reply;
}
