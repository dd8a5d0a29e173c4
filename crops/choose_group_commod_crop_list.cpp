/*
 * Turns a server reply array into the records behind the common-circle grid, reading each object's
 * texts through storedText.
 */
#include "crops/choose_group_commod_crop_list.h"

#include "service/stored_text.h"

std::vector<std::shared_ptr<ChooseGroupCommodCropList>> ChooseGroupCommodCropList::WithObjectTomodel(
    const std::optional<platform::Json>& list) {
    std::vector<std::shared_ptr<ChooseGroupCommodCropList>> records;
    for (const platform::Json& item : platform::objectEntries(list)) {
        // The limit is checked before a record is built, so a 16th object ends the loop.
        if (records.size() == kMaxCount) break;
        auto record = std::make_shared<ChooseGroupCommodCropList>();
        record->name = storedText(item, "Name");
        record->path = storedText(item, "path");
        record->cropId = storedText(item, "ID");
        records.push_back(std::move(record));
    }
    return records;
}
