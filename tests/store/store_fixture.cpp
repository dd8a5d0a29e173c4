/*
 * Builds a two-entity model, opens the fixture's file with it and moves rows in and out. A failed
 * open or fetch is recorded as a non-fatal failure and answered with null or an empty list, so a
 * test has to check the context before using it. Inserting does not save; the test does that.
 */
#include "tests/store/store_fixture.h"

namespace storetest {

std::shared_ptr<platform::ManagedObjectModel> makeModel() {
    auto model = std::make_shared<platform::ManagedObjectModel>("Test");
    // The order matters: tests address these attributes by index, so 0 is kind and 4 is text.
    model->addEntity("Question", {"kind", "cropID", "pinned", "time", "text", "note"});
    model->addEntity("Crop", {"cropID", "name", "updateDate"});
    return model;
}

std::shared_ptr<platform::ManagedObjectContext> StoreTest::open() {
    auto context = platform::ManagedObjectContext::openSQLiteStore(model_, path_);
    if (!context) {
        ADD_FAILURE() << "store did not open: " << context.error().description;
        return nullptr;
    }
    return *context;
}

std::shared_ptr<platform::ManagedObject> StoreTest::insert(platform::ManagedObjectContext& context,
                                                           const std::string& entity, const Values& values) {
    auto object = context.insertNewObject(entity);
    // Pairs are applied in order, so a key given twice ends with its later value.
    for (const auto& [key, value] : values) object->setValue_forKey(value, key);
    return object;
}

std::vector<std::shared_ptr<platform::ManagedObject>> StoreTest::fetch(
    platform::ManagedObjectContext& context, const platform::FetchRequest& request) {
    auto result = context.executeFetchRequest(request);
    if (!result) {
        ADD_FAILURE() << "fetch failed: " << result.error().description;
        return {};
    }
    return *std::move(result);
}

std::vector<std::string> column(const std::vector<std::shared_ptr<platform::ManagedObject>>& objects,
                                const std::string& key) {
    std::vector<std::string> out;
    // Keeps an absent value apart from an empty text: "1", absent and "" give "1", "<absent>" and
    // "".
    for (const auto& o : objects) out.push_back(o->valueForKey(key).value_or("<absent>"));
    return out;
}

}  // namespace storetest
