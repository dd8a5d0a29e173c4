#pragma once
// ChooseGroupModel: one circle of a class in the circle chooser's table.

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/json.h"

class ChooseGroupModel {
  public:
    static constexpr size_t kMaxCount = 10;
    std::string name;      // `Name`
    std::string imageUrl;  // `path`, the icon's file name
    std::string iCount;    // `iCount`, the member count; empty when the server sent none
    std::string cropId;    // `ID`
    // The records of the objects of a reply array, at most the first 10; anything but an array gives none.
    static std::vector<std::shared_ptr<ChooseGroupModel>> WithObjectTomodel(
        const std::optional<platform::Json>& list);
};
