#include "common/unsent_replies.h"

#include <algorithm>

UnsentReplies& UnsentReplies::shared() {
    static UnsentReplies replies;
    return replies;
}

UnsentReplies::Key UnsentReplies::keyOf(To to, const std::string& writer, const Text& itemID) {
    return {to, writer, itemID.value_or("")};
}

void UnsentReplies::keep(To to, const std::string& writer, const Text& itemID, Send send, Reply reply) {
    if (writer.empty()) return;
    kept_[keyOf(to, writer, itemID)].push_back({send, std::move(reply)});
}

std::optional<UnsentReplies::Reply> UnsentReplies::take(To to, const std::string& writer,
                                                        const Text& itemID) {
    if (writer.empty()) return std::nullopt;
    const auto it = kept_.find(keyOf(to, writer, itemID));
    if (it == kept_.end()) return std::nullopt;
    Reply reply = std::move(it->second.front().reply);
    it->second.erase(it->second.begin());
    if (it->second.empty()) kept_.erase(it);
    return reply;
}

std::optional<UnsentReplies::Reply> UnsentReplies::takeSent(Send send, const std::string& writer) {
    if (writer.empty()) return std::nullopt;
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
        if (std::get<1>(it->first) != writer) continue;
        auto& list = it->second;
        const auto own =
            std::find_if(list.begin(), list.end(), [send](const Kept& k) { return k.send == send; });
        if (own == list.end()) continue;
        Reply reply = std::move(own->reply);
        list.erase(own);
        if (list.empty()) kept_.erase(it);
        return reply;
    }
    return std::nullopt;
}
