#pragma once
// One expert of the invite-experts lists: those who can be invited to the open question, and those
// the user follows. Never stored.

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/json.h"

class VKExpertModel {
  public:
    using Text = std::optional<std::string>;

    // An element of either list; the followed list names the expert's id `UserID`, the other `ID`.
    static std::shared_ptr<VKExpertModel> fromReply(const platform::Json& element, const char* idKey);

    Text name;
    Text personID;  // the id an invitation sends
    Text iconImageUrlStr;
    Text levalCount;      // score
    Text zanCount;        // likes
    Text fansCount;       // followers
    Text identitiesName;  // not filled by the lists
    Text expert;          // identity code
    Text isInvited;       // "0" until invited to this question
    Text isReCommended;   // not filled by the lists
    Text ExpertForCrops;
};
