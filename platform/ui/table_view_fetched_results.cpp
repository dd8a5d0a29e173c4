/*
 * Translates a controller's change reports into calls on a table that is held weakly, so reports
 * that come after the table is gone are dropped. The will-change call opens a batch of updates,
 * the section and row reports add to it, and the did-change call closes it. The updating_ flag
 * spans the batch and keeps the table's begin and end calls paired.
 */
#include "platform/ui/table_view_fetched_results.h"

namespace platform {

TableViewFetchedResultsUpdater::TableViewFetchedResultsUpdater(std::weak_ptr<TableView> tableView,
                                                               TableViewRowAnimation animation)
    : tableView_(std::move(tableView)), animation_(animation) {}

void TableViewFetchedResultsUpdater::controllerWillChangeContent(FetchedResultsController&) {
    auto table = tableView_.lock();
    // A second will-change inside an open batch is ignored, as one did-change closes it.
    if (!table || updating_) return;
    updating_ = true;
    table->beginUpdates();
}

void TableViewFetchedResultsUpdater::controller_didChangeSection_atIndex_forChangeType(
    FetchedResultsController&, const FetchedResultsSectionInfo&, size_t sectionIndex,
    FetchedResultsChangeType type) {
    auto table = tableView_.lock();
    if (!table) return;
    // Section changes of another type are ignored.
    if (type == FetchedResultsChangeType::Insert)
        table->insertSections({sectionIndex}, animation_);
    else if (type == FetchedResultsChangeType::Delete)
        table->deleteSections({sectionIndex}, animation_);
}

void TableViewFetchedResultsUpdater::controller_didChangeObject_atIndexPath_forChangeType_newIndexPath(
    FetchedResultsController&, const std::shared_ptr<ManagedObject>&, std::optional<IndexPath> indexPath,
    FetchedResultsChangeType type, std::optional<IndexPath> newIndexPath) {
    auto table = tableView_.lock();
    if (!table) return;
    switch (type) {
        case FetchedResultsChangeType::Insert:
            if (newIndexPath) table->insertRowsAtIndexPaths({*newIndexPath}, animation_);
            break;
        case FetchedResultsChangeType::Delete:
            if (indexPath) table->deleteRowsAtIndexPaths({*indexPath}, animation_);
            break;
        case FetchedResultsChangeType::Update:
            // The reload goes by indexPath; newIndexPath is not read for an update.
            if (indexPath) table->reloadRowsAtIndexPaths({*indexPath}, animation_);
            break;
        case FetchedResultsChangeType::Move:
            // For a move from row 3 to row 0 this deletes row 3 and inserts row 0 in the same
            // batch. Each half is skipped if its path is absent.
            if (indexPath) table->deleteRowsAtIndexPaths({*indexPath}, animation_);
            if (newIndexPath) table->insertRowsAtIndexPaths({*newIndexPath}, animation_);
            break;
    }
}

void TableViewFetchedResultsUpdater::controllerDidChangeContent(FetchedResultsController&) {
    auto table = tableView_.lock();
    // Without a batch opened by will-change there is nothing to end.
    if (!table || !updating_) return;
    updating_ = false;
    table->endUpdates();
}

}  // namespace platform
