/*
 * Turns a JSON array of tile dictionaries into shared MenuModel objects, and reads such an array
 * from the app's resource folder. What resourceArray returns is an array in every outcome, so it
 * can go straight into WithObjectTomodel.
 */
#include "crops/menu_model.h"

#include "platform/foundation/app_folders.h"
#include "platform/foundation/files.h"

std::vector<std::shared_ptr<MenuModel>> MenuModel::WithObjectTomodel(const platform::Json& array) {
    std::vector<std::shared_ptr<MenuModel>> models;
    for (const platform::Json& entry : platform::objectEntries(array)) {
        auto model = std::make_shared<MenuModel>();
        model->name = platform::stringMember(entry, "title");
        model->imageUrl = platform::stringMember(entry, "imageName");
        models.push_back(std::move(model));
    }
    return models;
}

platform::Json MenuModel::resourceArray() {
    const auto file = platform::AppFolders::resources() / (std::string(kResourceName) + ".json");
    const auto bytes = platform::readFile(file);
    // A failed read and a failed parse both end as nullopt, so the test below covers them together
    // with a top-level value that is no array.
    auto array = bytes ? platform::parseJson(*bytes) : std::nullopt;
    return array && array->is_array() ? *array : platform::Json::array();
}
