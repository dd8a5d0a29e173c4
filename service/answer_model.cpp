#include "service/answer_model.h"

#include "service/row_text.h"
#include "service/shown_value.h"
#include "service/stored_text.h"

namespace {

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
    answer->isAllowAnswer = isNumber(platform::member(user, "ForbiddenFlag"), 0);
    answer->isBeeInvite = !isNumber(platform::member(user, "IsRecommended"), 0);
    return answer;
}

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
