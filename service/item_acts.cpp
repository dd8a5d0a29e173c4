/*
 * Builds acts on an item, such as a like, a thanks or a delete, and carries them out on JSON
 * records. The factories fill an ItemAct through one helper; applyTo then matches the act to a
 * record and edits that record in place, returning true only when something changed. An act can
 * also be read back out of a notification's userInfo.
 */
#include "service/item_acts.h"

#include "platform/foundation/notification_center.h"
#include "platform/foundation/text.h"
#include "service/shown_value.h"

using platform::Json;

namespace {

// Sets the mark `key` of `record` to "1" or "0". A mark that is neither (one's own item, "-1") stays.
// True when it changed.
bool setMark(Json& record, const char* key, bool on) {
    const std::string now = platform::shownText(record, key);
    if (now != "0" && now != "1") return false;
    const char* next = on ? "1" : "0";
    // Reporting no change for a repeated turn is what keeps likeComment from stepping its count
    // twice.
    if (now == next) return false;
    record[key] = next;
    return true;
}

bool isRecordOf(const Json& record, const std::string& id) {
    // An empty id matches nothing, so an act made without an id changes no record.
    return record.is_object() && !id.empty() && platform::shownText(record, "ID") == id;
}

// A thanks is given once: a record that says so already keeps its thankers as they are.
bool addThanker(Json& record, const Json& thanker) {
    if (platform::shownText(record, "IsThank") == "1") return false;
    record["IsThank"] = "1";
    Json& list = record["ThankUser"];
    // A missing or non-list value is replaced by an empty list, so the push below has an array to
    // add to.
    if (!list.is_array()) list = Json::array();
    list.push_back(thanker);
    return true;
}

bool likeComment(Json& record, bool liked) {
    // The count moves only when the mark flips: liking a record marked "0" makes it "1" and steps
    // `zan` by 1, while a second like stops here, as does a mark of "-1".
    if (!setMark(record, "iszancai", liked)) return false;
    record["zan"] = shown::countTextStepped(platform::member(record, "zan"), liked ? 1 : -1);
    return true;
}

bool followPerson(Json& record, const std::string& personID, bool followed) {
    // The key is checked first because indexing a mutable record with an absent key would add it.
    if (!record.is_object() || !record.contains("user")) return false;
    Json& person = record["user"];
    // Only "-1" is protected here; other values are overwritten, whereas setMark accepts just "0"
    // and "1".
    if (!isRecordOf(person, personID) || platform::shownText(person, "IsConcemed") == "-1") return false;
    const char* next = followed ? "1" : "0";
    if (platform::shownText(person, "IsConcemed") == next) return false;
    person["IsConcemed"] = next;
    return true;
}

}  // namespace

namespace {

// An act of a kind on an item: the turn it gives a mark, or the flag it sets.
ItemAct actOn(ItemAct::Kind kind, std::string itemID, bool on = true, std::string flag = {}) {
    // Leaves `thanker` and `questionID` at their defaults; thank and answerDelete fill them
    // afterwards.
    ItemAct act;
    act.kind = kind;
    act.itemID = std::move(itemID);
    act.on = on;
    act.flag = std::move(flag);
    return act;
}

}  // namespace

ItemAct ItemAct::thank(std::string articleID, Json thanker) {
    ItemAct act = actOn(Kind::thank, std::move(articleID));
    act.thanker = std::move(thanker);
    return act;
}

ItemAct ItemAct::articleLike(std::string articleID, bool liked) {
    return actOn(Kind::articleLike, std::move(articleID), liked);
}

ItemAct ItemAct::commentLike(std::string commentID, bool liked) {
    return actOn(Kind::commentLike, std::move(commentID), liked);
}

ItemAct ItemAct::collect(std::string articleID, bool collected) {
    return actOn(Kind::collect, std::move(articleID), collected);
}

ItemAct ItemAct::follow(std::string personID, bool followed) {
    return actOn(Kind::follow, std::move(personID), followed);
}

ItemAct ItemAct::wantToKnow(std::string questionID, std::string flag) {
    // The new state travels as text in `flag`, while `on` is just true; pin and answerVote do the
    // same.
    return actOn(Kind::wantToKnow, std::move(questionID), true, std::move(flag));
}

ItemAct ItemAct::pin(std::string questionID, std::string flag) {
    return actOn(Kind::pin, std::move(questionID), true, std::move(flag));
}

ItemAct ItemAct::articleDelete(std::string articleID) {
    return actOn(Kind::articleDelete, std::move(articleID));
}

ItemAct ItemAct::questionDelete(std::string questionID) {
    return actOn(Kind::questionDelete, std::move(questionID));
}

ItemAct ItemAct::answerVote(std::string answerID, std::string vote) {
    return actOn(Kind::answerVote, std::move(answerID), true, std::move(vote));
}

ItemAct ItemAct::answerDelete(std::string answerID, std::string questionID) {
    ItemAct act = actOn(Kind::answerDelete, std::move(answerID), true);
    act.questionID = std::move(questionID);
    return act;
}

ItemAct ItemAct::mute(std::string personID, bool silenced) {
    return actOn(Kind::mute, std::move(personID), silenced);
}

ItemAct ItemAct::recommend(std::string personID, bool recommended) {
    return actOn(Kind::recommend, std::move(personID), recommended);
}

std::string ItemAct::inviteKey(const std::string& questionID, const std::string& expertID) {
    // Question "12" and expert "7" give "12/7"; if either is empty the key is empty, so no half
    // key is formed.
    return questionID.empty() || expertID.empty() ? std::string() : questionID + "/" + expertID;
}

bool ItemAct::applyTo(Json& record, Record of) const {
    if (!record.is_object()) return false;
    // A person is followed wherever a record names them as its author.
    if (kind == Kind::follow) return followPerson(record, itemID, on);
    if (!isRecordOf(record, itemID)) return false;
    // Comments leave here because both kinds of like use `iszancai`: a like of article 12 must not
    // mark a comment whose ID is also 12.
    if (of == Record::comment) return kind == Kind::commentLike && likeComment(record, on);
    switch (kind) {
        case Kind::thank:
            return addThanker(record, thanker);
        case Kind::articleLike:
            return setMark(record, "iszancai", on);
        case Kind::collect:
            return setMark(record, "isanswer", on);
        // Deletes, votes, pins and the like edit no record here, nor does a comment like applied
        // to a record that is not a comment.
        default:
            return false;
    }
}

std::optional<ItemAct> ItemAct::from(const platform::Notification& note) {
    const auto found = note.userInfo.find(kActKey);
    if (found == note.userInfo.end()) return std::nullopt;
    const auto act = found->second.object<ItemAct>();
    if (!act) return std::nullopt;
    // Returns a copy, so the caller's act does not depend on the notification staying alive.
    return *act;
}
