/*
 * Makes the topic screen open by class name: the registered factory turns a set of properties into
 * a configured controller, using the position to pick the topic's name and table.
 */
#include "crops/encyclopedia_scenes.h"

#include "crops/menu_detail_pic_text_cell.h"
#include "crops/menu_detail_vc.h"
#include "platform/ui/class_registry.h"

using namespace platform;

void registerEncyclopediaScenes() {
    // Properties: "position" (the crop page's tile, 0 to 8), "cropId" and "cropName", set as the crop
    // page sets them.
    ClassRegistry::registerClass("MenuDetailVC", [](const Json& properties) {
        auto vc = ViewControllerBase::create<MenuDetailVC>();
        const int64_t position = intMember(properties, "position");
        const std::string cropId = stringMember(properties, "cropId");
        const std::string cropName = stringMember(properties, "cropName");
        const auto& names = MenuDetailVC::topicNames();
        // A position outside the list of names still yields a controller, but none of the setters
        // below run on it.
        if (position >= 0 && static_cast<size_t>(position) < names.size()) {
            vc->setDiseaseName(names[static_cast<size_t>(position)]);
            vc->setTitleName(cropName + names[static_cast<size_t>(position)]);
            vc->setCropId(cropId);
            // Tags start at 10, so position 3 becomes tag 13.
            vc->setBtnTag(10 + static_cast<int>(position));
            MenuDetailVC::applyTopicTable(*vc, static_cast<size_t>(position), cropId, cropName);
        }
        return vc;
    });
    MenuDetailPicTextCell::registerNib();
}
