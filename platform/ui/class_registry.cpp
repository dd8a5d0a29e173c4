/*
 * Maps class names to factories in one table shared by the whole program, and makes a screen by
 * looking up its name and calling the factory with the properties.
 */
#include "platform/ui/class_registry.h"

#include <map>

namespace platform {

namespace {

std::map<std::string, ClassRegistry::Factory>& factories() {
    // The table is made on first use, so a registration that runs during static initialisation
    // finds it ready.
    static std::map<std::string, ClassRegistry::Factory> table;
    return table;
}

}  // namespace

void ClassRegistry::registerClass(const std::string& className, Factory factory) {
    // An empty factory is ignored and does not remove one registered earlier.
    if (className.empty() || !factory) return;
    factories()[className] = std::move(factory);
}

bool ClassRegistry::isRegistered(const std::string& className) {
    return factories().count(className) != 0;
}

std::shared_ptr<ViewControllerBase> ClassRegistry::instantiate(const std::string& className,
                                                               const Json& properties) {
    auto it = factories().find(className);
    if (it == factories().end()) return nullptr;
    // Null, an array or a plain value becomes an empty object, so factories can rely on getting an
    // object.
    return it->second(properties.is_object() ? properties : Json::object());
}

std::vector<std::string> ClassRegistry::registeredNames() {
    std::vector<std::string> names;
    for (const auto& [name, factory] : factories()) names.push_back(name);
    return names;
}

void ClassRegistry::removeAll() {
    factories().clear();
}

}  // namespace platform
