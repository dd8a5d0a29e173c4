#include "service/vk_expert_model.h"

#include "platform/foundation/settings.h"
#include "service/stored_text.h"

std::shared_ptr<VKExpertModel> VKExpertModel::fromReply(const platform::Json& element, const char* idKey) {
    auto expert = std::make_shared<VKExpertModel>();
    // Name and picture go in as sent; a missing or null one stays absent, so the cell shows its
    // placeholder rather than "(null)" or the bare static-resource address.
    expert->name = platform::optionalStringMember(element, "NickName");
    expert->personID = storedText(element, idKey);
    if (auto head = platform::optionalStringMember(element, "HeadImage"))
        expert->iconImageUrlStr = platform::Settings::shared().staticResourceAddress() + *head;
    expert->levalCount = storedText(element, "Scoresp");
    expert->zanCount = storedText(element, "zan");
    expert->fansCount = storedText(element, "FenSi");
    expert->expert = storedText(element, "Identities");
    expert->isInvited = storedText(element, "IsInvited");
    expert->ExpertForCrops = storedText(element, "crops");
    return expert;
}
