/*
 * Enters the query and pesticide screens in the class registry under their names, each with a
 * factory that makes a new screen and, where the screen takes input, copies it from the given JSON
 * properties. It then registers the nibs of the two cells these screens use. The call must come
 * before anything asks for the screens by name or loads those cells.
 */
#include "crops/query_and_pesticide_scenes.h"

#include "crops/pesticde_cell.h"
#include "crops/pesticide_list_detail_vc.h"
#include "crops/pesticide_list_vc.h"
#include "crops/pesticide_science_vc.h"
#include "crops/query_result_cell.h"
#include "crops/query_result_detail_vc.h"
#include "crops/query_result_vc.h"
#include "crops/query_vc.h"
#include "crops/vk_peifang_controller.h"
#include "platform/ui/class_registry.h"

using platform::ClassRegistry;
using platform::Json;
using platform::ViewControllerBase;

void registerQueryAndPesticideScenes() {
    ClassRegistry::registerClass("QueryVC",
                                 [](const Json&) { return ViewControllerBase::create<QueryVC>(); });
    // The properties are ignored: this screen sets its own categories and first choice when its
    // view loads.
    ClassRegistry::registerClass(
        "PesticideScienceVC", [](const Json&) { return ViewControllerBase::create<PesticideScienceVC>(); });
    // The member names are the contract with whoever opens the screen by name, so renaming one
    // here means renaming it there. All are set before the screen is handed back.
    ClassRegistry::registerClass("QueryResultVC", [](const Json& properties) {
        auto vc = ViewControllerBase::create<QueryResultVC>();
        vc->setType(platform::stringMember(properties, "type"));
        vc->setContent(platform::stringMember(properties, "content"));
        vc->setFlag(platform::stringMember(properties, "flag"));
        vc->setCompanyName(platform::stringMember(properties, "companyName"));
        vc->setRegisterId(platform::stringMember(properties, "registerId"));
        vc->setCropObj(platform::stringMember(properties, "cropObj"));
        vc->setControlObject(platform::stringMember(properties, "controlObject"));
        vc->setCropName(platform::stringMember(properties, "cropName"));
        vc->setBreedName(platform::stringMember(properties, "breedName"));
        vc->setAuditNo(platform::stringMember(properties, "auditNo"));
        return vc;
    });
    ClassRegistry::registerClass("QueryResultDetailVC", [](const Json& properties) {
        auto vc = ViewControllerBase::create<QueryResultDetailVC>();
        vc->setRegisterId(platform::stringMember(properties, "registerId"));
        vc->setType(platform::stringMember(properties, "type"));
        return vc;
    });
    // classifyName is the category and pesticideName the type within it. They go into different
    // request fields, so they must not be swapped.
    ClassRegistry::registerClass("PesticideListVC", [](const Json& properties) {
        auto vc = ViewControllerBase::create<PesticideListVC>();
        vc->setClassifyName(platform::stringMember(properties, "classifyName"));
        vc->setPesticideName(platform::stringMember(properties, "pesticideName"));
        return vc;
    });
    // Here the screen is for one pesticide, which is why an id goes with the name.
    ClassRegistry::registerClass("PesticideListDetailVC", [](const Json& properties) {
        auto vc = ViewControllerBase::create<PesticideListDetailVC>();
        vc->setPesticideName(platform::stringMember(properties, "pesticideName"));
        vc->setPesticideId(platform::stringMember(properties, "pesticideId"));
        return vc;
    });
    ClassRegistry::registerClass(
        "VKPeifangController", [](const Json&) { return ViewControllerBase::create<VKPeifangController>(); });
    registerQueryResultCellNib();
    // PesticideResultDetailView loads its rows from this cell's nib by name whenever it has no
    // cell to reuse.
    registerPesticdeCellNib();
}
