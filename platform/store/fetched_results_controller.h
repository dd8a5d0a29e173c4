#pragma once
// Feeds a table from a fetch: the fetched objects grouped in sections, addressed by index path, and
// after each save of the context a report to the delegate of what changed in that result, so the
// table can follow with row inserts, deletes, moves and reloads.
//
// A list costs what it shows. Without a section key, and with no unsaved change of the entity, the
// fetch only counts the matching rows; the rows' keys are read from the file a run at a time as
// index paths are asked for, and an object is made for a row when its index path is asked for (a
// fault whose values are read when first used). The result stays as fetched: a save that changes the
// file notes the rows it moves in or out of the result's order (re-reading the keys not read yet
// only when it changes very many rows), so the keys still to be read are found through those notes.
// fetchedObjects() makes them all.
//
// Without a section key there is one section (also when it is empty). With one, objects of equal
// key value share a section; sections come in the order their first object has in the fetch, so sort
// by the section key first. An absent key value groups with the empty text.
//
// As on the phone, a controller without a delegate does not follow the context: its objects stay as
// fetched until the next performFetch(). With a delegate, each save that touched the controller's
// entity re-runs the fetch and, when the result changed, calls in this order: will-change; section
// deletes and inserts; object deletes (old paths), inserts (new paths), moves (old and new path) and
// updates (old and new path); did-change. Objects of a deleted or inserted section are reported too.
// A row counts as moved when its place relative to the rows that stayed changed, or its section did.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/foundation/index_path.h"
#include "platform/foundation/result.h"
#include "platform/store/fetch_request.h"
#include "platform/store/managed_object.h"
#include "platform/store/persistent_store_coordinator.h"

namespace platform {

class ManagedObjectContext;
class FetchedResultsController;

enum class FetchedResultsChangeType { Insert = 1, Delete = 2, Move = 3, Update = 4 };

struct FetchedResultsSectionInfo {
    std::string name;   // the section key's value; empty without a section key
    size_t offset = 0;  // position of the section's first object in the whole result
    size_t count = 0;
    size_t numberOfObjects() const { return count; }
};

class FetchedResultsControllerDelegate {
  public:
    virtual ~FetchedResultsControllerDelegate() = default;
    virtual void controllerWillChangeContent(FetchedResultsController& controller) {}
    virtual void controller_didChangeSection_atIndex_forChangeType(FetchedResultsController& controller,
                                                                   const FetchedResultsSectionInfo& section,
                                                                   size_t sectionIndex,
                                                                   FetchedResultsChangeType type) {}
    // indexPath: the old place (delete, move, update); newIndexPath: the new one (insert, move, update).
    virtual void controller_didChangeObject_atIndexPath_forChangeType_newIndexPath(
        FetchedResultsController& controller, const std::shared_ptr<ManagedObject>& object,
        std::optional<IndexPath> indexPath, FetchedResultsChangeType type,
        std::optional<IndexPath> newIndexPath) {}
    virtual void controllerDidChangeContent(FetchedResultsController& controller) {}
};

class FetchedResultsController : public std::enable_shared_from_this<FetchedResultsController> {
  public:
    static std::shared_ptr<FetchedResultsController> create(
        FetchRequest request, std::shared_ptr<ManagedObjectContext> context,
        std::optional<std::string> sectionNameKeyPath = {});

    const FetchRequest& fetchRequest() const { return request_; }
    const std::shared_ptr<ManagedObjectContext>& managedObjectContext() const { return context_; }
    const std::optional<std::string>& sectionNameKeyPath() const { return sectionKey_; }

    // Held weakly.
    void setDelegate(std::weak_ptr<FetchedResultsControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    std::shared_ptr<FetchedResultsControllerDelegate> delegate() const { return delegate_.lock(); }

    // Runs the fetch. On failure: the error, and the previous result kept.
    Result<void> performFetch();

    // Empty before the first successful performFetch().
    const std::vector<FetchedResultsSectionInfo>& sections() const { return sections_; }
    // How many objects the result holds, over all sections.
    size_t numberOfFetchedObjects() const { return count_; }
    // Every fetched object, section after section (all of them made).
    const std::vector<std::shared_ptr<ManagedObject>>& fetchedObjects() const;
    // The objects of one section (all of them made); empty outside the result.
    std::vector<std::shared_ptr<ManagedObject>> objectsInSection(size_t section) const;
    // nullptr outside the result.
    std::shared_ptr<ManagedObject> objectAtIndexPath(const IndexPath& indexPath) const;
    std::optional<IndexPath> indexPathForObject(const std::shared_ptr<ManagedObject>& object) const;

  private:
    friend class ManagedObjectContext;
    // What a save wrote, by entity index: the entities it changed, the keys of updated rows and the
    // deleted objects by their keys (inserted rows are told apart by the new fetch).
    struct SaveReport {
        SaveReport(std::vector<bool> touched, PersistentStoreCoordinator::FileVersion version)
            : entityTouched(std::move(touched)),
              updated(entityTouched.size()),
              deleted(entityTouched.size()),
              fileVersion(version) {}
        std::vector<bool> entityTouched;
        std::vector<std::unordered_set<int64_t>> updated;
        std::vector<std::unordered_map<int64_t, std::shared_ptr<ManagedObject>>> deleted;
        PersistentStoreCoordinator::FileVersion fileVersion;  // the file's once written
    };
    struct Row {
        int64_t key = 0;                                // 0 for an object not saved when fetched
        mutable std::shared_ptr<ManagedObject> object;  // made when first asked for
    };
    using SortValues = std::vector<std::optional<std::string>>;
    // How the file's order differs from this result after saves, while some of its keys are still
    // to be read: the result's rows that left their place in the file (in the result's order, with
    // the sort values they had), and the keys of rows that came into the file's order since. The
    // file's order without the joined rows, merged with the left ones, is the result as fetched.
    struct LeftRow {
        int64_t key = 0;
        SortValues sortValues;
        std::shared_ptr<ManagedObject> object;  // a deleted row's object, values and all
    };
    struct Drift {
        std::vector<LeftRow> left;
        std::unordered_set<int64_t> joined;
    };
    // A row a save is about to change, as it bears on this result: its sort values when it matched
    // before the save, and whether it matches after.
    struct RowChange {
        std::shared_ptr<ManagedObject> object;
        std::optional<SortValues> before;
        bool matchesAfter = false;
        bool deleted = false;
    };

    // A row whose key has not been read yet (keys of stored rows are positive).
    static constexpr int64_t kUnreadKey = INT64_MIN;
    // Keys are read in runs of this many rows.
    static constexpr size_t kKeyRun = 32;
    // Past this many rows in a drift, a save reads the remaining keys instead of adding to it.
    static constexpr size_t kMostDriftRows = 4096;

    FetchedResultsController() = default;
    // `version`: the file the save starts from, which only the save changes until it is told done.
    void contextWillSave(const std::vector<bool>& entityTouched,
                         const PersistentStoreCoordinator::FileVersion& version);
    void contextDidSave(const SaveReport& report);
    // Notes the context's pending changes of the entity that bear on this result; false (nothing
    // noted) when the drift would grow too large.
    bool noteChanges();
    void applyChanges();
    bool matches(const RowValues& values) const;
    SortValues sortValuesOf(const RowValues& values) const;
    // Whether `left` goes before the stored row in the result's order.
    bool leftFirst(const LeftRow& left, const PersistentStoreCoordinator::StoredRow& row) const;
    // Reads the keys of every row before `end` through the drift.
    void readKeysThroughDrift(size_t end) const;
    // `byRuns`: only count the rows when the entity has no unsaved change; keys come later.
    Result<void> fetchRows(bool byRuns, std::vector<Row>& rows,
                           std::vector<FetchedResultsSectionInfo>& sections);
    // Reads the keys of `limit` rows from `first` (0: every row from there), or of every row when
    // some are not read yet.
    void readKeys(size_t first, size_t limit) const;
    void readAllKeys() const;
    // Makes room in rows_ for the rows before `end` (unread ones where there was none).
    void reachRows(size_t end) const;
    const std::shared_ptr<ManagedObject>& objectAt(size_t position) const;
    IndexPath indexPathAt(const std::vector<FetchedResultsSectionInfo>& sections, size_t position) const;

    FetchRequest request_;
    std::shared_ptr<ManagedObjectContext> context_;
    std::shared_ptr<const EntityDescription> entity_;  // of the last successful fetch; none before one
    std::optional<std::string> sectionKey_;
    std::weak_ptr<FetchedResultsControllerDelegate> delegate_;
    bool registered_ = false;
    std::vector<FetchedResultsSectionInfo> sections_;
    // The rows from the first up to the last one whose key was read; the rest of the count_ rows are
    // still to be read (a list costs what it shows, not a slot per row).
    mutable std::vector<Row> rows_;
    size_t count_ = 0;
    mutable size_t unreadKeys_ = 0;                                   // rows whose keys are still to be read
    mutable std::vector<std::shared_ptr<ManagedObject>> allObjects_;  // fetchedObjects(), once asked for
    // The request's sort keys and comparisons by attribute position, for the last successful fetch.
    std::vector<std::pair<size_t, bool>> sorts_;
    ValueTerms comparisons_;
    mutable std::optional<Drift> drift_;
    // The file the result and its drift describe; another context's save makes it another file.
    PersistentStoreCoordinator::FileVersion fileVersion_;
    bool fileKnown_ = false;        // the save under way starts from fileVersion_
    std::vector<RowChange> noted_;  // by the save under way, applied once it wrote them
    bool noting_ = false;
};

}  // namespace platform
