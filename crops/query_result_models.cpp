#include "crops/query_result_models.h"

using platform::Json;

std::string replyString(const Json& object, const char* key) {
    const Json* value = platform::member(object, key);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

namespace {

template <class Model, class Fill>
std::vector<std::shared_ptr<Model>> recordsOf(const Json* array, Fill fill) {
    std::vector<std::shared_ptr<Model>> out;
    if (!array || !array->is_array()) return out;
    for (const Json& object : *array) {
        if (!object.is_object()) continue;
        auto model = std::make_shared<Model>();
        fill(*model, object);
        out.push_back(std::move(model));
    }
    return out;
}

}  // namespace

std::vector<std::shared_ptr<QueryPesticideResultModel>> QueryPesticideResultModel::WithObjectTomodel(
    const Json* array) {
    return recordsOf<QueryPesticideResultModel>(array, [](QueryPesticideResultModel& m, const Json& o) {
        m.companynameId = platform::shownText(o, "ID");
        m.registerId = platform::shownText(o, "registerid");
        m.productionname = replyString(o, "productionname");
        m.content = replyString(o, "content");
        m.companyname = replyString(o, "companyname");
        m.mainContent = replyString(o, "mainContent");
    });
}

std::vector<std::shared_ptr<QueryFeiliaoResultModel>> QueryFeiliaoResultModel::WithObjectTomodel(
    const Json* array) {
    return recordsOf<QueryFeiliaoResultModel>(array, [](QueryFeiliaoResultModel& m, const Json& o) {
        m.resultId = platform::shownText(o, "ID");
        m.registerDate = platform::shownText(o, "register");
        m.registerId = replyString(o, "registerid");
        m.companyname = replyString(o, "companyname");
        m.productionname = replyString(o, "productionname");
    });
}

std::vector<std::shared_ptr<QuerySeedResultModel>> QuerySeedResultModel::WithObjectTomodel(
    const Json* array) {
    return recordsOf<QuerySeedResultModel>(array, [](QuerySeedResultModel& m, const Json& o) {
        m.resultId = platform::shownText(o, "ID");
        m.entName = replyString(o, "EntName");
        m.auditNo = replyString(o, "AuditNo");
        m.breedName = platform::shownText(o, "BreedName");
    });
}
