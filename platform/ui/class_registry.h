#pragma once
// Screens made by class name, as the phone makes a class from its name and sets its properties from
// a dictionary: each screen class registers a factory under its own name at start-up, and code that
// knows only the name (a web page asking for a screen, a screen of a module that does not link the
// other) makes it here.
//
//   ClassRegistry::registerClass("CropDetailVC", [](const Json& properties) {
//       auto vc = ViewControllerBase::create<CropDetailVC>();
//       vc->setTitleName(optionalStringMember(properties, "titleName"));
//       return vc;
//   });
//   auto vc = ClassRegistry::instantiate("CropDetailVC", {{"titleName", "水稻"}, {"cropId", 12}});

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/json.h"
#include "platform/ui/view_controller.h"

namespace platform {

class ClassRegistry {
  public:
    // Gets the properties to set (an object; empty when the caller sets none).
    using Factory = std::function<std::shared_ptr<ViewControllerBase>(const Json& properties)>;

    // Registers (or replaces) the factory of a class name.
    static void registerClass(const std::string& className, Factory factory);
    static bool isRegistered(const std::string& className);
    // A new controller of the class, or null for a name nobody registered.
    static std::shared_ptr<ViewControllerBase> instantiate(const std::string& className,
                                                           const Json& properties = Json::object());
    static std::vector<std::string> registeredNames();
    // Forgets every class (tests).
    static void removeAll();
};

}  // namespace platform
