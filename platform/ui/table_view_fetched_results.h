#pragma once
// Lets a fetched-results controller's change reports drive a table: will-change begins the table's
// updates, each section and row change becomes the matching insert, delete or reload, and
// did-change ends the updates, which applies them all at once. A moved row is deleted at its old
// place and inserted at its new one, so its cell shows the object's new values.
//
//   updater_ = std::make_shared<TableViewFetchedResultsUpdater>(tableView);
//   controller->setDelegate(updater_);      // held weakly by the controller: keep updater_
//
// The table's data source answers from the controller (its sections and objects), which already
// holds the new result when the reports arrive. A screen that is itself the controller's delegate
// can forward its calls to an updater instead.

#include <memory>

#include "platform/store/fetched_results_controller.h"
#include "platform/ui/table_view.h"

namespace platform {

class TableViewFetchedResultsUpdater : public FetchedResultsControllerDelegate {
  public:
    explicit TableViewFetchedResultsUpdater(
        std::weak_ptr<TableView> tableView,
        TableViewRowAnimation animation = TableViewRowAnimation::Automatic);

    void controllerWillChangeContent(FetchedResultsController& controller) override;
    void controller_didChangeSection_atIndex_forChangeType(FetchedResultsController& controller,
                                                           const FetchedResultsSectionInfo& section,
                                                           size_t sectionIndex,
                                                           FetchedResultsChangeType type) override;
    void controller_didChangeObject_atIndexPath_forChangeType_newIndexPath(
        FetchedResultsController& controller, const std::shared_ptr<ManagedObject>& object,
        std::optional<IndexPath> indexPath, FetchedResultsChangeType type,
        std::optional<IndexPath> newIndexPath) override;
    void controllerDidChangeContent(FetchedResultsController& controller) override;

  private:
    std::weak_ptr<TableView> tableView_;
    TableViewRowAnimation animation_;
    bool updating_ = false;
};

}  // namespace platform
