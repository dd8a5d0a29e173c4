/*
 * Holds refused reply texts in a map from kind, writer and item to a list, and mirrors that map to
 * a JSON file. keep, take, takeSent and clear first call load, then change the map, then call
 * save. A write that fails is handed to WritesAwaitingRoom with a callback into this object, so
 * the callback has to be withdrawn whenever the object or its list is no longer the one to write.
 */
#include "common/unsent_replies.h"

#include <algorithm>
#include <system_error>

#include "platform/foundation/app_folders.h"
#include "platform/foundation/console.h"
#include "platform/foundation/files.h"
#include "platform/foundation/json.h"
#include "platform/foundation/writes_awaiting_room.h"

using platform::Json;

namespace {

// Each kept reply a line of the file's list; its send number is the run's and does not outlive it.
const char* nameOf(UnsentReplies::To to) {
    // These words are the file's format: an entry whose word is changed here is skipped at the
    // next load. A new kind needs a case here and a place in the list of toNamed, or its replies
    // are written but not read back.
    switch (to) {
        case UnsentReplies::To::question:
            return "question";
        case UnsentReplies::To::article:
            return "article";
        case UnsentReplies::To::remark:
            return "remark";
        case UnsentReplies::To::reprint:
            return "reprint";
    }
    return "";
}

std::optional<UnsentReplies::To> toNamed(const std::string& name) {
    for (auto to : {UnsentReplies::To::question, UnsentReplies::To::article, UnsentReplies::To::remark,
                    UnsentReplies::To::reprint})
        if (name == nameOf(to)) return to;
    return std::nullopt;
}

std::string textMember(const Json& entry, const char* name) {
    // A missing member and one that is not a string both read as "". For the writer that drops the
    // entry; for the item it means no item, as in keyOf.
    const Json* value = platform::member(entry, name);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

}  // namespace

UnsentReplies::UnsentReplies(FileOf file) : file_(std::move(file)) {}

UnsentReplies::~UnsentReplies() {
    // The waiting write captures `this` and must not outlive it.
    platform::WritesAwaitingRoom::shared().drop(this);
}

UnsentReplies& UnsentReplies::shared() {
    static UnsentReplies replies([] { return platform::AppFolders::documents() / "UnsentReplies.json"; });
    return replies;
}

void UnsentReplies::load() {
    if (!file_) return;
    const uint64_t home = platform::AppFolders::generation();
    // The generation is compared on each call, so a moved app home causes a fresh read while
    // repeated calls for the same home cost nothing.
    if (loaded_ && loadedForHome_ == home) return;
    // Set before the read, so a missing or unreadable file counts as an empty list and is not
    // tried again for this home.
    loaded_ = true;
    loadedForHome_ = home;
    kept_.clear();
    // What another home's list waited to write is that home's, gone with it.
    platform::WritesAwaitingRoom::shared().drop(this);
    const auto bytes = platform::readFile(file_());
    if (!bytes) return;
    const auto list = platform::parseJson(*bytes);
    if (!list || !list->is_array()) return;
    for (const auto& entry : *list) {
        if (!entry.is_object()) continue;
        const auto to = toNamed(textMember(entry, "to"));
        const std::string writer = textMember(entry, "writer");
        if (!to || writer.empty()) continue;
        // Send 0 is no send of this run: only the writer's bar of the item takes it.
        kept_[{*to, writer, textMember(entry, "item")}].push_back(
            {0, {textMember(entry, "text"), textMember(entry, "toUserID"), textMember(entry, "toUserName")}});
    }
}

// The retry calls writeFile on the map as it stands at that moment, not on a copy, so later
// changes are included. A write that succeeds in the meantime cancels the wait.
void UnsentReplies::save() {
    // A list the disk has no room for waits in memory and is written at the first chance with room,
    // so a text taken back and sent is not given back again after a kill.
    if (writeFile())
        platform::WritesAwaitingRoom::shared().drop(this);
    else
        platform::WritesAwaitingRoom::shared().wait(this, [this] { return writeFile(); });
}

bool UnsentReplies::writeFile() const {
    // Memory-only use counts as written; otherwise save would queue a retry.
    if (!file_) return true;
    const auto file = file_();
    // An empty list is stored as no file at all. The error_code form keeps remove from throwing.
    if (kept_.empty()) {
        std::error_code error;
        std::filesystem::remove(file, error);
        return true;
    }
    // Replies of one key are written oldest first, and load appends them in that order, so take
    // still gives the oldest after a relaunch.
    Json list = Json::array();
    for (const auto& [key, replies] : kept_)
        for (const auto& k : replies)
            list.push_back({{"to", nameOf(std::get<0>(key))},
                            {"writer", std::get<1>(key)},
                            {"item", std::get<2>(key)},
                            {"text", k.reply.text},
                            {"toUserID", k.reply.toUserID},
                            {"toUserName", k.reply.toUserName}});
    // The writer's words: the app's alone to read.
    if (platform::writeJsonFile(file, list, 0600)) return true;
    platform::consoleLog("unsent replies: could not write " + file.string());
    return false;
}

UnsentReplies::Key UnsentReplies::keyOf(To to, const std::string& writer, const Text& itemID) {
    // An absent item and an empty one share a key, which the file could not tell apart either.
    return {to, writer, itemID.value_or("")};
}

void UnsentReplies::keep(To to, const std::string& writer, const Text& itemID, Send send, Reply reply) {
    if (writer.empty()) return;
    // Must come before the insertion: a first load clears the map and would throw the new reply
    // away.
    load();
    kept_[keyOf(to, writer, itemID)].push_back({send, std::move(reply)});
    save();
}

std::optional<UnsentReplies::Reply> UnsentReplies::take(To to, const std::string& writer,
                                                        const Text& itemID) {
    if (writer.empty()) return std::nullopt;
    load();
    const auto it = kept_.find(keyOf(to, writer, itemID));
    if (it == kept_.end()) return std::nullopt;
    Reply reply = std::move(it->second.front().reply);
    it->second.erase(it->second.begin());
    // Keys with empty lists are not left behind. take relies on this when it calls front(), and
    // writeFile when it takes an empty map to mean that nothing is kept.
    if (it->second.empty()) kept_.erase(it);
    save();
    return reply;
}

std::optional<UnsentReplies::Reply> UnsentReplies::takeSent(Send send, const std::string& writer) {
    if (writer.empty()) return std::nullopt;
    load();
    // A send number does not tell the kind or the item, so all of the writer's keys are searched.
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
        if (std::get<1>(it->first) != writer) continue;
        auto& list = it->second;
        // Replies read from the file carry 0 while newSend starts at 1, so a reply from an earlier
        // launch never matches a send of this one.
        const auto own =
            std::find_if(list.begin(), list.end(), [send](const Kept& k) { return k.send == send; });
        if (own == list.end()) continue;
        // Moved out first, since the erase below invalidates `own`.
        Reply reply = std::move(own->reply);
        list.erase(own);
        if (list.empty()) kept_.erase(it);
        save();
        return reply;
    }
    return std::nullopt;
}

void UnsentReplies::clear() {
    load();
    kept_.clear();
    save();
}

void UnsentReplies::forgetForNextLaunch() {
    // A killed process would lose its waiting write too. The file is left alone, and lastSend_
    // runs on, so numbers are not used twice.
    platform::WritesAwaitingRoom::shared().drop(this);
    kept_.clear();
    loaded_ = false;
}
