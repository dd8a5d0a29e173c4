/*
 * Turns server replies into rows of the answer list and keeps a row's vote and its two counts in
 * step. An answer and an advertisement fill the same fields with different things, so `type` has
 * to be read before the others are interpreted. For a vote, voteAfter works out the state a tap
 * should leave, and takeVote moves the record to the state the server left.
 */
#include "service/answer_model.h"

#include "platform/foundation/text.h"
#include "service/reply_field.h"
#include "service/row_text.h"
#include "service/shown_value.h"
#include "service/stored_text.h"

namespace {

// Only a JSON number matches: a missing value or the text "0" does not, so an advertisement with
// `ShowType` "0" is "VKAD2".
bool isNumber(const platform::Json* value, double number) {
    return value && value->is_number() && value->get<double>() == number;
}

}  // namespace

std::string advertisementKind(const platform::Json& ad) {
    return isNumber(platform::member(ad, "ShowType"), 0) ? "VKAD" : "VKAD2";
}

std::shared_ptr<AnswerModel> AnswerModel::answerFromReply(const platform::Json& element) {
    auto answer = std::make_shared<AnswerModel>();
    const platform::Json* user = platform::member(element, "user");
    auto userText = [&](std::string_view key) { return storedText(platform::member(user, key)); };

    answer->iconStr = pictureAddress(platform::member(user, "HeadImage"));
    answer->answerID = storedText(element, "ID");
    std::string name = shown::stringOrNumberText(platform::member(user, "NickName"));
    // A user whose ID is "0" gets the default nickname even when the reply carries a name.
    answer->name = (name.empty() || userText("ID") == "0") ? std::string(kDefaultNickName) : name;
    answer->adress = shortAddressOrDefault(addressPart(platform::member(element, "Province")),
                                           addressPart(platform::member(element, "City")));
    answer->time = storedText(element, "CreateTime");
    answer->text = storedText(element, "contents");
    answer->isAnswerSomeOne = storedText(element, "ToUserID") != "0";
    answer->type = "problem";
    answer->agreeCount = storedText(element, "zan");
    answer->disAgreeCount = storedText(element, "cai");
    answer->isZanCai = storedText(element, "iszancai");
    answer->identities = userText("identities");
    answer->isCover = userText("IsConcemed");
    answer->personID = userText("ID");
    answer->identityName = userText("identitiesName");
    for (const platform::Json& keyword : platform::objectEntries(platform::member(element, "keyword")))
        answer->keyWords.push_back(keyword);
    // Both flags read as every flag is (0 and "0" alike); a missing one keeps the reading the panel
    // has always had: not allowed to answer, and recommended.
    answer->isAllowAnswer = replyfield::flag(platform::member(user, "ForbiddenFlag")).is(false);
    answer->isBeeInvite = !replyfield::flag(platform::member(user, "IsRecommended")).is(false);
    return answer;
}

// isZanCai stays empty here, so vote() gives -1 for an advertisement.
std::shared_ptr<AnswerModel> AnswerModel::advertisementFromReply(const platform::Json& ad) {
    auto model = std::make_shared<AnswerModel>();
    model->answerID = storedText(ad, "ID");
    model->personID = storedText(ad, "AdID");
    model->type = advertisementKind(ad);
    model->iconStr = storedText(ad, "cover");
    model->adress = storedText(ad, "link");
    model->name = storedText(ad, "ProductName");
    model->text = storedText(ad, "abs");
    return model;
}

namespace {

// A count as the record keeps it, moved by `delta`.
std::optional<std::string> moved(const std::optional<std::string>& count, int delta) {
    return std::to_string(platform::intValue(count.value_or("")) + delta);
}

}  // namespace

int AnswerModel::vote() const {
    const std::string state = isZanCai.value_or("");
    return state == "0" ? 0 : state == "1" ? 1 : state == "2" ? 2 : -1;
}

// The old vote is taken off its count before the new one is added. With vote "1" and counts 5 and
// 2, takeVote(2) leaves 4 and 3 and vote "2"; calling it again returns false and moves nothing.
// From an unknown vote the counts stay, as there is no known state to move them from.
bool AnswerModel::takeVote(int next) {
    if (next < 0 || next > 2) return false;
    const int before = vote();
    if (before == next) return false;
    if (before == 1) agreeCount = moved(agreeCount, -1);
    if (before == 2) disAgreeCount = moved(disAgreeCount, -1);
    if (before >= 0 && next == 1) agreeCount = moved(agreeCount, +1);
    if (before >= 0 && next == 2) disAgreeCount = moved(disAgreeCount, +1);
    isZanCai = std::to_string(next);
    return true;
}

// voteAfter(1, 1) is 0, voteAfter(1, 2) is 2 and voteAfter(-1, 1) is -1, which takeVote refuses.
// `voted` is returned unchecked, so callers must pass 1 or 2.
int AnswerModel::voteAfter(int vote, int voted) {
    if (vote < 0 || vote > 2) return -1;
    return vote == voted ? 0 : voted;
}
