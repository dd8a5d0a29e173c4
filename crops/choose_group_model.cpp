/*
 * Turns a server reply array into the circle records of the chooser's table.
 */
#include "crops/choose_group_model.h"

#include "service/shown_value.h"
#include "service/stored_text.h"

std::vector<std::shared_ptr<ChooseGroupModel>> ChooseGroupModel::WithObjectTomodel(
    const std::optional<platform::Json>& list) {
    std::vector<std::shared_ptr<ChooseGroupModel>> records;
    for (const platform::Json& item : platform::objectEntries(list)) {
        if (records.size() == kMaxCount) break;
        auto record = std::make_shared<ChooseGroupModel>();
        record->name = storedText(item, "Name");
        record->imageUrl = storedText(item, "path");
        // sentCountText may give no value; the empty text kept then is what makes the table row
        // leave its count label blank.
        record->iCount = shown::sentCountText(platform::member(item, "iCount")).value_or("");
        record->cropId = storedText(item, "ID");
        records.push_back(std::move(record));
    }
    return records;
}
