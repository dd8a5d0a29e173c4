/*
 * Turns a data source's sections and rows into positioned, recycled cells inside a scroll view.
 * Loading asks for counts and heights, computePositions() stacks them into content coordinates,
 * and layoutRows() measures self-sizing rows near the screen, returns cells that left it to the
 * pool and fills the rows that came in. Scrolling, resizing, reloading and batch updates end in
 * layoutRows() once the table is loaded. sections_ holds the model, and positionsDirty_ says that
 * a height changed since the last placement, so code that reads positions calls computePositions()
 * first when it is set.
 */
#include "platform/ui/table_view.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/ui/refresh_component.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/table_section_rows.h"

namespace platform {

// --- delegate defaults ---

double TableViewDelegate::tableView_heightForRowAtIndexPath(TableView& tableView, const IndexPath&) {
    // A negative table row height passes through here to makeRow(), which takes it as a
    // self-sizing row.
    return tableView.rowHeight();
}
double TableViewDelegate::tableView_heightForHeaderInSection(TableView& tableView, size_t) {
    return tableView.sectionHeaderHeight();
}
double TableViewDelegate::tableView_heightForFooterInSection(TableView& tableView, size_t) {
    return tableView.sectionFooterHeight();
}

// --- model ---

struct TableView::Section {
    // Already resolved by makeSection(), so never negative; 0 means that no view is shown for it.
    double headerHeight = 0;
    double footerHeight = 0;
    double top = 0;     // where its header starts
    double bottom = 0;  // where its footer ends
    TableSectionRows rows;
    std::shared_ptr<View> headerView;
    std::shared_ptr<View> footerView;
};

TableView::TableView(const Rect& frame, TableViewStyle style)
    : ScrollView(frame),
      style_(style),
      sectionHeaderHeight_(style == TableViewStyle::Grouped ? 18 : 0),
      sectionFooterHeight_(style == TableViewStyle::Grouped ? 18 : 0) {
    setAlwaysBounceVertical(true);
    setBackgroundColor(style == TableViewStyle::Grouped ? Color::rgb255(239, 239, 244) : Color::white());
}

TableView::~TableView() = default;

// Before the first load only a layout is requested, and that layout loads the table. After it, the
// kept rows belong to the old source, so everything is asked again.
void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    if (loaded_)
        reloadData();
    else
        setNeedsLayout();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    delegate_ = delegate;
    // The scroll view keeps its own reference, so both must be set together or scroll events would
    // go to the previous delegate.
    ScrollView::setDelegate(weakUpcast<ScrollViewDelegate>(delegate));
    if (loaded_)
        reloadData();
    else
        setNeedsLayout();
}

// --- cells ---

void TableView::registerCell(const std::string& identifier, CellFactory factory) {
    cells_.registerStampedFactory(identifier, std::move(factory));
}

void TableView::registerNib(const std::string& nibName, const std::string& identifier) {
    // The factory gives null when the nib's object is not a TableViewCell, because the dynamic
    // cast fails.
    registerCell(identifier,
                 [nibName] { return std::dynamic_pointer_cast<TableViewCell>(Nib::instantiate(nibName)); });
}

// Only a cell that comes back from the pool is told to prepare for reuse; a newly built one is
// counted in createdCells_ instead. Null when the pool gives no cell for the identifier.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    bool reused = false;
    auto cell = cells_.dequeue(identifier, reused);
    if (!cell) return nullptr;
    if (reused)
        cell->prepareForReuse();
    else
        ++createdCells_;
    return cell;
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier,
                                                                            const IndexPath& indexPath) {
    auto cell = dequeueReusableCellWithIdentifier(identifier);
    // The cell comes at the row's size, so that its own layout can read its width.
    if (cell && isValid(indexPath)) cell->setFrame(rowFrame(indexPath));
    return cell;
}

// --- heights and header/footer views ---

void TableView::setRowHeight(double h) {
    // Rows take this value when there is no delegate or when its default height method runs, so
    // kept heights are stale and a loaded table starts again.
    rowHeight_ = h;
    if (loaded_) reloadData();
}

void TableView::setEstimatedRowHeight(double h) {
    estimatedRowHeight_ = h;
    if (loaded_) reloadData();
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
    // Setting the same header again takes its height as it now is.
    if (tableHeaderView_ != view) {
        // A replaced header must leave the view tree here, since the table drops its own reference
        // on the next line.
        if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
        tableHeaderView_ = std::move(view);
        if (tableHeaderView_) addSubview(tableHeaderView_);
    }
    // Every section starts below the header, so its height shifts all positions. The layout that
    // follows also loads a table not yet loaded.
    positionsDirty_ = true;
    layoutRows();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
    if (tableFooterView_ != view) {
        if (tableFooterView_) tableFooterView_->removeFromSuperview();
        tableFooterView_ = std::move(view);
        if (tableFooterView_) addSubview(tableFooterView_);
    }
    // The footer's height is part of contentHeight_, which only computePositions() updates.
    positionsDirty_ = true;
    layoutRows();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style) {
    separatorStyle_ = style;
    // Nothing moves, so a layout is enough: configureCell() passes the separator settings to each
    // cell it shows.
    setNeedsLayout();
}

void TableView::setSeparatorColor(std::optional<Color> color) {
    separatorColor_ = color;
    setNeedsLayout();
}

void TableView::setSeparatorInset(std::optional<EdgeInsets> insets) {
    separatorInset_ = insets;
    setNeedsLayout();
}

// --- data ---

void TableView::ensureLoaded() {
    if (!loaded_) loadAll();
}

TableRow TableView::makeRow(const IndexPath& indexPath) {
    // The temporary shared_ptr lives until the whole return expression is done, so the delegate
    // stays alive during the call.
    return makeRow(indexPath, delegate_.lock().get());
}

// Takes the delegate as a pointer so that a loop over many rows locks the weak reference once. The
// caller must keep it alive meanwhile; null falls back to the table's row height.
TableRow TableView::makeRow(const IndexPath& indexPath, TableViewDelegate* d) {
    TableRow row;
    row.index = indexPath.row;
    double h = d ? d->tableView_heightForRowAtIndexPath(*this, indexPath) : rowHeight_;
    // A negative height asks for self-sizing: the row counts at the estimate, or at the default
    // when none is set, until layoutRows() measures its cell.
    if (h < 0) {
        row.selfSizing = true;
        row.measured = false;
        row.height = estimatedRowHeight_ > 0 ? estimatedRowHeight_ : kDefaultEstimatedRowHeight;
    } else {
        row.height = h;
    }
    return row;
}

TableView::Section TableView::makeSection(size_t section) {
    Section s;
    auto d = delegate_.lock();
    // A negative answer means the table's own value, held at 0 or more: asked -1 with a fallback
    // of 18 gives 18, and with a fallback of -1 gives 0. An answer of 0 stands and hides the view.
    auto resolve = [](double asked, double fallback) { return asked >= 0 ? asked : std::max(0.0, fallback); };
    s.headerHeight = resolve(d ? d->tableView_heightForHeaderInSection(*this, section) : sectionHeaderHeight_,
                             sectionHeaderHeight_);
    s.footerHeight = resolve(d ? d->tableView_heightForFooterInSection(*this, section) : sectionFooterHeight_,
                             sectionFooterHeight_);
    return s;
}

TableSectionRows TableView::emptySectionRows(size_t count) const {
    // When every row is kept the shared estimate is 0, so a row's offset is simply the sum of the
    // heights up to it: three rows of 44 carry 44, 88 and 132.
    TableSectionRows rows(count, asksRowsAsTheyCome() ? estimatedRowHeight_ : 0);
    if (!asksRowsAsTheyCome()) rows.reserve(count);
    return rows;
}

TableSectionRows TableView::makeSectionRows(size_t section, size_t count, TableViewDelegate* d) {
    TableSectionRows rows = emptySectionRows(count);
    if (!asksRowsAsTheyCome())
        for (size_t r = 0; r < count; ++r) rows.add(makeRow(IndexPath{section, r}, d));
    return rows;
}

// Gives the section's cells back to the pool and takes its header and footer off the screen. The
// section is meant to be dropped afterwards, as its rows stay in the list without cells.
void TableView::retireSection(Section& section) {
    for (auto& row : section.rows.kept()) retire(row.cell);
    if (section.headerView) section.headerView->removeFromSuperview();
    if (section.footerView) section.footerView->removeFromSuperview();
}

// Only the flag is cleared. The last height stays as the working guess, so rows off screen keep
// their places until layoutRows() comes to measure them.
void TableView::measureSelfSizingRowsAgain() {
    for (auto& section : sections_)
        for (auto& row : section.rows.kept())
            if (row.selfSizing) row.measured = false;
}

// Returns the kept row, asking for its height the first time. The path must be valid, as nothing
// is checked here. The reference points into a vector, so it may go stale as soon as another row
// of the section is added.
TableRow& TableView::askedRow(const IndexPath& p) {
    TableSectionRows& rows = sections_[p.section].rows;
    if (TableRow* row = rows.find(p.row)) return *row;
    TableRow& row = rows.add(makeRow(p));
    // With an estimate of 44 and an answer of 60, every row below has to move by 16. The move
    // waits for the next computePositions(), so positions read before then are the old ones.
    if (row.height != rows.estimate()) positionsDirty_ = true;
    return row;
}

void TableView::loadAll() {
    // The data source and delegate are called from here and may drop the last outside reference to
    // the table; this one keeps it alive to the end.
    auto keep = weakAs<TableView>().lock();
    for (auto& section : sections_) retireSection(section);
    sections_.clear();
    // Recorded changes describe the old rows, and the load reads the data as it now is, so
    // applying them later would count them twice.
    pending_.clear();
    // Set before the data source is asked, so that a callback that reaches ensureLoaded() does not
    // start a second load inside this one.
    loaded_ = true;
    auto ds = dataSource_.lock();
    auto d = delegate_.lock();  // held over the rows: a long list asks it once a row
    // Without a data source the count is 0, so the loop that uses ds does not run and the table is
    // empty.
    size_t count = ds ? ds->numberOfSectionsInTableView(*this) : 0;
    sections_.reserve(count);
    for (size_t s = 0; s < count; ++s) {
        Section section = makeSection(s);
        section.rows = makeSectionRows(s, ds->tableView_numberOfRowsInSection(*this, s), d.get());
        sections_.push_back(std::move(section));
    }
    positionsDirty_ = true;
}

void TableView::reloadData() {
    // Must come before the cells are retired, while the cell showing the actions is still in its
    // row.
    hideEditActions();
    loadAll();
    // When a callback of a running layout reloads, layoutRows() returns at once; the request made
    // here leaves the work for a later layout.
    setNeedsLayout();
    layoutRows();
}

size_t TableView::numberOfSections() {
    ensureLoaded();
    return sections_.size();
}

size_t TableView::numberOfRowsInSection(size_t section) {
    ensureLoaded();
    // A section out of range counts as having no rows.
    return section < sections_.size() ? sections_[section].rows.count() : 0;
}

// --- updates ---

void TableView::beginUpdates() {
    // Batches nest: after two begins, the first end only lowers the depth and the second applies
    // everything recorded.
    ++updateDepth_;
}

void TableView::endUpdates() {
    // An end without a begin is ignored; lowering the depth past 0 would break the count for later
    // batches.
    if (updateDepth_ == 0) return;
    if (--updateDepth_ == 0) applyPendingUpdate();
}

// All edits pass through here. Inside a batch they collect in pending_; outside one, the edit is a
// batch of its own and is applied at once, so the data source must already show the change.
void TableView::recordUpdate(const std::function<void(ListUpdate&)>& add,
                             std::optional<TableViewRowAnimation> animation) {
    if (animation) lastAnimation_ = animation;
    add(pending_);
    if (updateDepth_ == 0) applyPendingUpdate();
}

void TableView::insertSections(const std::vector<size_t>& sections, TableViewRowAnimation animation) {
    recordUpdate(
        [&](ListUpdate& u) {
            u.insertedSections.insert(u.insertedSections.end(), sections.begin(), sections.end());
        },
        animation);
}

void TableView::deleteSections(const std::vector<size_t>& sections, TableViewRowAnimation animation) {
    recordUpdate(
        [&](ListUpdate& u) {
            u.deletedSections.insert(u.deletedSections.end(), sections.begin(), sections.end());
        },
        animation);
}

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation) {
    recordUpdate(
        [&](ListUpdate& u) { u.insertedRows.insert(u.insertedRows.end(), paths.begin(), paths.end()); },
        animation);
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation) {
    recordUpdate(
        [&](ListUpdate& u) { u.deletedRows.insert(u.deletedRows.end(), paths.begin(), paths.end()); },
        animation);
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation) {
    recordUpdate(
        [&](ListUpdate& u) { u.reloadedRows.insert(u.reloadedRows.end(), paths.begin(), paths.end()); },
        animation);
}

void TableView::moveRowAtIndexPath(const IndexPath& from, const IndexPath& to) {
    // A move names no animation, so the last one recorded stays in lastAnimation_.
    recordUpdate([&](ListUpdate& u) { u.movedRows.push_back({from, to}); }, std::nullopt);
}

// Rebuilds the sections from the old ones: applyListUpdate() tells for each new row which old row
// it came from, kept rows move over with their cell and selection, and whatever stays behind is
// retired. If the counts do not add up, the table reloads instead.
void TableView::applyPendingUpdate() {
    // Emptied before any callback runs, so an edit recorded meanwhile starts a new batch and this
    // one is not applied twice.
    ListUpdate update = std::move(pending_);
    pending_.clear();
    // Before the first load there is nothing to patch: the load asks for everything.
    if (!loaded_) return;
    auto keep = weakAs<TableView>().lock();
    auto ds = dataSource_.lock();

    // The counts the table held before the batch, since the data source already reports the new
    // ones.
    std::vector<size_t> oldCounts;
    for (auto& s : sections_) oldCounts.push_back(s.rows.count());
    auto result = applyListUpdate(
        oldCounts, update, [&](size_t t) { return ds ? ds->tableView_numberOfRowsInSection(*this, t) : 0; });
    // The data source must now say what the batch implies; otherwise start again from its data.
    bool consistent = result && ds && ds->numberOfSectionsInTableView(*this) == result->numberOfSections();
    // Deleting one row of five requires the data source to report four; if it still says five, the
    // mapping cannot be trusted and the whole table is loaded again.
    for (size_t t = 0; consistent && t < result->numberOfSections(); ++t)
        consistent = ds->tableView_numberOfRowsInSection(*this, t) == result->numberOfRows(t);
    if (!consistent) {
        reloadData();
        return;
    }

    std::vector<Section> old = std::move(sections_);
    std::vector<Section> fresh;
    fresh.reserve(result->numberOfSections());
    for (size_t t = 0; t < result->numberOfSections(); ++t) {
        Section section = makeSection(t);
        // Section views follow their section to its new place, so placeSectionView() need not ask
        // the delegate for them again. An inserted section has no source and starts without views.
        if (auto s = result->sectionSources[t]) {
            section.headerView = std::move(old[*s].headerView);
            section.footerView = std::move(old[*s].footerView);
        }
        const auto& sources = result->sources[t];
        section.rows = emptySectionRows(sources.size());
        for (size_t r = 0; r < sources.size(); ++r) {
            // A row asked before comes along (it is asked again); of the others, only a table without
            // an estimate asks now.
            TableRow* before = sources[r] ? old[sources[r]->section].rows.find(sources[r]->row) : nullptr;
            if (before) {
                // Selection, measured height and cell all travel with the row. The old entry must
                // be left without the cell, or retireSection() below would pool a cell that is
                // still in use.
                TableRow row = std::move(*before);
                before->cell.reset();
                row.index = r;
                // Asked again: a height may depend on the row's new place.
                if (!row.selfSizing) {
                    // A row already self-sizing is not asked again and keeps its measured height.
                    // One that turns self-sizing takes the estimate and waits to be measured.
                    TableRow asked = makeRow(IndexPath{t, r});
                    if (asked.selfSizing) {
                        row.selfSizing = true;
                        row.measured = false;
                    }
                    row.height = asked.height;
                }
                // Rows are added by rising index, each once, which meets the condition of add()
                // that the index is not kept yet.
                section.rows.add(std::move(row));
            } else if (!asksRowsAsTheyCome()) {
                section.rows.add(makeRow(IndexPath{t, r}));
            }
        }
        fresh.push_back(std::move(section));
    }
    sections_ = std::move(fresh);
    // What didn't move along is gone: deleted or reloaded rows and sections.
    for (auto& section : old) retireSection(section);
    // An empty batch asks the self-sizing rows for their heights again.
    if (update.empty()) measureSelfSizingRowsAgain();
    positionsDirty_ = true;
    setNeedsLayout();
    layoutRows();
}

// --- positions ---

void TableView::computePositions() {
    // Stacks everything from the top. With a table header of 50, a section header and footer of 18
    // and three rows of 44, the section's top is 50, its rows start at 68 and end at 200, and its
    // bottom is 218.
    double y = tableHeaderView_ ? tableHeaderView_->height() : 0;
    for (auto& section : sections_) {
        section.top = y;
        y += section.headerHeight;
        section.rows.placeFrom(y);
        y += section.rows.totalHeight();
        y += section.footerHeight;
        section.bottom = y;
    }
    contentHeight_ = y + (tableFooterView_ ? tableFooterView_->height() : 0);
    positionsDirty_ = false;
}

// Rows that overlap the range from top to bottom, in order; positions must be current. With rows
// of 44 starting at 0, the range 50 to 100 gives rows 1 and 2: row 1 ends at 88 and row 3 starts
// at 132. Rows of height 0 are left out, so they get no cell. The result is a copy, so callers may
// add rows while walking it.
std::vector<IndexPath> TableView::rowsInRect(double top, double bottom) {
    std::vector<IndexPath> out;
    for (size_t s = 0; s < sections_.size(); ++s) {
        const Section& section = sections_[s];
        if (section.bottom <= top) continue;
        if (section.top >= bottom) break;
        const TableSectionRows& rows = section.rows;
        for (size_t r = rows.firstRowEndingBelow(top); r < rows.count() && rows.top(r) < bottom; ++r)
            if (rows.height(r) > 0) out.push_back(IndexPath{s, r});
    }
    return out;
}

bool TableView::isValid(const IndexPath& p) const {
    return p.section < sections_.size() && p.row < sections_[p.section].rows.count();
}

TableRow* TableView::rowAt(const IndexPath& p) {
    // Null also for a valid row that has not been asked yet; askedRow() is the call that creates
    // it.
    return isValid(p) ? sections_[p.section].rows.find(p.row) : nullptr;
}

// The path must be valid. The place is that of the last placement, and a row not asked yet has the
// estimate as its height.
Rect TableView::rowFrame(const IndexPath& p) const {
    const TableSectionRows& rows = sections_[p.section].rows;
    return Rect(0, rows.top(p.row), bounds().width(), rows.height(p.row));
}

std::shared_ptr<TableViewCell> TableView::loadedCellAt(const IndexPath& p) {
    const TableRow* row = rowAt(p);
    return row ? row->cell : nullptr;
}

double TableView::visibleTop() const {
    // Scrolling moves the origin of the bounds, so their edges are the visible range in content
    // coordinates.
    return bounds().minY();
}
double TableView::visibleBottom() const {
    return bounds().maxY();
}

// --- layout ---

void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    layoutRows();
}

void TableView::contentOffsetDidChange() {
    // Only the user's drag closes open edit actions; an offset set by code leaves them.
    if (isDragging()) hideEditActions();
    layoutRows();
}

void TableView::boundsSizeDidChange(Size oldSize) {
    ScrollView::boundsSizeDidChange(oldSize);
    // The height a cell needs depends on its width, so a change of height alone keeps the
    // measurements.
    if (oldSize.width != bounds().width()) measureSelfSizingRowsAgain();
    // A resize does not trigger the first load, which is left to a layout.
    if (loaded_) layoutRows();
}

std::shared_ptr<TableViewCell> TableView::obtainCell(const IndexPath& indexPath) {
    auto ds = dataSource_.lock();
    std::shared_ptr<TableViewCell> cell =
        ds ? ds->tableView_cellForRowAtIndexPath(*this, indexPath) : nullptr;
    // A plain cell stands in when the data source is gone or returns null, so callers can use the
    // result without a check.
    if (!cell) cell = std::make_shared<TableViewCell>();
    installSwipe(cell);
    return cell;
}

// Takes the row's own pointer and leaves it empty, so the row no longer holds a cell that another
// row may get from the pool.
void TableView::retire(std::shared_ptr<TableViewCell>& cell) {
    if (!cell) return;
    auto shown = actionsCell_.lock();
    if (shown == cell) hideEditActions();
    // The cell may have been placed in another view meanwhile; then it is not the table's to
    // remove.
    if (cell->superview().get() == this) cell->removeFromSuperview();
    // Otherwise the next row to reuse the cell could appear highlighted.
    cell->setHighlighted(false);
    cells_.enqueue(cell->reuseIdentifier(), cell);
    cell.reset();
}

// Brings a cell in line with its row and the table's settings. It runs for every wanted row at
// each layout, scroll steps included, so frame, selection and inset are set only when they differ.
void TableView::configureCell(TableViewCell& cell, const IndexPath& indexPath, const TableRow& row) {
    Rect frame(0, row.top, bounds().width(), row.height);
    if (!(cell.frame() == frame)) cell.setFrame(frame);
    if (cell.isSelected() != row.selected) cell.setSelected(row.selected, false);
    cell.setEditing(editing_, false);
    cell.setEditingControlStyle(editing_ && canEdit(indexPath) ? editingStyleFor(indexPath)
                                                               : TableViewCellEditingStyle::None);
    bool separator = separatorStyle_ == TableViewCellSeparatorStyle::SingleLine;
    cell.setSeparatorShown(separator, separatorColor_);
    // Without an inset of its own the table leaves the cell's inset alone.
    if (separatorInset_ && !(cell.separatorInset() == *separatorInset_))
        cell.setSeparatorInset(*separatorInset_);
}

void TableView::layoutRows() {
    // Measuring cells, setting the content size and calling the delegate can all lead back here; a
    // nested run would change the rows under the outer one.
    if (inLayout_) return;
    inLayout_ = true;
    auto keep = weakAs<TableView>().lock();
    ensureLoaded();
    const double width = bounds().width();
    const double top = visibleTop() - kCellMargin, bottom = visibleBottom() + kCellMargin;

    // Self-sizing rows coming on screen are measured; their new heights move the rows below, so
    // look again until nothing new comes in.
    for (int pass = 0; pass < 16; ++pass) {
        // Each pass works from current positions. A row estimated at 44 and measured at 60 pushes
        // the rows below down by 16, which can change which rows are in range, so the next pass
        // looks again. The limit on passes ends the loop even if heights keep changing.
        if (positionsDirty_) computePositions();
        bool changed = false;
        for (const IndexPath& p : rowsInRect(top, bottom)) {
            TableRow& row = askedRow(p);
            if (row.measured) continue;
            if (!row.cell) row.cell = obtainCell(p);
            // The cell needs the table's width before its layout runs, as wrapped content gets its
            // height from it.
            row.cell->setFrame(Rect(0, row.top, width, row.height));
            row.cell->layoutIfNeeded();
            double h = std::max(0.0, row.cell->fittingSize(width).height);
            // Set even when the height equals the estimate, so that the row is not measured again
            // in the next pass.
            row.measured = true;
            if (h != row.height) {
                row.height = h;
                changed = true;
            }
        }
        // Rows asked on the way in whose height is not the estimate also move the rows below.
        if (!changed && !positionsDirty_) break;
        positionsDirty_ = true;
    }
    // Still dirty only when the loop ran out of passes.
    if (positionsDirty_) computePositions();

    // Asked again, as measuring may have moved rows in or out of the range.
    std::vector<IndexPath> wanted = rowsInRect(top, bottom);
    std::set<IndexPath> wantedSet(wanted.begin(), wanted.end());
    // Cells that left the range go to the pool before new ones are obtained, so the rows coming in
    // can reuse them in this same layout.
    for (size_t s = 0; s < sections_.size(); ++s)
        for (TableRow& row : sections_[s].rows.kept())
            if (row.cell && !wantedSet.count(IndexPath{s, row.index})) retire(row.cell);
    auto d = delegate_.lock();
    for (const IndexPath& p : wanted) {
        TableRow& row = askedRow(p);
        if (!row.cell) row.cell = obtainCell(p);
        auto cell = row.cell;
        configureCell(*cell, p, row);
        // A cell already in the table stays where it is, so the delegate hears of a row only when
        // its cell is put in. Index 0 places it behind the other subviews, such as a pinned
        // section header.
        if (cell->superview().get() != this) {
            insertSubview(cell, 0);
            if (d) d->tableView_willDisplayCell_forRowAtIndexPath(*this, cell, p);
        }
    }
    layoutSupplementary();
    Size content(width, contentHeight_);
    // Compared before the new size is stored; afterwards the two would be equal.
    const bool shrank = content.height < contentSize().height;
    if (!(contentSize() == content)) {
        setContentSize(content);
        notifyRefreshContentSizeChanged(*this);
    }
    // Cleared before the offset is corrected, because that move calls layoutRows() again and would
    // otherwise lay out nothing.
    inLayout_ = false;
    // Content that shrank under the offset (rows deleted, a shorter list loaded, rows measured
    // smaller) takes the offset back to its end, as on the phone: the table does not rest on an
    // empty stretch past its rows. The move lays out what the new offset shows.
    const double lowest = maximumContentOffset().y;
    if (shrank && !isDragging() && !isDecelerating() && contentOffset().y > lowest)
        setContentOffset(Point(contentOffset().x, lowest));
}

// Creates, places or drops one header or footer view. A view out of range is released rather than
// pooled, so the delegate is asked for it again when it returns. With no delegate or a null answer
// the slot stays empty and the next layout asks again.
void TableView::placeSectionView(std::shared_ptr<View>& slot, bool header, size_t s, bool wanted) {
    if (!wanted) {
        if (slot) slot->removeFromSuperview();
        slot.reset();
        return;
    }
    if (!slot) {
        auto d = delegate_.lock();
        if (!d) return;
        slot = header ? d->tableView_viewForHeaderInSection(*this, s)
                      : d->tableView_viewForFooterInSection(*this, s);
        if (!slot) return;
        addSubview(slot);
    }
    const Section& section = sections_[s];
    const double width = bounds().width();
    if (header) {
        double y = section.top;
        if (style_ == TableViewStyle::Plain) {
            // A plain table's header sticks to the visible top but stays inside its section. For a
            // section from 500 to 850 with a header of 30 and a footer of 20, last is 800: a
            // visible top of 400 leaves the header at 500, 600 puts it at 600, and 820 holds it at
            // 800, pushed up by the section's end.
            double pinned = visibleTop() + contentInset().top;
            double last = section.bottom - section.footerHeight - section.headerHeight;
            y = std::max(section.top, std::min(pinned, last));
        }
        Rect frame(0, y, width, section.headerHeight);
        if (!(slot->frame() == frame)) slot->setFrame(frame);
    } else {
        Rect frame(0, section.bottom - section.footerHeight, width, section.footerHeight);
        if (!(slot->frame() == frame)) slot->setFrame(frame);
    }
}

void TableView::layoutSupplementary() {
    const double width = bounds().width();
    // The same margin as for the cells, so that headers and rows come in together.
    const double top = visibleTop() - kCellMargin, bottom = visibleBottom() + kCellMargin;
    if (tableHeaderView_) {
        Rect frame(0, 0, width, tableHeaderView_->height());
        if (!(tableHeaderView_->frame() == frame)) tableHeaderView_->setFrame(frame);
    }
    for (size_t s = 0; s < sections_.size(); ++s) {
        Section& section = sections_[s];
        // A plain header is wanted while any part of its section is near the screen, as it may be
        // pinned there; a grouped one only while its own strip is.
        bool sectionShown = section.top < bottom && section.bottom > top;
        double headerBottom = section.top + section.headerHeight;
        bool headerWanted =
            section.headerHeight > 0 &&
            (style_ == TableViewStyle::Plain ? sectionShown : section.top < bottom && headerBottom > top);
        placeSectionView(section.headerView, true, s, headerWanted);
        double footerTop = section.bottom - section.footerHeight;
        bool footerWanted = section.footerHeight > 0 && footerTop < bottom && section.bottom > top;
        placeSectionView(section.footerView, false, s, footerWanted);
    }
    if (tableFooterView_) {
        // contentHeight_ already includes the footer, so its top lies one footer height above the
        // end.
        Rect frame(0, contentHeight_ - tableFooterView_->height(), width, tableFooterView_->height());
        if (!(tableFooterView_->frame() == frame)) tableFooterView_->setFrame(frame);
    }
}

// --- geometry ---

Rect TableView::rectForSection(size_t s) {
    // Loads and places if needed but measures nothing, so self-sizing rows not yet seen count at
    // their estimate and the result can change as they come on screen.
    ensureLoaded();
    if (positionsDirty_) computePositions();
    if (s >= sections_.size()) return Rect();
    return Rect(0, sections_[s].top, bounds().width(), sections_[s].bottom - sections_[s].top);
}

Rect TableView::rectForHeaderInSection(size_t s) {
    ensureLoaded();
    if (positionsDirty_) computePositions();
    if (s >= sections_.size()) return Rect();
    return Rect(0, sections_[s].top, bounds().width(), sections_[s].headerHeight);
}

Rect TableView::rectForFooterInSection(size_t s) {
    ensureLoaded();
    if (positionsDirty_) computePositions();
    if (s >= sections_.size()) return Rect();
    const Section& section = sections_[s];
    return Rect(0, section.bottom - section.footerHeight, bounds().width(), section.footerHeight);
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& p) {
    ensureLoaded();
    if (positionsDirty_) computePositions();
    // An empty rect for a path that does not exist.
    return isValid(p) ? rowFrame(p) : Rect();
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) {
    ensureLoaded();
    if (positionsDirty_) computePositions();
    if (point.x < 0 || point.x >= bounds().width()) return std::nullopt;
    // The thin band only finds candidates; the exact test decides. A point on the border of two
    // rows belongs to the lower one: with rows of 44, y = 44 is row 1. Points over headers,
    // footers or empty space give no row.
    for (const IndexPath& p : rowsInRect(point.y, point.y + 1e-6))
        if (const Rect r = rowFrame(p); point.y >= r.minY() && point.y < r.maxY()) return p;
    return std::nullopt;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
    std::vector<std::shared_ptr<TableViewCell>> out;
    for (const IndexPath& p : indexPathsForVisibleRows())
        if (auto cell = loadedCellAt(p)) out.push_back(cell);
    return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    // Brings cells up to date first. The range below has no margin, so rows that have a cell but
    // lie just off screen are not listed.
    layoutRows();
    std::vector<IndexPath> out;
    for (const IndexPath& p : rowsInRect(visibleTop(), visibleBottom()))
        if (loadedCellAt(p)) out.push_back(p);
    return out;
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& p) {
    layoutRows();
    // May also return a cell in the margin just off screen; null for a row that has none.
    return loadedCellAt(p);
}

// Compares addresses, so a cell waiting in the pool belongs to no row. It searches the rows as
// they stand, without loading or laying out.
std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) {
    for (size_t s = 0; s < sections_.size(); ++s)
        for (const TableRow& row : sections_[s].rows.kept())
            if (row.cell.get() == &cell) return IndexPath{s, row.index};
    return std::nullopt;
}

std::shared_ptr<View> TableView::headerViewForSection(size_t s) {
    layoutRows();
    return s < sections_.size() ? sections_[s].headerView : nullptr;
}

void TableView::scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position,
                                       bool animated) {
    layoutRows();
    if (!isValid(indexPath)) return;
    const Point start = contentOffset();
    // Rows measured on the way in can move the target: settle in a few rounds.
    for (int round = 0; round < 6; ++round) {
        // Read afresh each round, because the last move may have measured rows above the target
        // and shifted it.
        Rect r = rectForRowAtIndexPath(indexPath);
        const EdgeInsets inset = contentInset();
        const double height = bounds().height();
        const double y0 = contentOffset().y;
        double y = y0;
        switch (position) {
            case TableViewScrollPosition::Top:
                y = r.minY() - inset.top;
                break;
            case TableViewScrollPosition::Middle:
                // Centres the row in the part not covered by insets. For a row from 1000 to 1044,
                // a height of 600 and a top inset of 64, the free part is 536, so y is 1022 - 64 -
                // 268 = 690.
                y = r.midY() - inset.top - (height - inset.top - inset.bottom) / 2;
                break;
            case TableViewScrollPosition::Bottom:
                y = r.maxY() - height + inset.bottom;
                break;
            case TableViewScrollPosition::None:
                // Moves only as far as needed: a row fully in view keeps the offset, and the loop
                // ends at the test below.
                if (r.minY() < y0 + inset.top)
                    y = r.minY() - inset.top;
                else if (r.maxY() > y0 + height - inset.bottom)
                    y = r.maxY() - height + inset.bottom;
                break;
        }
        // Rows near either end cannot reach the wanted place without scrolling past the content,
        // so they stop at the limit.
        y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
        if (std::fabs(y - y0) < 1e-9) break;
        setContentOffset(Point(contentOffset().x, y));
    }
    if (animated && !(contentOffset() == start)) setContentOffset(contentOffset(), true);
}

// --- selection ---

void TableView::setRowSelected(const IndexPath& p, bool selected) {
    if (!isValid(p)) return;
    // Selecting keeps the row, so the selection is remembered while it is off screen. Deselecting
    // need not: a row that was never kept cannot be selected.
    TableRow* row = selected ? &askedRow(p) : rowAt(p);
    if (!row) return;
    if (positionsDirty_) setNeedsLayout();  // asked just now, at a height other than the estimate
    row->selected = selected;
    // A row without a cell gets its look from configureCell() when it comes on screen.
    if (row->cell) row->cell->setSelected(selected, false);
}

void TableView::selectRowAtIndexPath(const std::optional<IndexPath>& indexPath, bool animated,
                                     TableViewScrollPosition position) {
    ensureLoaded();
    // A missing path clears the selection even when several rows may be selected. This call does
    // not itself tell the delegate; only taps do.
    if (!indexPath || !allowsMultipleSelection_) {
        for (const IndexPath& p : indexPathsForSelectedRows())
            if (!indexPath || !(p == *indexPath)) setRowSelected(p, false);
    }
    if (!indexPath || !isValid(*indexPath)) return;
    setRowSelected(*indexPath, true);
    if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath(*indexPath, position, animated);
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() {
    auto all = indexPathsForSelectedRows();
    if (all.empty()) return std::nullopt;
    // The first by section and row, not the one selected first.
    return all.front();
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() {
    ensureLoaded();
    std::vector<IndexPath> out;
    for (size_t s = 0; s < sections_.size(); ++s)
        for (const TableRow& row : sections_[s].rows.kept())
            if (row.selected) out.push_back(IndexPath{s, row.index});
    return out;
}

void TableView::tellDeselect(const IndexPath& p) {
    // The state changes first, so a delegate that reads the selection sees the row already gone
    // from it.
    setRowSelected(p, false);
    if (auto d = delegate_.lock()) d->tableView_didDeselectRowAtIndexPath(*this, p);
}

// True when the tap was used, false when the path is invalid or selection is off in the current
// mode.
bool TableView::tapRowAtIndexPath(const IndexPath& indexPath) {
    auto keep = weakAs<TableView>().lock();
    layoutRows();
    if (!isValid(indexPath)) return false;
    // While a cell shows its edit actions, a tap only closes them and selects nothing.
    if (actionsCell_.lock()) {
        hideEditActions();
        return true;
    }
    if (editing_ ? !allowsSelectionDuringEditing_ : !allowsSelection_) return false;
    const TableRow* row = rowAt(indexPath);
    // With multiple selection a second tap on a row takes it out again. With single selection it
    // stays selected and the delegate is told once more.
    if (allowsMultipleSelection_ && row && row->selected) {
        tellDeselect(indexPath);
        return true;
    }
    // With row 2 selected, a tap on row 5 first deselects 2 and tells the delegate, then selects 5
    // and tells it that.
    if (!allowsMultipleSelection_)
        for (const IndexPath& p : indexPathsForSelectedRows())
            if (!(p == indexPath)) tellDeselect(p);
    setRowSelected(indexPath, true);
    if (auto d = delegate_.lock()) d->tableView_didSelectRowAtIndexPath(*this, indexPath);
    return true;
}

}  // namespace platform
