// The store classes cannot drift from the model resource (resources/model/YunZhiTang.json): the
// lists of store_entity_fields.h, which the build generates from that file and from which the classes
// declare and define their accessors, name every entity and attribute of the model the app loads and
// no other; each getter is named by its attribute and each setter "set" + that name, both on optional
// text; and every accessor (reading and writing its column through its Key constant) is called on a
// row of a real SQLite store opened from the model, through member pointers made from the same lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/foundation/app_folders.h"
#include "service/store_entities.h"
#include "service/store_entity_fields.h"
#include "service/store_stack.h"
#include "tests/support/own_home_fixture.h"

namespace {

using Text = std::optional<std::string>;

struct Accessor {
    std::string attribute;
    std::string setterName;
    std::function<Text(const platform::ManagedObject&)> get;
    std::function<void(platform::ManagedObject&, Text)> set;
};

template <class Entity>
Accessor accessor(const char* attribute, const char* setterName, Text (Entity::*get)() const,
                  void (Entity::*set)(platform::RowValues::Value)) {
    return {attribute, setterName,
            [get](const platform::ManagedObject& row) { return (dynamic_cast<const Entity&>(row).*get)(); },
            [set](platform::ManagedObject& row, Text value) { (dynamic_cast<Entity&>(row).*set)(value); }};
}

struct EntityAccessors {
    std::string entity;
    std::vector<Accessor> accessors;
};

// Every accessor of store_entities.h, entity by entity, from the lists the classes are made of.
const std::vector<EntityAccessors>& accessorTable() {
#define YZT_TEST_ACCESSOR(Class, getter, setter) accessor(#getter, #setter, &Class::getter, &Class::setter),
#define YZT_TEST_ENTITY(Class, FIELDS) {Class::kEntityName, {FIELDS(YZT_TEST_ACCESSOR, Class)}},
    static const std::vector<EntityAccessors> table = {YZT_STORE_ENTITIES(YZT_TEST_ENTITY)};
#undef YZT_TEST_ENTITY
#undef YZT_TEST_ACCESSOR
    return table;
}

// The model file, entity by entity, as the file lists them.
std::map<std::string, std::vector<std::string>> modelAttributes(const platform::ManagedObjectModel& model) {
    std::map<std::string, std::vector<std::string>> entities;
    for (const auto& entity : model.entities()) entities[entity->name()] = entity->attributes();
    return entities;
}

std::string setterOf(const std::string& attribute) {
    std::string name = "set" + attribute;
    name[3] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[3])));
    return name;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

class StoreAccessorsTest : public testsupport::OwnHomeTest {
  protected:
    std::shared_ptr<const platform::ManagedObjectModel> model() {
        auto model = stack().managedObjectModel();
        EXPECT_TRUE(model) << (stack().error() ? stack().error()->description : "");
        return model;
    }
    // The app's stack, in the temporary home.
    StoreStack& stack() {
        if (!stack_) stack_.emplace();
        return *stack_;
    }

    std::optional<StoreStack> stack_;
};

}  // namespace

TEST_F(StoreAccessorsTest, TheListsNameEveryAttributeOfTheModelAndNoOther) {
    auto loaded = model();
    ASSERT_TRUE(loaded);
    const auto entities = modelAttributes(*loaded);

    std::vector<std::string> modelEntities, listedEntities;
    for (const auto& [name, attributes] : entities) modelEntities.push_back(name);
    for (const auto& entry : accessorTable()) listedEntities.push_back(entry.entity);
    EXPECT_EQ(sorted(listedEntities), modelEntities);
    for (const auto& entry : accessorTable()) {
        SCOPED_TRACE(entry.entity);
        auto found = entities.find(entry.entity);
        if (found == entities.end()) continue;
        std::vector<std::string> listed;
        for (const auto& a : entry.accessors) {
            listed.push_back(a.attribute);
            EXPECT_EQ(a.setterName, setterOf(a.attribute));
        }
        // In the model's order, so that a list reads like the model file.
        EXPECT_EQ(listed, found->second);
    }
}

TEST(StoreAccessorsCheck, TheHeaderWritesNoAccessorOutsideTheLists) {
    const std::string header =
        readFile(std::filesystem::path(YZT_SOURCE_DIR) / "service" / "store_entities.h");
    ASSERT_FALSE(header.empty());
    EXPECT_EQ(header.find("valueForKey("), std::string::npos);
    EXPECT_EQ(header.find("setValue_forKey("), std::string::npos);
}

TEST_F(StoreAccessorsTest, EveryAccessorReadsAndWritesItsOwnColumnOfTheModel) {
    auto loaded = model();
    ASSERT_TRUE(loaded);
    const auto entities = modelAttributes(*loaded);
    std::vector<std::string> tableEntities;
    for (const auto& entry : accessorTable()) tableEntities.push_back(entry.entity);
    std::vector<std::string> modelEntities;
    for (const auto& [name, attributes] : entities) modelEntities.push_back(name);
    EXPECT_EQ(sorted(tableEntities), modelEntities);

    auto context = stack().managedObjectContext();
    ASSERT_TRUE(context);
    // One row per entity; each attribute gets a text of its own through its setter.
    auto valueOf = [](const std::string& entity, const std::string& attribute) {
        return entity + "·" + attribute + "·值";
    };
    for (const auto& entry : accessorTable()) {
        SCOPED_TRACE(entry.entity);
        auto found = entities.find(entry.entity);
        ASSERT_NE(found, entities.end());
        std::vector<std::string> attributes;
        for (const auto& a : entry.accessors) attributes.push_back(a.attribute);
        EXPECT_EQ(sorted(attributes), sorted(found->second));

        auto row = context->insertNewObject(entry.entity);
        ASSERT_TRUE(row);
        for (const auto& a : entry.accessors) {
            SCOPED_TRACE(a.attribute);
            ASSERT_TRUE(loaded->entity(entry.entity)->attributeIndex(a.attribute));
            a.set(*row, valueOf(entry.entity, a.attribute));
            EXPECT_EQ(row->valueForKey(a.attribute), valueOf(entry.entity, a.attribute));
            EXPECT_EQ(a.get(*row), valueOf(entry.entity, a.attribute));
        }
    }
    ASSERT_TRUE(context->save());

    // Read back from the file by a second store on it: each getter gives its own column's text, and
    // a setter of no value clears that column alone.
    StoreStack reopened;
    auto again = reopened.managedObjectContext();
    ASSERT_TRUE(again);
    for (const auto& entry : accessorTable()) {
        SCOPED_TRACE(entry.entity);
        auto rows = again->executeFetchRequest(platform::FetchRequest(entry.entity));
        ASSERT_TRUE(rows);
        ASSERT_EQ(rows->size(), 1u);
        auto& row = *rows->front();
        for (const auto& a : entry.accessors)
            EXPECT_EQ(a.get(row), valueOf(entry.entity, a.attribute)) << a.attribute;
        const Accessor& first = entry.accessors.front();
        first.set(row, std::nullopt);
        EXPECT_EQ(first.get(row), std::nullopt);
        EXPECT_EQ(entry.accessors.back().get(row), valueOf(entry.entity, entry.accessors.back().attribute));
    }
}
