/*
 * Turns the JSON reply for one registration into the model its detail view shows, with separate
 * converters for pesticides, fertilisers and seeds. Each converter first swaps a missing or
 * malformed reply for an empty object, then copies members by key into a new model. The pesticide
 * converter also builds a row per entry of `PestInfo` and measures its texts, so that the row
 * carries its own height.
 */
#include "crops/query_result_detail_models.h"

#include "platform/ui/label.h"
#include "platform/ui/screen.h"

using platform::Json;

namespace {

// The fallback is static because a reference to it is returned; a local would be gone by the time
// the caller reads it. Null, an array or a bare text all end up here, so the converters need no
// checks of their own.
const Json& objectOr(const Json* datas) {
    static const Json empty = Json::object();
    return datas && datas->is_object() ? *datas : empty;
}

// Tells a missing or non-text member apart from an empty text, because the height measurement does
// too: the first gives 0, the second is still measured.
std::optional<std::string> optionalString(const Json& object, const char* key) {
    const Json* value = platform::member(object, key);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

}  // namespace

// The height holds only for text drawn in the same font and width; on a screen 320 points wide the
// text wraps at 80.
double QueryPesticdeResultDetailModel::getCellHeightWithContent(const std::optional<std::string>& content) {
    if (!content) return 0;
    return platform::Label::shownTextSize(*content, platform::Font::systemFont(14),
                                          platform::Screen::width() / 4)
        .height;
}

QueryPesticdeResultDetailModel::Converted QueryPesticdeResultDetailModel::modelTransformationWithResponseObj(
    const Json* datas) {
    const Json& d = objectOr(datas);
    Converted out;
    for (const Json& use : platform::objectEntries(platform::member(d, "PestInfo"))) {
        auto row = std::make_shared<QueryPesticdeResultDetailModel>();
        row->cropName = platform::stringMember(use, "Crop");
        row->controlObject = platform::stringMember(use, "ControlObject");
        row->dosage = platform::stringMember(use, "Dosage");
        row->method = platform::stringMember(use, "Method");
        // With heights of 17 for dosage, 34 for method and 51 for control object, the first
        // comparison gives 34 and the last raises it to 51.
        const double dosageHeight = getCellHeightWithContent(optionalString(use, "Dosage"));
        const double methodHeight = getCellHeightWithContent(optionalString(use, "Method"));
        row->cellHeight = dosageHeight > methodHeight ? dosageHeight : methodHeight;
        const double objectHeight = getCellHeightWithContent(optionalString(use, "ControlObject"));
        if (objectHeight > row->cellHeight) row->cellHeight = objectHeight;
        out.DataArr.push_back(std::move(row));
    }
    // Made even when the reply held nothing, so DataModel is never null and the detail screen can
    // dereference it.
    auto main = std::make_shared<QueryPesticdeResultDetailModel>();
    main->restuleId = platform::shownText(d, "ID");
    main->registerid = platform::stringMember(d, "registerid");
    main->productionname = platform::stringMember(d, "productionname");
    main->toxicity = platform::stringMember(d, "Toxicity");
    main->mainContent = platform::stringMember(d, "mainContent");
    main->content = platform::stringMember(d, "content");
    main->startDate = platform::stringMember(d, "StartDate");
    main->endDate = platform::stringMember(d, "EndDate");
    main->dosageForm = platform::stringMember(d, "DosageForm");
    main->zhu = platform::stringMember(d, "zhu2");
    main->companyname = platform::stringMember(d, "companyname");
    main->firstAid = platform::stringMember(d, "FirstAid");
    main->performance = platform::stringMember(d, "Performance");
    main->note = platform::stringMember(d, "Note");
    out.DataModel = std::move(main);
    return out;
}

std::shared_ptr<QueryFertilizResultDetailModel>
QueryFertilizResultDetailModel::modelTransformationWithResponseObj(const Json* datas) {
    const Json& d = objectOr(datas);
    auto m = std::make_shared<QueryFertilizResultDetailModel>();
    m->reslutId = platform::shownText(d, "ID");
    // The key `register` fills registerId here, while the list's fertiliser model reads
    // `registerid` into its field of that name; the two fields hold different members.
    m->registerId = platform::stringMember(d, "register");
    m->registerNO = platform::stringMember(d, "registerid");
    m->companyname = platform::stringMember(d, "companyname");
    m->productionname = platform::stringMember(d, "productionname");
    m->productionshape = platform::stringMember(d, "productionshape");
    m->technologystandard = platform::stringMember(d, "technologystandard");
    m->cropfit = platform::stringMember(d, "cropfit");
    m->strainName = platform::stringMember(d, "StrainName");
    // Read as text so that a number 2 and a text "2" compare alike.
    m->flag = platform::shownText(d, "flag");
    return m;
}

std::shared_ptr<QuerySeedResultDetailModel> QuerySeedResultDetailModel::modelTransformationWithResponseObj(
    const Json* datas) {
    const Json& d = objectOr(datas);
    auto m = std::make_shared<QuerySeedResultDetailModel>();
    m->resultId = platform::shownText(d, "ID");
    m->cropName = platform::stringMember(d, "CropName");
    m->breedName = platform::stringMember(d, "BreedName");
    m->auditNo = platform::stringMember(d, "AuditNo");
    m->entName = platform::stringMember(d, "EntName");
    m->IsTrans = platform::stringMember(d, "IsTrans");
    m->fitArea = platform::stringMember(d, "FitArea");
    m->yieldFeatures = platform::stringMember(d, "YieldFeatures");
    m->features = platform::stringMember(d, "Features");
    return m;
}
