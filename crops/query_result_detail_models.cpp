#include "crops/query_result_detail_models.h"

#include "crops/query_result_models.h"
#include "platform/ui/screen.h"
#include "platform/ui/text/text_measurer.h"

using platform::Json;

namespace {

const Json& objectOr(const Json* datas) {
    static const Json empty = Json::object();
    return datas && datas->is_object() ? *datas : empty;
}

std::optional<std::string> optionalString(const Json& object, const char* key) {
    const Json* value = platform::member(object, key);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

}  // namespace

double QueryPesticdeResultDetailModel::getCellHeightWithContent(const std::optional<std::string>& content) {
    if (!content) return 0;
    return platform::TextMeasurer::shared()
        .boundingSize(*content, platform::Font::systemFont(14), platform::Screen::width() / 4)
        .height;
}

QueryPesticdeResultDetailModel::Converted QueryPesticdeResultDetailModel::modelTransformationWithResponseObj(
    const Json* datas) {
    const Json& d = objectOr(datas);
    Converted out;
    if (const Json* uses = platform::member(d, "PestInfo"); uses && uses->is_array()) {
        for (const Json& use : *uses) {
            if (!use.is_object()) continue;
            auto row = std::make_shared<QueryPesticdeResultDetailModel>();
            row->cropName = replyString(use, "Crop");
            row->controlObject = replyString(use, "ControlObject");
            row->dosage = replyString(use, "Dosage");
            row->method = replyString(use, "Method");
            const double dosageHeight = getCellHeightWithContent(optionalString(use, "Dosage"));
            const double methodHeight = getCellHeightWithContent(optionalString(use, "Method"));
            row->cellHeight = dosageHeight > methodHeight ? dosageHeight : methodHeight;
            const double objectHeight = getCellHeightWithContent(optionalString(use, "ControlObject"));
            if (objectHeight > row->cellHeight) row->cellHeight = objectHeight;
            out.DataArr.push_back(std::move(row));
        }
    }
    auto main = std::make_shared<QueryPesticdeResultDetailModel>();
    main->restuleId = platform::shownText(d, "ID");
    main->registerid = replyString(d, "registerid");
    main->productionname = replyString(d, "productionname");
    main->toxicity = replyString(d, "Toxicity");
    main->mainContent = replyString(d, "mainContent");
    main->content = replyString(d, "content");
    main->startDate = replyString(d, "StartDate");
    main->endDate = replyString(d, "EndDate");
    main->dosageForm = replyString(d, "DosageForm");
    main->zhu = replyString(d, "zhu2");
    main->companyname = replyString(d, "companyname");
    main->firstAid = replyString(d, "FirstAid");
    main->performance = replyString(d, "Performance");
    main->note = replyString(d, "Note");
    out.DataModel = std::move(main);
    return out;
}

std::shared_ptr<QueryFertilizResultDetailModel>
QueryFertilizResultDetailModel::modelTransformationWithResponseObj(const Json* datas) {
    const Json& d = objectOr(datas);
    auto m = std::make_shared<QueryFertilizResultDetailModel>();
    m->reslutId = platform::shownText(d, "ID");
    m->registerId = replyString(d, "register");
    m->registerNO = replyString(d, "registerid");
    m->companyname = replyString(d, "companyname");
    m->productionname = replyString(d, "productionname");
    m->productionshape = replyString(d, "productionshape");
    m->technologystandard = replyString(d, "technologystandard");
    m->cropfit = replyString(d, "cropfit");
    m->strainName = replyString(d, "StrainName");
    m->flag = platform::shownText(d, "flag");
    return m;
}

std::shared_ptr<QuerySeedResultDetailModel> QuerySeedResultDetailModel::modelTransformationWithResponseObj(
    const Json* datas) {
    const Json& d = objectOr(datas);
    auto m = std::make_shared<QuerySeedResultDetailModel>();
    m->resultId = platform::shownText(d, "ID");
    m->cropName = replyString(d, "CropName");
    m->breedName = replyString(d, "BreedName");
    m->auditNo = replyString(d, "AuditNo");
    m->entName = replyString(d, "EntName");
    m->IsTrans = replyString(d, "IsTrans");
    m->fitArea = replyString(d, "FitArea");
    m->yieldFeatures = replyString(d, "YieldFeatures");
    m->features = replyString(d, "Features");
    return m;
}
