#pragma once
// Feeds a table from a fetch: the fetched objects grouped in sections, addressed by index path, and
// after each save of the context a report to the delegate of what changed in that result, so the
// table can follow with row inserts, deletes, moves and reloads.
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
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/foundation/error.h"
#include "platform/store/fetch_request.h"
#include "platform/foundation/index_path.h"
#include "platform/store/managed_object.h"

namespace platform {

class ManagedObjectContext;
class FetchedResultsController;

enum class FetchedResultsChangeType { Insert = 1, Delete = 2, Move = 3, Update = 4 };

struct FetchedResultsSectionInfo {
    std::string name;  // the section key's value; empty without a section key
    std::vector<std::shared_ptr<ManagedObject>> objects;
    size_t numberOfObjects() const { return objects.size(); }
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

    // Runs the fetch. On failure: false, an error, and the previous result kept.
    bool performFetch(Error* error = nullptr);

    // Empty before the first successful performFetch().
    const std::vector<FetchedResultsSectionInfo>& sections() const { return sections_; }
    // Every fetched object, section after section.
    const std::vector<std::shared_ptr<ManagedObject>>& fetchedObjects() const { return objects_; }
    // nullptr outside the result.
    std::shared_ptr<ManagedObject> objectAtIndexPath(const IndexPath& indexPath) const;
    std::optional<IndexPath> indexPathForObject(const std::shared_ptr<ManagedObject>& object) const;

  private:
    friend class ManagedObjectContext;
    struct SaveReport {
        std::vector<bool> entityTouched;                   // by entity index
        std::unordered_set<const ManagedObject*> updated;  // objects whose values the save wrote
    };

    FetchedResultsController() = default;
    void contextDidSave(const SaveReport& report);
    void arrange(std::vector<std::shared_ptr<ManagedObject>> objects);

    FetchRequest request_;
    std::shared_ptr<ManagedObjectContext> context_;
    std::optional<std::string> sectionKey_;
    std::weak_ptr<FetchedResultsControllerDelegate> delegate_;
    bool fetched_ = false;
    bool registered_ = false;
    std::vector<FetchedResultsSectionInfo> sections_;
    std::vector<std::shared_ptr<ManagedObject>> objects_;
};

}  // namespace platform
