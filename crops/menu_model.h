#pragma once
// MenuModel: one tile of a crop's encyclopedia (its topic's title and the name of its local image).
// The tiles come from the app's resource file "MenuItemDataSouce" (type "plist"), kept in the
// resource folder as JSON: an array of dictionaries with the text keys "title" and "imageName",
// in the order of the tiles.

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/json.h"

class MenuModel {
  public:
    static constexpr const char* kResourceName = "MenuItemDataSouce";

    std::string name;      // "title"
    std::string imageUrl;  // "imageName": a local image of the app

    // One model per dictionary of `array`, in its order; an entry that is no dictionary is skipped
    // and a key that is missing or not text reads as the empty text.
    static std::vector<std::shared_ptr<MenuModel>> WithObjectTomodel(const platform::Json& array);
    // The array of the resource file; an empty array when the file is missing or unreadable.
    static platform::Json resourceArray();
};
