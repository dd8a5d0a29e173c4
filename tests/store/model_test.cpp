// Reading the model description.

#include <gmock/gmock.h>

#include <fstream>

#include "platform/store/managed_object.h"
#include "platform/store/managed_object_model.h"
#include "platform/store/store_error.h"
#include "tests/support/temp_dir.h"

using platform::ManagedObjectModel;
using ::testing::ElementsAre;

namespace {

TEST(ModelTest, ReadsEntitiesAndAttributesInOrderFromAFile) {
    testsupport::TempDir dir;
    const auto path = (dir / "Model.json").string();
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before it is read back.
    std::ofstream(path) << R"({"name": "YunZhiTang", "entities": [
        {"name": "ListModel", "attributes": ["type1", "questionID", "isConcemed"]},
        {"name": "CropModel", "attributes": []}]})";
    const auto read = ManagedObjectModel::fromFile(path);
    ASSERT_TRUE(read) << read.error().description;
    const auto& model = *read;
    EXPECT_EQ(model->name(), "YunZhiTang");
    ASSERT_EQ(model->entities().size(), 2u);
    auto list = model->entity("ListModel");
    ASSERT_TRUE(list);
    EXPECT_THAT(list->attributes(), ElementsAre("type1", "questionID", "isConcemed"));
    // An index is the position in the description, counted from 0, so the third attribute has 2.
    EXPECT_EQ(list->attributeIndex("isConcemed"), 2u);
    // Names must match letter for letter. An unknown attribute gives no index and an unknown
    // entity gives null; neither is an error.
    EXPECT_EQ(list->attributeIndex("isConcerned"), std::nullopt);
    EXPECT_EQ(model->entity("CropModel")->index(), 1u);
    EXPECT_EQ(model->entity("NoteMessageModel"), nullptr);
}

TEST(ModelTest, MalformedDescriptionsAreRejectedWithAReason) {
    // A broken description and a piece of text that the error's description must contain.
    struct Case {
        const char* text;
        const char* reason;
    };
    // The names show the accepted form: a leading digit, a space, a quote or an empty name is
    // refused. "Z_PK" has an ordinary form and is still refused as an attribute.
    const Case cases[] = {
        {"not json", "not a JSON object"},
        {R"(["ListModel"])", "not a JSON object"},
        {R"({"name": 3, "entities": []})", "name"},
        {R"({"name": "M"})", "entities"},
        {R"({"entities": [{"attributes": []}]})", "\"name\""},
        {R"({"entities": [{"name": "A", "attributes": "a,b"}]})", "\"attributes\""},
        {R"({"entities": [{"name": "A", "attributes": ["a", 1]}]})", "not text"},
        {R"({"entities": [{"name": "A", "attributes": []}, {"name": "A", "attributes": []}]})", "twice"},
        {R"({"entities": [{"name": "A", "attributes": ["a", "a"]}]})", "twice"},
        {R"({"entities": [{"name": "A\"; DROP TABLE x; --", "attributes": []}]})", "invalid entity name"},
        {R"({"entities": [{"name": "1A", "attributes": []}]})", "invalid entity name"},
        {R"({"entities": [{"name": "A", "attributes": ["a b"]}]})", "invalid attribute name"},
        {R"({"entities": [{"name": "A", "attributes": [""]}]})", "invalid attribute name"},
        {R"({"entities": [{"name": "A", "attributes": ["Z_PK"]}]})", "invalid attribute name"},
    };
    for (const auto& c : cases) {
        const auto model = ManagedObjectModel::fromJson(c.text);
        ASSERT_FALSE(model) << c.text;
        EXPECT_EQ(model.error().domain, platform::kStoreErrorDomain) << c.text;
        EXPECT_TRUE(model.error().is(platform::StoreErrorCode::InvalidModel)) << c.text;
        // Only a fragment is compared, so the rest of the wording may change freely.
        EXPECT_THAT(model.error().description, ::testing::HasSubstr(c.reason)) << c.text;
    }
    // A file that cannot be read gives the same error code as bad content, so callers have one
    // case to handle.
    const auto missing = ManagedObjectModel::fromFile("/nonexistent/Model.json");
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().is(platform::StoreErrorCode::InvalidModel));
}

TEST(ModelTest, ModelBuiltInCodeRefusesBadNames) {
    ManagedObjectModel model;
    model.addEntity("A", {"x"});
    // Building in code throws on a bad name, whereas reading a description returns an error.
    EXPECT_THROW(model.addEntity("A", {}), std::invalid_argument);
    EXPECT_THROW(model.addEntity("B", {"x", "x"}), std::invalid_argument);
    EXPECT_THROW(model.addEntity("C-1", {}), std::invalid_argument);
    EXPECT_THROW(model.registerClass<platform::ManagedObject>("Missing"), std::invalid_argument);
    // Only "A" is left, so a refused call must not leave a half-added entity behind.
    EXPECT_EQ(model.entities().size(), 1u);
}

}  // namespace
