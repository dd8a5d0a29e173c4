#include "service/item_rows.h"

#include <algorithm>
#include <vector>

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
    // Should a page drop it later, an act confirmed for the item still reaches it.
    keepHeldRow(kept);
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
    // The store holds no row of the item now: the screen goes on showing the row it kept, which an
    // act confirmed for the item still reaches (unstoredHeldRows).
    return kept;
}

namespace {

std::vector<std::weak_ptr<platform::ManagedObject>>& unstoredHeld() {
    static std::vector<std::weak_ptr<platform::ManagedObject>> rows;
    return rows;
}

}  // namespace

void forgetHeldRowsForNextLaunch() {
    unstoredHeld().clear();
}

void keepHeldRow(const std::shared_ptr<platform::ManagedObject>& row) {
    auto& rows = unstoredHeld();
    std::erase_if(rows, [](const auto& weak) { return weak.expired(); });
    for (const auto& weak : rows)
        if (weak.lock() == row) return;
    rows.push_back(row);
}

std::vector<std::shared_ptr<platform::ManagedObject>> unstoredHeldRows(
    const platform::FetchRequest& request) {
    const auto& context = RequestManager::shareWithMessagesManager()->context();
    std::vector<std::shared_ptr<platform::ManagedObject>> found;
    for (const auto& weak : unstoredHeld()) {
        auto row = weak.lock();
        // A row the open store holds again is changed with the store's rows.
        if (!row || (!row->isDeleted() && context && row->managedObjectContext() == context)) continue;
        if (row->entity().name() != request.entityName || isAdvertisementRow(*row)) continue;
        const auto& comparisons = request.predicate.comparisons();
        if (std::all_of(comparisons.begin(), comparisons.end(),
                        [&](const auto& c) { return row->valueForKey(c.key) == c.value; }))
            found.push_back(row);
    }
    return found;
}

StoredItemRows::StoredItemRows(platform::ManagedObjectContext& context, const char* entity,
                               const char* idKey) {
    auto rows = context.executeFetchRequest(platform::FetchRequest(entity));
    if (!rows) return;
    for (const auto& row : *rows) {
        if (row->isDeleted() || !isItemRow(*row)) continue;
        const auto id = row->valueForKey(idKey);
        if (id && namesItem(*id)) {
            rows_.emplace(*id, row);
            once_.shown(*id);
        }
    }
}

std::shared_ptr<platform::ManagedObject> StoredItemRows::rowOf(const std::string& id) const {
    if (!namesItem(id)) return nullptr;
    const auto found = rows_.find(id);
    return found == rows_.end() ? nullptr : found->second;
}

void StoredItemRows::add(const std::string& id, std::shared_ptr<platform::ManagedObject> row) {
    if (namesItem(id)) rows_.insert_or_assign(id, std::move(row));
}

bool StoredItemRows::namesItem(const std::string& id) {
    return ItemsOnce::namesItem(id);
}
