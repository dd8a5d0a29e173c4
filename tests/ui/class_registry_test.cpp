/*
 * Checks a registry that builds view controllers from a name and a JSON property list. A test
 * registers a factory under a name, then asks for that name and inspects what comes back. The
 * registry is static state shared by all tests, so the fixture empties it after each one.
 */
#include "platform/ui/class_registry.h"

#include <gtest/gtest.h>

namespace {

using platform::ClassRegistry;
using platform::Json;
using platform::ViewControllerBase;

class Named : public ViewControllerBase {
  public:
    std::string className() const override { return "Named"; }
};

class ClassRegistryTest : public ::testing::Test {
  protected:
    void TearDown() override { ClassRegistry::removeAll(); }
};

TEST_F(ClassRegistryTest, MakesARegisteredClassWithItsProperties) {
    // The factory alone decides what the properties mean: here titleName becomes the title, and a
    // missing one leaves it unset.
    ClassRegistry::registerClass("Named", [](const Json& properties) {
        auto vc = ViewControllerBase::create<Named>();
        vc->setTitle(platform::optionalStringMember(properties, "titleName"));
        return vc;
    });
    auto vc = ClassRegistry::instantiate("Named", {{"titleName", "水稻"}});
    ASSERT_TRUE(vc);
    EXPECT_EQ(vc->className(), "Named");
    EXPECT_EQ(vc->title(), std::optional<std::string>("水稻"));
    // Each call makes a new controller; a non-object property list counts as none.
    auto other = ClassRegistry::instantiate("Named", Json::array());
    ASSERT_TRUE(other);
    EXPECT_NE(other, vc);
    EXPECT_FALSE(other->title());
}

TEST_F(ClassRegistryTest, UnknownNamesMakeNothing) {
    EXPECT_FALSE(ClassRegistry::instantiate("Nobody"));
    // An empty name and an empty factory are both dropped.
    ClassRegistry::registerClass("", [](const Json&) { return ViewControllerBase::create<Named>(); });
    ClassRegistry::registerClass("Empty", {});
    EXPECT_TRUE(ClassRegistry::registeredNames().empty());
    EXPECT_FALSE(ClassRegistry::isRegistered("Empty"));
}

}  // namespace
