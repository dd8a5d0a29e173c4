#include "service/item_rows.h"

#include "platform/store/fetch_request.h"
#include "platform/store/managed_object.h"
#include "platform/store/managed_object_context.h"
#include "service/request_manager.h"
#include "service/store_entities.h"

bool isAdvertisementRow(const platform::ManagedObject& row) {
    const char* kindKey =
        row.entity().name() == ListModel::kEntityName ? ListModel::Key::type1 : ArticleModel::Key::type;
    const auto kind = row.valueForKey(kindKey);
    return kind == "VKAD" || kind == "VKAD2";
}

std::shared_ptr<platform::ManagedObject> heldItemRow(const std::shared_ptr<platform::ManagedObject>& kept,
                                                     const char* entity, const char* idKey,
                                                     const std::optional<std::string>& id) {
    const auto& context = RequestManager::shareWithMessagesManager()->context();
    // A screen handed no row (opened by an id alone) takes none here.
    if (!context || !kept) return kept;
    if (kept && !kept->isDeleted() && kept->managedObjectContext() == context) return kept;
    // A row without an id, or still being sent ("-"), is no copy of an item found by id.
    if (!id || id->empty() || *id == "-") return kept;
    // An advertisement's ids come from another numbering: it is never found again as an item.
    if (kept && isAdvertisementRow(*kept)) return kept;
    platform::FetchRequest request(entity);
    request.predicate = platform::Predicate::where(idKey, id);
    auto rows = context->executeFetchRequest(request);
    if (!rows) return kept;
    for (const auto& row : *rows)
        if (!row->isDeleted() && isItemRow(*row)) return row;
    return kept;
}
