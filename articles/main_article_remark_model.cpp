/*
 * Turns the server's remark list into models, one modelWithRecord call per entry. The remark's own
 * values come from the record itself and the author's from its nested "user" object. Most values
 * stay optional texts, so the cell decides what to show for a missing one.
 */
#include "articles/main_article_remark_model.h"

#include "platform/foundation/text.h"

using platform::Json;

std::shared_ptr<MainArticleRemarkModel> MainArticleRemarkModel::modelWithRecord(const Json& record) {
    auto model = std::make_shared<MainArticleRemarkModel>();
    const Json* user = platform::member(record, "user");
    model->iCount = platform::storedText(record, "iCount");
    model->content = platform::optionalText(record, "Content");
    // A null name reads as its "%@" text, kNullText; a missing one stays unset.
    if (const Json* name = platform::member(user, "identitiesName"))
        model->identitiesName = platform::describe(*name);
    const Json* identity = platform::member(user, "identities");
    // The code is read through its text, so that 2 and "2" give the same number. A missing one
    // becomes 0, which the cell shows as "地主", not as an empty badge.
    model->identity = identity ? platform::integerValue(platform::describe(*identity)) : 0;
    model->province = platform::optionalText(platform::member(user, "Province"));
    model->city = platform::optionalText(platform::member(user, "City"));
    model->nickName = platform::optionalText(platform::member(user, "NickName"));
    model->crateTime = platform::optionalText(record, "CommentDate");
    model->headImage = platform::optionalText(platform::member(user, "HeadImage"));
    model->remarkId = platform::optionalText(record, "ID");
    return model;
}

std::vector<std::shared_ptr<MainArticleRemarkModel>>
MainArticleRemarkModel::modelTransformationWithResponseObj(const Json& responseObj) {
    std::vector<std::shared_ptr<MainArticleRemarkModel>> models;
    for (const Json& record : platform::objectEntries(responseObj)) models.push_back(modelWithRecord(record));
    return models;
}
