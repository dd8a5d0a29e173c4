#pragma once
// The one context of the app, used on the main thread: it hands out objects, keeps their unsaved
// inserts, changes and deletes, answers fetches with those pending changes applied, and writes them
// to the store in one transaction on save.
//
//   auto opened = ManagedObjectContext::openSQLiteStore(model, documents + "/YunZhiTang.sqlite");
//   if (!opened) { /* opened.error(): "YOUR_ERROR_DOMAIN" 9999 */ }
//   auto context = *opened;
//   auto row = context->insertNewObject("ListModel");
//   row->setValue_forKey("text", "type1");
//   if (auto saved = context->save(); !saved) { /* saved.error(); changes stay pending */ }

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/foundation/result.h"
#include "platform/store/fetch_request.h"
#include "platform/store/managed_object.h"
#include "platform/store/managed_object_model.h"
#include "platform/store/persistent_store_coordinator.h"

namespace platform {

class FetchedResultsController;
class Timer;

class ManagedObjectContext : public std::enable_shared_from_this<ManagedObjectContext> {
  public:
    using Objects = std::vector<std::shared_ptr<ManagedObject>>;

    static std::shared_ptr<ManagedObjectContext> create(
        std::shared_ptr<PersistentStoreCoordinator> coordinator);
    // Opens the store file and makes a context on it; the 9999 error when the store cannot be added
    // (see PersistentStoreCoordinator::addSQLiteStore).
    static Result<std::shared_ptr<ManagedObjectContext>> openSQLiteStore(
        std::shared_ptr<const ManagedObjectModel> model, const std::string& path,
        std::chrono::milliseconds busyTimeout = PersistentStoreCoordinator::kDefaultBusyTimeout);
    ~ManagedObjectContext();

    const std::shared_ptr<PersistentStoreCoordinator>& persistentStoreCoordinator() const { return store_; }
    const ManagedObjectModel& managedObjectModel() const { return *store_->managedObjectModel(); }

    // A new object of the entity, every value absent, pending until saved. Throws
    // std::invalid_argument for an entity the model does not have.
    std::shared_ptr<ManagedObject> insertNewObject(std::string_view entity);
    // The same, as the entity's class T; the entity is T::kEntityName unless named.
    template <class T>
    std::shared_ptr<T> insertNewObject(std::string_view entity = T::kEntityName) {
        return std::dynamic_pointer_cast<T>(insertNewObject(entity));
    }
    // Marks the object for deletion at the next save; an unsaved inserted object is simply dropped.
    // Objects of another context, or already deleted, are left alone.
    void deleteObject(const std::shared_ptr<ManagedObject>& object);
    // Takes back a deletion that is still pending (after a failed save, say): the object is stored
    // and fetched again as before. Any other object is left alone.
    void undeleteObject(const std::shared_ptr<ManagedObject>& object);

    bool hasChanges() const;
    // How many times rows of the entity were inserted, deleted (or taken back from a delete) or had a
    // stored value changed in this context, saved or not: one who keeps the count from when it asked
    // for new rows can tell whether the rows changed since. 0 for an entity the model does not have.
    uint64_t changeCount(std::string_view entity) const;
    const Objects& insertedObjects() const { return inserted_; }
    const Objects& updatedObjects() const { return updated_; }
    const Objects& deletedObjects() const { return deleted_; }

    // The matching objects, pending changes applied: unsaved inserts and changes count, objects
    // marked deleted never appear. An error for an unknown entity or attribute, or when the file
    // cannot be read. The file sorts and limits the stored rows (through a fetch index of
    // the model when one fits); rows that already have an object are not read again.
    Result<Objects> executeFetchRequest(const FetchRequest& request);

    // Writes every pending change in one transaction. On failure: the error, nothing written and
    // every change still pending. Fetched-results controllers with a delegate hear of the changes
    // after a successful save.
    //
    // While another connection or process holds the file's write lock (a backup, a second copy of
    // the program), a save waits for it no longer than a writer's own save would last
    // (PersistentStoreCoordinator::kWriteLockWait) and is then put off: it succeeds with nothing
    // written yet, every change stays pending (fetches show them), and the context writes them as
    // soon as the lock is free, at its next save or at a try every kPutOffSaveRetryInterval seconds
    // of the main loop. Until then no save waits for the lock at all. A save the disk has no room
    // for (SQLITE_FULL) is put off the same way, until a try finds room.
    Result<void> save();
    // Whether saved changes wait for the file's write lock (see save()).
    bool hasPutOffSave() const { return putOffRetry_ != nullptr; }
    // Whether the store lives in memory only (opened on ":memory:"): its saves reach no file, and
    // nothing of them outlives the process.
    bool keepsDataInMemory() const;
    // Whether every change saved so far is in a file that outlives the process: none waits for the
    // write lock (hasPutOffSave), and the store is no store in memory. A change counts as written
    // only then.
    bool savedChangesInFile() const { return !hasPutOffSave() && !keepsDataInMemory(); }
    // Calls `written` once every change pending now is in the file: at once when none is pending,
    // else after the save that writes them (a later save() or a try of a put-off save; a save writes
    // every pending change, so the first that writes anything writes these). A failed or put-off
    // save keeps it waiting; a context that goes first never calls it, nor does a store in memory
    // (keepsDataInMemory), whose saves never reach a file.
    void whenChangesWritten(std::function<void()> written);
    static constexpr double kPutOffSaveRetryInterval = 1;

    // The next call to save() fails (after running its writes, which are rolled back).
    void failNextSaveForTesting() { failNextSave_ = true; }

  private:
    friend class ManagedObject;
    friend class FetchedResultsController;

    // One row of an ordered result: its key in the file (0 for an object not saved yet) and its
    // object, which a keys-only fetch leaves to be made when it is asked for.
    struct ResultRow {
        int64_t key = 0;
        std::shared_ptr<ManagedObject> object;
    };
    // The request's result in order, pending changes applied. With `objects`, every row comes with
    // its object (values read in the same query for rows that have no live object); without, stored
    // rows come as keys only.
    Result<std::vector<ResultRow>> fetchResult(const FetchRequest& request, bool objects);
    // Whether the entity has inserts, changes or deletes not saved yet.
    bool hasPendingChanges(const EntityDescription& entity) const;
    // The number of stored rows that match the request (fetch limit applied), and the keys of a run of
    // them in the request's order, as the file holds them (pending changes not applied).
    Result<size_t> countStoredRows(const FetchRequest& request);
    Result<std::vector<int64_t>> fetchStoredKeys(const FetchRequest& request, size_t offset, size_t limit);
    // Visits the stored rows that match the request in its order, fetch limit aside, as the file holds
    // them: their keys and sort values. The visitor returns false to stop.
    Result<void> visitStoredRows(
        const FetchRequest& request,
        const std::function<bool(const PersistentStoreCoordinator::StoredRow&)>& visit);
    // The object of a stored row: its live object, else a new one that takes its values from `row`
    // when given (a query that read every column), else a new fault.
    std::shared_ptr<ManagedObject> objectForRow(const EntityDescription& entity, int64_t key,
                                                const PersistentStoreCoordinator::StoredRow* row = nullptr);
    void fulfillFault(const ManagedObject& object);

    explicit ManagedObjectContext(std::shared_ptr<PersistentStoreCoordinator> store);
    // A stored value of a stored row changed: counted each time, the row marked updated once.
    void objectDidChange(ManagedObject& object);
    void objectWillDie(const ManagedObject& object);
    void registerController(const std::shared_ptr<FetchedResultsController>& controller);
    static void removeFrom(Objects& list, const ManagedObject* object);

    std::shared_ptr<PersistentStoreCoordinator> store_;
    // Stored rows that have a live object, per entity index: the same row always gives the same object.
    std::vector<std::unordered_map<int64_t, std::weak_ptr<ManagedObject>>> registered_;
    Objects inserted_, updated_, deleted_;
    std::vector<std::weak_ptr<FetchedResultsController>> controllers_;
    // A count of stored rows by filter (attribute positions and values), which each save brings up
    // to date with the rows it wrote.
    struct StoredCount {
        ValueTerms comparisons;
        size_t count = 0;
        bool matches(const RowValues& values) const;
    };
    // Counts the rows the save under way adds to or takes from each kept count.
    void countSavedRows();
    // Per entity index: stored-row counts by filter, for the file as it was at countsVersion_.
    std::vector<std::unordered_map<std::string, StoredCount>> storedCounts_;
    PersistentStoreCoordinator::FileVersion countsVersion_;
    // Drops the counts when the file changed since they were made (another context's save).
    void checkStoredCounts(const PersistentStoreCoordinator::FileVersion& version);
    // By entity: the text bytes of the largest row the last save inserted, so a new row's values
    // take one buffer of the right size.
    std::vector<size_t> rowBytesHint_;
    // Per entity index: see changeCount().
    std::vector<uint64_t> changeCounts_;
    int64_t insertSequence_ = 0;
    bool failNextSave_ = false;
    // Puts a save off until the file's write lock is free: the changes stay pending and a timer
    // tries again. Success.
    Result<void> putOffSave();
    void stopPutOffRetry();
    std::shared_ptr<Timer> putOffRetry_;
    // Waiting for the pending changes to be written (whenChangesWritten); run after a save that left
    // nothing pending.
    std::vector<std::function<void()>> whenWritten_;
    void changesWritten();
};

}  // namespace platform
