/*
 * Converts the reply array of a registration search into typed records, with one static method for
 * each kind. Each passes a small filler to the shared recordsOf, which does the looping and
 * allocation, so the methods differ only in the model and the keys they read.
 */
#include "crops/query_result_models.h"

using platform::Json;

namespace {

// Model has to be named at the call, as no argument carries it; Fill is deduced from the lambda.
// Fill gets a fresh record and one object of the array, so two objects give two records in the
// same order.
template <class Model, class Fill>
std::vector<std::shared_ptr<Model>> recordsOf(const Json* array, Fill fill) {
    std::vector<std::shared_ptr<Model>> out;
    for (const Json& object : platform::objectEntries(array)) {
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
        // Despite the field's name this is the record's own `ID`, which opens the detail;
        // registerId below is the number shown in the row.
        m.companynameId = platform::shownText(o, "ID");
        m.registerId = platform::shownText(o, "registerid");
        m.productionname = platform::stringMember(o, "productionname");
        m.content = platform::stringMember(o, "content");
        m.companyname = platform::stringMember(o, "companyname");
        m.mainContent = platform::stringMember(o, "mainContent");
    });
}

std::vector<std::shared_ptr<QueryFeiliaoResultModel>> QueryFeiliaoResultModel::WithObjectTomodel(
    const Json* array) {
    return recordsOf<QueryFeiliaoResultModel>(array, [](QueryFeiliaoResultModel& m, const Json& o) {
        m.resultId = platform::shownText(o, "ID");
        m.registerDate = platform::shownText(o, "register");
        m.registerId = platform::stringMember(o, "registerid");
        m.companyname = platform::stringMember(o, "companyname");
        m.productionname = platform::stringMember(o, "productionname");
    });
}

std::vector<std::shared_ptr<QuerySeedResultModel>> QuerySeedResultModel::WithObjectTomodel(
    const Json* array) {
    return recordsOf<QuerySeedResultModel>(array, [](QuerySeedResultModel& m, const Json& o) {
        m.resultId = platform::shownText(o, "ID");
        m.entName = platform::stringMember(o, "EntName");
        m.auditNo = platform::stringMember(o, "AuditNo");
        m.breedName = platform::shownText(o, "BreedName");
    });
}
