/*
 * Fills two lookups with factories that build a new screen on each call: ClassRegistry by class
 * name, with JSON properties, and Storyboard by storyboard and scene name. It has to run before
 * the first lookup of these names.
 */
#include "crops/circle_scenes.h"

#include "crops/choose_group_vc.h"
#include "crops/crop_circle_view_controller.h"
#include "crops/crop_classify_child_list_cell.h"
#include "crops/select_crop_vc.h"
#include "crops/select_group_cell.h"
#include "crops/vk_change_crop_circle_view_controller.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/storyboard.h"

using namespace platform;

void registerCircleScenes() {
    ClassRegistry::registerClass("SelectCropVC", [](const Json& properties) {
        auto vc = ViewControllerBase::create<SelectCropVC>();
        // Without an array here the setter isn't called and the picker keeps its initial ids; an
        // empty array does replace them.
        if (const Json* ids = member(properties, "cropIdArr"); ids && ids->is_array()) {
            std::vector<int64_t> cropIds;
            // Entries that aren't integers are dropped, not converted: [3, "4", 5] hands over 3
            // and 5.
            for (const auto& id : *ids)
                if (id.is_number_integer()) cropIds.push_back(id.get<int64_t>());
            vc->setCropIdArr(std::move(cropIds));
        }
        return vc;
    });
    ClassRegistry::registerClass("ChooseGroupVC",
                                 [](const Json&) { return ViewControllerBase::create<ChooseGroupVC>(); });
    Storyboard::registerScene("Emergency", "circle",
                              [] { return ViewControllerBase::create<CropCircleViewController>(); });
    Storyboard::registerScene("Emergency", "changeCropCircle",
                              [] { return ViewControllerBase::create<VKChangeCropCircleViewController>(); });
    registerCropClassifyChildListCellNib();
    registerSelectGroupCellNib();
}
