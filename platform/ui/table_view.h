#pragma once
// A table: a scroll view of rows in sections, with section header and footer views, a header and a
// footer view for the whole table, cells registered and dequeued by reuse identifier, fixed, asked or
// self-sized row heights, selection, batch updates and swipe-to-delete style row actions.
//
//   table->registerCellClass<NoteCell>("note");
//   table->setDataSource(weakAs<NotesScreen>());      // both held weakly
//   table->setDelegate(weakAs<NotesScreen>());
//   …
//   std::shared_ptr<TableViewCell> NotesScreen::tableView_cellForRowAtIndexPath(TableView& t, const
//   IndexPath& p) {
//       auto cell = std::static_pointer_cast<NoteCell>(t.dequeueReusableCellWithIdentifier("note", p));
//       cell->fill(notes_[p.row]);
//       return cell;
//   }
//
// Data: the table asks its data source for the counts when it first lays out and on reloadData();
// cells are asked for only for the rows on screen (plus a margin of kCellMargin points above and
// below). Without an estimatedRowHeight the delegate is asked every row's height then too; with one,
// a row's height is asked when the row first comes near the screen (or is selected), and until then
// the row counts at the estimate, so that loading a long list costs what its first screen costs.
// Cells that leave go to the reuse queue of their identifier; dequeue takes from there or makes one
// with the identifier's factory, and gives null for an identifier with neither. A cell without a reuse
// identifier is dropped when it leaves.
//
// Heights: the delegate's answer, else rowHeight. kTableViewAutomaticDimension makes a row self-sizing:
// it counts estimatedRowHeight (44 when that is 0) until its cell comes on screen, and from then on the
// height the cell's sizeThatFits(Size(width, 0)) gives. A change of width measures them again. When
// the content shrinks so that it ends above the bottom of what is shown (outside a drag), the offset
// moves back to the content's end.
//
// Updates: insert / delete / reload / move rows and sections apply at once (the animation is only
// recorded), each call alone or together between beginUpdates() and endUpdates(). Visible cells,
// selection and measured heights follow their rows. After the batch the data source's counts must
// match what the batch implies; when they don't (or the batch names rows that don't exist) the table
// reloads all its data instead.
//
// Plain tables keep a section's header pinned at the top while the section scrolls past.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/index_path.h"
#include "platform/ui/list_update.h"
#include "platform/ui/reusable_view_queue.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view_cell.h"

namespace platform {

class TableView;
class TableSectionRows;
struct TableRow;

// A row height, header height or footer height that the table works out itself (rows: self-sizing).
constexpr double kTableViewAutomaticDimension = -1;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
// Recorded for tests; every change shows its end state at once.
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };
enum class TableViewCellSeparatorStyle { None, SingleLine };
enum class TableViewRowActionStyle { Default, Destructive, Normal };

// A button shown at the right of a row after a swipe to the left.
class TableViewRowAction {
  public:
    using Handler = std::function<void(TableViewRowAction& action, const IndexPath& indexPath)>;

    static std::shared_ptr<TableViewRowAction> create(TableViewRowActionStyle style, std::string title,
                                                      Handler handler);
    TableViewRowActionStyle style() const { return style_; }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    // Red for Default and Destructive, grey for Normal, unless set.
    Color backgroundColor() const;
    void setBackgroundColor(std::optional<Color> color) { backgroundColor_ = color; }
    const Handler& handler() const { return handler_; }

  private:
    TableViewRowActionStyle style_ = TableViewRowActionStyle::Default;
    std::string title_;
    std::optional<Color> backgroundColor_;
    Handler handler_;
};

// The rows. Held weakly by the table.
class TableViewDataSource {
  public:
    virtual ~TableViewDataSource() = default;
    virtual size_t numberOfSectionsInTableView(TableView& tableView) { return 1; }
    virtual size_t tableView_numberOfRowsInSection(TableView& tableView, size_t section) = 0;
    // A null cell shows as an empty row.
    virtual std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView& tableView,
                                                                           const IndexPath& indexPath) = 0;
    // Rows are not editable unless this says so.
    virtual bool tableView_canEditRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
        return false;
    }
    // The user confirmed the delete (or insert) of a row; the data source removes it from its data and
    // from the table.
    virtual void tableView_commitEditingStyle_forRowAtIndexPath(TableView& tableView,
                                                                TableViewCellEditingStyle editingStyle,
                                                                const IndexPath& indexPath) {}
};

// Heights, header and footer views, selection and editing. Held weakly by the table, which also makes
// it its scroll view delegate: the scroll calls arrive here too.
class TableViewDelegate : public virtual ScrollViewDelegate {
  public:
    // The defaults answer with the table's rowHeight, sectionHeaderHeight and sectionFooterHeight.
    virtual double tableView_heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath);
    virtual double tableView_heightForHeaderInSection(TableView& tableView, size_t section);
    virtual double tableView_heightForFooterInSection(TableView& tableView, size_t section);
    // Asked each time the section's header (footer) comes on screen; null: none.
    virtual std::shared_ptr<View> tableView_viewForHeaderInSection(TableView& tableView, size_t section) {
        return nullptr;
    }
    virtual std::shared_ptr<View> tableView_viewForFooterInSection(TableView& tableView, size_t section) {
        return nullptr;
    }
    // Just before a cell comes on screen (after it was placed).
    virtual void tableView_willDisplayCell_forRowAtIndexPath(TableView& tableView,
                                                             const std::shared_ptr<TableViewCell>& cell,
                                                             const IndexPath& indexPath) {}
    // The user selected (tapped) a row; selectRowAtIndexPath() from code does not call these.
    virtual void tableView_didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {}
    virtual void tableView_didDeselectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {}
    // Editing: the style of an editable row (Delete by default), the title of its delete button, and
    // the row actions a swipe shows (empty: one delete button that commits the delete).
    virtual TableViewCellEditingStyle tableView_editingStyleForRowAtIndexPath(TableView& tableView,
                                                                              const IndexPath& indexPath) {
        return TableViewCellEditingStyle::Delete;
    }
    virtual std::string tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(
        TableView& tableView, const IndexPath& indexPath) {
        return "删除";
    }
    virtual std::vector<std::shared_ptr<TableViewRowAction>> tableView_editActionsForRowAtIndexPath(
        TableView& tableView, const IndexPath& indexPath) {
        return {};
    }
};

class TableView : public ScrollView {
  public:
    using CellFactory = std::function<std::shared_ptr<TableViewCell>()>;
    // Extra points above and below the visible area whose rows get cells too.
    static constexpr double kCellMargin = 50;
    // Row height assumed for a self-sizing row before it is measured, when estimatedRowHeight is 0.
    static constexpr double kDefaultEstimatedRowHeight = 44;

    explicit TableView(const Rect& frame = Rect(), TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;
    std::string className() const override { return "TableView"; }
    TableViewStyle style() const { return style_; }

    std::weak_ptr<TableViewDataSource> dataSource() const { return dataSource_; }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    std::weak_ptr<TableViewDelegate> delegate() const { return delegate_; }
    // Also the scroll view delegate.
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

    // --- cells by reuse identifier ---
    void registerCell(const std::string& identifier, CellFactory factory);
    // T is made with std::make_shared<T>() and given the identifier.
    template <class T>
    void registerCellClass(const std::string& identifier) {
        registerCell(identifier, [] { return std::make_shared<T>(); });
    }
    // Cells made from a nib (Nib::registerView): the nib's view, which must be a TableViewCell.
    void registerNib(const std::string& nibName, const std::string& identifier);
    bool isCellRegistered(const std::string& identifier) const { return cells_.isRegistered(identifier); }
    // A queued cell (prepareForReuse called) or a new one from the registered factory; null when the
    // identifier has neither.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier,
                                                                     const IndexPath& indexPath);
    // Cells that the factories made so far (tests check reuse with it).
    size_t createdCellCount() const { return createdCells_; }

    // --- heights ---
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double h);
    double estimatedRowHeight() const { return estimatedRowHeight_; }
    void setEstimatedRowHeight(double h);
    // Defaults: 0 in a plain table, 18 in a grouped one.
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    double sectionFooterHeight() const { return sectionFooterHeight_; }

    // --- table header and footer (full width, their own height) ---
    std::shared_ptr<View> tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(std::shared_ptr<View> view);
    void setTableFooterView(std::shared_ptr<View> view);

    // --- separators ---
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    void setSeparatorColor(std::optional<Color> color);
    // Given to every cell the table shows (when set).
    std::optional<EdgeInsets> separatorInset() const { return separatorInset_; }
    void setSeparatorInset(std::optional<EdgeInsets> insets);

    // --- data ---
    // Forgets every row, cell on screen and selection, and asks the data source again.
    void reloadData();
    size_t numberOfSections();
    size_t numberOfRowsInSection(size_t section);

    // --- updates ---
    void beginUpdates();
    void endUpdates();
    void insertSections(const std::vector<size_t>& sections, TableViewRowAnimation animation);
    void deleteSections(const std::vector<size_t>& sections, TableViewRowAnimation animation);
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void moveRowAtIndexPath(const IndexPath& from, const IndexPath& to);
    // The animation of the last update call (tests).
    std::optional<TableViewRowAnimation> lastRowAnimation() const { return lastAnimation_; }

    // --- geometry (content coordinates) ---
    Rect rectForSection(size_t section);
    Rect rectForHeaderInSection(size_t section);
    Rect rectForFooterInSection(size_t section);
    // An empty rectangle for a row that doesn't exist.
    Rect rectForRowAtIndexPath(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForRowAtPoint(Point point);

    // --- what is on screen (laid out first when layout is pending) ---
    // Cells of the rows that intersect the visible bounds, top to bottom.
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    // The cell of a row while the table has one for it (on screen or within the margin), else null.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell);
    std::optional<IndexPath> indexPathForCell(const std::shared_ptr<TableViewCell>& cell) {
        return cell ? indexPathForCell(*cell) : std::nullopt;
    }
    std::shared_ptr<View> headerViewForSection(size_t section);

    // Scrolls so that the row sits at the position (None: the least scroll that shows it), within the
    // content's limits. A row that doesn't exist is ignored.
    void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

    // --- selection ---
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool a) { allowsSelection_ = a; }
    void setAllowsMultipleSelection(bool a) { allowsMultipleSelection_ = a; }
    bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
    void setAllowsSelectionDuringEditing(bool a) { allowsSelectionDuringEditing_ = a; }
    // Selects from code: no delegate call. None deselects all. With a position other than None, also
    // scrolls to the row.
    void selectRowAtIndexPath(const std::optional<IndexPath>& indexPath, bool animated,
                              TableViewScrollPosition position);
    std::optional<IndexPath> indexPathForSelectedRow();
    std::vector<IndexPath> indexPathsForSelectedRows();

    // What a tap on a row does: closes the row actions if any show (and nothing else); otherwise, when
    // selection is allowed, selects the row (toggles it with multiple selection) and tells the
    // delegate. The cells call it when a touch lifts; the test driver too. False when nothing happened.
    bool tapRowAtIndexPath(const IndexPath& indexPath);

    // --- editing ---
    bool isEditing() const { return editing_; }
    // Editing mode: editable rows show their editing control on the left; tapping it shows the delete
    // button. Leaving it closes any row actions.
    virtual void setEditing(bool editing, bool animated);
    // What a swipe to the left on an editable row does: shows its row actions (the delegate's, else a
    // delete button). False when the row is not editable or has no actions.
    bool showEditActionsForRowAtIndexPath(const IndexPath& indexPath);
    void hideEditActions();
    std::optional<IndexPath> indexPathForRowShowingEditActions();
    // Presses a shown row action by title: closes the actions and runs its handler. False when no
    // action of that title shows.
    bool pressEditAction(const std::string& title);

    void layoutSubviews() override;

  protected:
    void contentOffsetDidChange() override;
    void boundsSizeDidChange(Size oldSize) override;

  private:
    struct Section;
    friend class TableViewCell;

    void ensureLoaded();
    void loadAll();
    Section makeSection(size_t section);
    TableRow makeRow(const IndexPath& indexPath);
    TableRow makeRow(const IndexPath& indexPath, TableViewDelegate* delegate);
    // Without an estimate every row is asked at load; with one, rows are asked as they come near.
    bool asksRowsAsTheyCome() const { return estimatedRowHeight_ > 0; }
    // A section's rows before any is asked; makeSectionRows asks them all when the table does so.
    TableSectionRows emptySectionRows(size_t count) const;
    TableSectionRows makeSectionRows(size_t section, size_t count, TableViewDelegate* delegate);
    // Puts away the cells and the header and footer views of a section that goes.
    void retireSection(Section& section);
    void measureSelfSizingRowsAgain();
    // The row as the table knows it, asking its height first when it was not asked yet.
    TableRow& askedRow(const IndexPath& indexPath);
    // A valid row's place, as of the last computePositions().
    Rect rowFrame(const IndexPath& indexPath) const;
    void recordUpdate(const std::function<void(ListUpdate&)>& add,
                      std::optional<TableViewRowAnimation> animation);
    void applyPendingUpdate();
    void computePositions();
    void layoutRows();
    void layoutSupplementary();
    std::shared_ptr<TableViewCell> obtainCell(const IndexPath& indexPath);
    void retire(std::shared_ptr<TableViewCell>& cell);
    void configureCell(TableViewCell& cell, const IndexPath& indexPath, const TableRow& row);
    void placeSectionView(std::shared_ptr<View>& slot, bool header, size_t section, bool wanted);
    std::vector<IndexPath> rowsInRect(double top, double bottom);
    bool isValid(const IndexPath& indexPath) const;
    // The row when it was asked (null for a row not asked yet or out of range).
    TableRow* rowAt(const IndexPath& indexPath);
    // The cell the row holds now, without laying out (null for a row off screen or out of range).
    std::shared_ptr<TableViewCell> loadedCellAt(const IndexPath& indexPath);
    double visibleTop() const;
    double visibleBottom() const;
    void installSwipe(const std::shared_ptr<TableViewCell>& cell);
    TableViewCellEditingStyle editingStyleFor(const IndexPath& indexPath);
    bool canEdit(const IndexPath& indexPath);
    void setRowSelected(const IndexPath& indexPath, bool selected);
    void tellDeselect(const IndexPath& indexPath);

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> delegate_;
    ReusableViewQueue<TableViewCell> cells_;
    size_t createdCells_ = 0;

    double rowHeight_ = 44;
    double estimatedRowHeight_ = 0;
    double sectionHeaderHeight_;
    double sectionFooterHeight_;
    std::shared_ptr<View> tableHeaderView_;
    std::shared_ptr<View> tableFooterView_;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    std::optional<Color> separatorColor_;
    std::optional<EdgeInsets> separatorInset_;

    bool loaded_ = false;
    bool positionsDirty_ = true;
    bool inLayout_ = false;
    std::vector<Section> sections_;
    double contentHeight_ = 0;

    int updateDepth_ = 0;
    ListUpdate pending_;
    std::optional<TableViewRowAnimation> lastAnimation_;

    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    bool allowsSelectionDuringEditing_ = false;
    bool editing_ = false;
    std::weak_ptr<TableViewCell> actionsCell_;  // the cell whose row actions show
};

}  // namespace platform
