// The table's editing: the editing mode, editable rows and their editing style, the swipe that shows
// a row's actions (the delegate's, else a delete button that commits the delete) and pressing one.

#include <cmath>

#include "platform/ui/gesture.h"
#include "platform/ui/table_view.h"

namespace platform {

namespace {

// A horizontal pan on a row: to the left shows the row actions, to the right closes them. It never
// starts on a vertical move, which belongs to the table's own pan.
class RowSwipeGestureRecognizer : public PanGestureRecognizer {
  public:
    std::string className() const override { return "RowSwipeGestureRecognizer"; }

  protected:
    // The comparison is strict: a start of (12,5) is taken, (5,12) is left to the table, and so is
    // an exact diagonal such as (8,8).
    bool acceptsStart(Point delta) const override { return std::fabs(delta.x) > std::fabs(delta.y); }
};

// How far the finger must be from its start when the pan ends: -30 or less opens the actions, 30
// or more closes them, and anything between changes nothing.
constexpr double kSwipeDistance = 30;

}  // namespace

// --- row actions ---

std::shared_ptr<TableViewRowAction> TableViewRowAction::create(TableViewRowActionStyle style,
                                                               std::string title, Handler handler) {
    auto action = std::make_shared<TableViewRowAction>();
    action->style_ = style;
    action->title_ = std::move(title);
    action->handler_ = std::move(handler);
    return action;
}

Color TableViewRowAction::backgroundColor() const {
    if (backgroundColor_) return *backgroundColor_;
    return style_ == TableViewRowActionStyle::Normal ? Color::rgb255(199, 199, 204)
                                                     : Color::rgb255(255, 59, 48);
}

// --- editing ---

bool TableView::canEdit(const IndexPath& p) {
    // Without a live data source no row can be edited, so the actions never open.
    auto ds = dataSource_.lock();
    return ds && ds->tableView_canEditRowAtIndexPath(*this, p);
}

TableViewCellEditingStyle TableView::editingStyleFor(const IndexPath& p) {
    auto d = delegate_.lock();
    // Without a delegate a row counts as deletable, which lets the built-in delete button appear.
    return d ? d->tableView_editingStyleForRowAtIndexPath(*this, p) : TableViewCellEditingStyle::Delete;
}

void TableView::setEditing(bool editing, bool animated) {
    if (editing_ == editing) return;
    editing_ = editing;
    hideEditActions();
    layoutRows();
}

void TableView::installSwipe(const std::shared_ptr<TableViewCell>& cell) {
    // A cell keeps its recogniser through reuse; a second one would run the action twice for one
    // swipe.
    if (cell->swipeInstalled_) return;
    cell->swipeInstalled_ = true;
    auto swipe = std::make_shared<RowSwipeGestureRecognizer>();
    swipe->addAction([](GestureRecognizer& r) {
        if (r.state() != GestureState::Ended) return;
        // Cell, table and row are looked up when the swipe ends, not captured, because a reused
        // cell may by then stand for another row. It also keeps the recogniser from holding its
        // own cell alive.
        auto cell = std::dynamic_pointer_cast<TableViewCell>(r.view());
        auto table = cell ? cell->tableView() : nullptr;
        if (!table) return;
        double dx = static_cast<PanGestureRecognizer&>(r).translationInView(cell.get()).x;
        auto path = table->indexPathForCell(*cell);
        if (dx <= -kSwipeDistance && path)
            table->showEditActionsForRowAtIndexPath(*path);
        else if (dx >= kSwipeDistance)
            table->hideEditActions();
    });
    cell->addGestureRecognizer(swipe);
}

bool TableView::showEditActionsForRowAtIndexPath(const IndexPath& indexPath) {
    // Holds the table through the delegate and data source calls below, which may drop the last
    // outside reference to it.
    auto keep = weakAs<TableView>().lock();
    layoutRows();
    if (!isValid(indexPath) || !canEdit(indexPath)) return false;
    auto d = delegate_.lock();
    auto actions = d ? d->tableView_editActionsForRowAtIndexPath(*this, indexPath)
                     : std::vector<std::shared_ptr<TableViewRowAction>>{};
    if (actions.empty()) {
        // Without custom actions just the Delete style has a button to offer; None and Insert show
        // nothing.
        if (editingStyleFor(indexPath) != TableViewCellEditingStyle::Delete) return false;
        std::string title =
            d ? d->tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(*this, indexPath) : "删除";
        // The action can outlive the table, so its handler holds the table weakly and does nothing
        // once the table or its data source is gone.
        std::weak_ptr<TableView> weak = weakAs<TableView>();
        actions.push_back(TableViewRowAction::create(
            TableViewRowActionStyle::Destructive, title, [weak](TableViewRowAction&, const IndexPath& p) {
                auto table = weak.lock();
                auto ds = table ? table->dataSource_.lock() : nullptr;
                if (ds)
                    ds->tableView_commitEditingStyle_forRowAtIndexPath(*table,
                                                                       TableViewCellEditingStyle::Delete, p);
            }));
    }
    // Closing waits until there are actions to show, so a refusal above leaves another row's open
    // actions as they were.
    hideEditActions();
    // The buttons need a loaded cell. The scroll is not animated, so the cell can be looked up
    // right after it; if there is still none, the call fails.
    if (!loadedCellAt(indexPath)) scrollToRowAtIndexPath(indexPath, TableViewScrollPosition::None, false);
    auto cell = loadedCellAt(indexPath);
    if (!cell) return false;
    // The cell keeps the actions as well as their buttons, since pressEditAction() looks them up
    // by title.
    cell->actions_ = actions;
    cell->showEditActions(actions);
    actionsCell_ = cell;
    return true;
}

void TableView::hideEditActions() {
    auto cell = actionsCell_.lock();
    // Forgotten before the cell is touched, so a nested call finds nothing left to hide.
    actionsCell_.reset();
    if (cell) {
        cell->actions_.clear();
        cell->hideEditActions();
    }
}

std::optional<IndexPath> TableView::indexPathForRowShowingEditActions() {
    auto cell = actionsCell_.lock();
    return cell ? indexPathForCell(*cell) : std::nullopt;
}

bool TableView::pressEditAction(const std::string& title) {
    auto keep = weakAs<TableView>().lock();
    auto cell = actionsCell_.lock();
    if (!cell) return false;
    // The path and the action are taken before hideEditActions(), which empties the cell's list;
    // the local pointer keeps the action alive for its handler. The handler runs last, when the
    // row is already closed, so it may change the table's rows.
    auto path = indexPathForCell(*cell);
    std::shared_ptr<TableViewRowAction> action;
    for (auto& a : cell->actions_)
        if (a->title() == title) action = a;
    if (!path || !action) return false;
    hideEditActions();
    if (action->handler()) action->handler()(*action, *path);
    return true;
}

}  // namespace platform
