#pragma once
// MainArticleRemarkModel: one remark under a sponsored article, built from a record of the server's
// remark list (its text, time, id and the author's name, picture, identity and address).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/json.h"

class MainArticleRemarkModel {
  public:
    using Text = std::optional<std::string>;
    // The text an identity name holds when the server sent it as null (not the same as a missing one).
    static constexpr const char* kNullText = "<null>";

    // One model per record of `responseObj`, in order. Anything but an array gives none, and an entry
    // that is no record is passed over.
    static std::vector<std::shared_ptr<MainArticleRemarkModel>> modelTransformationWithResponseObj(
        const platform::Json& responseObj);
    // The model of one record.
    static std::shared_ptr<MainArticleRemarkModel> modelWithRecord(const platform::Json& record);

    Text iCount;
    Text content;
    // None when the key is missing; kNullText when it is null.
    Text identitiesName;
    long long identity = 0;
    Text province;
    Text city;
    Text nickName;
    Text crateTime;
    Text headImage;
    Text remarkId;

    bool identitiesNameIsNull() const { return identitiesName && *identitiesName == kNullText; }
};
