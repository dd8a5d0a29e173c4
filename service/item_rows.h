#pragma once
// Which stored feed rows are copies of an item (a question or an article) found by its id.

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "service/items_once.h"

namespace platform {
class ManagedObject;
class ManagedObjectContext;
struct FetchRequest;
}  // namespace platform

// An advertisement row of a feed (`type1` / `type` "VKAD", "VKAD2"). Its ids come from another
// numbering: the advertisement's own id stands where a question or an article keeps its id, its
// second id where they keep their author's. Whatever finds an item's rows by an id (an act's change,
// a delete, a re-edit) passes over these rows, so that an article or a question never takes an
// advertisement with it.
bool isAdvertisementRow(const platform::ManagedObject& row);
// The opposite: a row that may be a copy of the item whose id it carries.
inline bool isItemRow(const platform::ManagedObject& row) {
    return !isAdvertisementRow(row);
}

// The row a screen holds for its item (a question or an article): `kept` while it is still a row of
// the open store, else the stored row of the item found again by its id (`idKey` of `entity`), so a
// first page that deleted the kept row and wrote the item's row again does not detach the screen
// from it. `kept` stays when the item has no id or the store holds no row of it now.
std::shared_ptr<platform::ManagedObject> heldItemRow(const std::shared_ptr<platform::ManagedObject>& kept,
                                                     const char* entity, const char* idKey,
                                                     const std::optional<std::string>& id);

// The rows screens hold, kept weakly by `heldItemRow` each time a screen reads its row, so that when a
// page writes the feed again without their item, an act confirmed for the item later still reaches
// the copy that screen shows (the in-place updates change them with the stored rows, unsaved).
// `unstoredHeldRows` gives those the open store no longer holds, of the request's entity, that match
// its predicate.
void keepHeldRow(const std::shared_ptr<platform::ManagedObject>& row);
// No row is held any more: the process whose screens held them is gone (a kill).
void forgetHeldRowsForNextLaunch();
std::vector<std::shared_ptr<platform::ManagedObject>> unstoredHeldRows(const platform::FetchRequest& request);

// The item rows a stored feed holds, by their item's id (`idKey` of `entity`), for a page of the feed
// (a first page makes it once the old rows are deleted): each row of the page is added, renewed or
// skipped by ItemsOnce (take), so an item the list shows already is written into its stored row, which
// takes the page's newer values, and an item the page carries twice keeps its first row. Advertisement
// rows, rows without an item id (an expert row) and rows still being sent ("0", "-") are no item's row
// here: they are never merged.
class StoredItemRows {
  public:
    StoredItemRows(platform::ManagedObjectContext& context, const char* entity, const char* idKey);
    // The row of item `id` the feed holds, or one of the page that came before it; null when none
    // (or when `id` names no item).
    std::shared_ptr<platform::ManagedObject> rowOf(const std::string& id) const;
    // `row` is item `id`'s from now on (a row the page added).
    void add(const std::string& id, std::shared_ptr<platform::ManagedObject> row);
    // What the page does with its row of item `id` (ItemsOnce::take).
    ItemsOnce::Step take(const std::string& id) { return once_.take(id); }

  private:
    static bool namesItem(const std::string& id);
    std::unordered_map<std::string, std::shared_ptr<platform::ManagedObject>> rows_;
    ItemsOnce once_;
};
