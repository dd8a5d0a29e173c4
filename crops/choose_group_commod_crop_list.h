#pragma once
// ChooseGroupCommodCropList: one of the user's common circles in the circle chooser's grid.

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/json.h"

class ChooseGroupCommodCropList {
  public:
    static constexpr size_t kMaxCount = 15;
    std::string name;    // `Name`
    std::string path;    // `path`, the icon's file name
    std::string cropId;  // `ID`
    // The records of the objects of a reply array, at most the first 15; anything but an array gives none.
    static std::vector<std::shared_ptr<ChooseGroupCommodCropList>> WithObjectTomodel(
        const std::optional<platform::Json>& list);
};
