#include "articles/main_article_remark_model.h"

#include "platform/foundation/text.h"

using platform::Json;

namespace {

// A member's text: a string as it is, a number in digits; none when it is missing or null.
MainArticleRemarkModel::Text textOf(const Json* value) {
    if (!value || value->is_null()) return std::nullopt;
    return platform::describe(*value);
}

}  // namespace

std::shared_ptr<MainArticleRemarkModel> MainArticleRemarkModel::modelWithRecord(const Json& record) {
    auto model = std::make_shared<MainArticleRemarkModel>();
    const Json* user = platform::member(record, "user");
    model->iCount = platform::storedText(record, "iCount");
    model->content = textOf(platform::member(record, "Content"));
    if (const Json* name = platform::member(user, "identitiesName"))
        model->identitiesName = name->is_null() ? std::string(kNullText) : platform::describe(*name);
    const Json* identity = platform::member(user, "identities");
    model->identity = identity ? platform::integerValue(platform::describe(*identity)) : 0;
    model->province = textOf(platform::member(user, "Province"));
    model->city = textOf(platform::member(user, "City"));
    model->nickName = textOf(platform::member(user, "NickName"));
    model->crateTime = textOf(platform::member(record, "CommentDate"));
    model->headImage = textOf(platform::member(user, "HeadImage"));
    model->remarkId = textOf(platform::member(record, "ID"));
    return model;
}

std::vector<std::shared_ptr<MainArticleRemarkModel>>
MainArticleRemarkModel::modelTransformationWithResponseObj(const Json& responseObj) {
    std::vector<std::shared_ptr<MainArticleRemarkModel>> models;
    if (!responseObj.is_array()) return models;
    for (const Json& record : responseObj)
        if (record.is_object()) models.push_back(modelWithRecord(record));
    return models;
}
