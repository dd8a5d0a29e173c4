/*
 * Swaps a stored list's old rows for a page's new ones as pending changes in one context, then
 * saves once. If that save fails, the same context is walked back by hand: deleted rows are
 * restored and the page's inserts removed, while changes pending beforehand stay. Expert rows are
 * only marked deleted here, so the caller's save decides their fate.
 */
#include "service/list_page_replace.h"

#include <unordered_set>

#include "platform/store/managed_object_context.h"
#include "service/store_entities.h"

bool replaceListRows(platform::ManagedObjectContext& context, const platform::FetchRequest& oldRows,
                     const std::function<void()>& addPage) {
    // Fetching comes before any change, so a failed fetch returns with nothing to undo.
    auto rows = context.executeFetchRequest(oldRows);
    if (!rows) return false;

    // What was pending before, so that a failed save takes back only this replace.
    std::unordered_set<const platform::ManagedObject*> pendingInserts;
    for (const auto& object : context.insertedObjects()) pendingInserts.insert(object.get());
    std::vector<std::shared_ptr<platform::ManagedObject>> deleted;
    for (const auto& row : *rows) {
        // A row not saved yet has nothing in the file to take back: it simply goes.
        if (!pendingInserts.count(row.get())) deleted.push_back(row);
        context.deleteObject(row);
    }
    // An empty addPage is allowed: the list is then just emptied.
    if (addPage) addPage();
    if (context.save()) return true;

    for (const auto& row : deleted) context.undeleteObject(row);
    std::vector<std::shared_ptr<platform::ManagedObject>> added;
    // Whatever is inserted now but was not in the snapshot came from addPage; it is gathered
    // first, so no deletion happens during the walk.
    for (const auto& object : context.insertedObjects())
        if (!pendingInserts.count(object.get())) added.push_back(object);
    for (const auto& object : added) context.deleteObject(object);
    return false;
}

void deleteExpertRows(platform::ManagedObjectContext& context, bool articles) {
    platform::FetchRequest request(articles ? ArticleModel::kEntityName : ListModel::kEntityName);
    request.predicate = articles ? platform::Predicate::where(ArticleModel::Key::type, "artexpert")
                                 : platform::Predicate::where(ListModel::Key::type1, "expert");
    auto rows = context.executeFetchRequest(request);
    if (!rows) return;
    for (const auto& row : *rows) context.deleteObject(row);
}
