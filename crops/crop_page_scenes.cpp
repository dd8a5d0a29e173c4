#include "crops/crop_page_scenes.h"

#include "crops/crop_detail_vc.h"
#include "crops/fruit_detail_second_cell.h"
#include "platform/ui/class_registry.h"

using namespace platform;

void registerCropPageScenes() {
    ClassRegistry::registerClass("CropDetailVC", [](const Json& properties) {
        auto vc = ViewControllerBase::create<CropDetailVC>();
        vc->setTitleName(stringMember(properties, "titleName"));
        // The crop's id arrives as a number from the home grid; the page keeps its text.
        if (const Json* cropId = member(properties, "cropId"); cropId && !cropId->is_null())
            vc->setCropId(describe(*cropId));
        return vc;
    });
    FruitDetailSecondCell::registerNib();
}
