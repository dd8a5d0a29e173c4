/*
 * Turns the advertisement list of a reply into shared records, reading each entry's members as
 * text and skipping whatever objectEntries does not yield.
 */
#include "app/main_advertising_model.h"

#include "service/stored_text.h"

namespace {

// The member in its stored form (a text unchanged, JSON null "<null>"), but "" when it is absent.
std::string storedTextOrEmpty(const platform::Json& item, std::string_view key) {
    const platform::Json* value = platform::member(item, key);
    return value ? ::storedText(value) : std::string();
}

}  // namespace

std::vector<std::shared_ptr<MainAdvertisingModel>> MainAdvertisingModel::WithObjectTomodel(
    const platform::Json& datas) {
    std::vector<std::shared_ptr<MainAdvertisingModel>> models;
    for (const platform::Json& item : platform::objectEntries(datas)) {
        auto model = std::make_shared<MainAdvertisingModel>();
        // The id goes to storedText without a check for an absent member; the fields below use the
        // helper, so a missing key leaves them empty.
        model->adId = ::storedText(platform::member(item, "AdId"));
        model->title = storedTextOrEmpty(item, "title");
        model->abs = storedTextOrEmpty(item, "abs");
        model->cover = storedTextOrEmpty(item, "cover");
        model->productName = storedTextOrEmpty(item, "productName");
        models.push_back(model);
    }
    return models;
}
