/*
 * Shows a data source's items at the places a layout object gives them, keeping cells only for the
 * area around the visible bounds. The sections hold one item record each for cell and selection,
 * and are sized from the data source on first use or on reload. layoutItems is the centre:
 * scrolling, resizing, reloads and updates lead to it, and it retires views that left the area
 * before asking for new ones. Inserts and deletes collect in a pending update, which is applied at
 * once or when the outermost batch ends.
 */
#include "platform/ui/collection_view.h"

#include <algorithm>
#include <set>

#include "platform/ui/refresh_component.h"
#include "platform/ui/storyboard.h"

namespace platform {

namespace {

std::string supplementaryKey(const std::string& kind, const std::string& identifier) {
    // Kind and identifier together name one reuse queue, so the same identifier registered for a
    // header and a footer keeps their views apart.
    return kind + "/" + identifier;
}

}  // namespace

// --- flow delegate defaults ---

Size CollectionViewDelegateFlowLayout::collectionView_layout_sizeForItemAtIndexPath(
    CollectionView&, CollectionViewFlowLayout& layout, const IndexPath&) {
    // These defaults hand back the layout's own settings, so a delegate overrides only the values
    // that vary by item or section.
    return layout.itemSize();
}
EdgeInsets CollectionViewDelegateFlowLayout::collectionView_layout_insetForSectionAtIndex(
    CollectionView&, CollectionViewFlowLayout& layout, size_t) {
    return layout.sectionInset();
}
double CollectionViewDelegateFlowLayout::collectionView_layout_minimumLineSpacingForSectionAtIndex(
    CollectionView&, CollectionViewFlowLayout& layout, size_t) {
    return layout.minimumLineSpacing();
}
double CollectionViewDelegateFlowLayout::collectionView_layout_minimumInteritemSpacingForSectionAtIndex(
    CollectionView&, CollectionViewFlowLayout& layout, size_t) {
    return layout.minimumInteritemSpacing();
}
Size CollectionViewDelegateFlowLayout::collectionView_layout_referenceSizeForHeaderInSection(
    CollectionView&, CollectionViewFlowLayout& layout, size_t) {
    return layout.headerReferenceSize();
}
Size CollectionViewDelegateFlowLayout::collectionView_layout_referenceSizeForFooterInSection(
    CollectionView&, CollectionViewFlowLayout& layout, size_t) {
    return layout.footerReferenceSize();
}

// --- collection view ---

CollectionView::CollectionView(const Rect& frame, std::shared_ptr<CollectionViewLayout> layout)
    : ScrollView(frame), layout_(layout ? std::move(layout) : std::make_shared<CollectionViewFlowLayout>()) {}

CollectionView::~CollectionView() = default;

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    // Before the first load nothing is asked of the new data source; the next layout pass loads
    // it. After that, the old counts and cells belong to another source and are replaced at once.
    if (loaded_)
        reloadData();
    else
        setNeedsLayout();
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate) {
    // The delegate is kept here for the item calls and also passed to the scroll view for the
    // scrolling calls. The layout is invalidated because sizes and spacings can come from the
    // delegate.
    delegate_ = delegate;
    ScrollView::setDelegate(weakUpcast<ScrollViewDelegate>(delegate));
    invalidateLayout();
}

void CollectionView::invalidateLayout() {
    // The flag makes the next layoutItems call prepareLayout again; without it a pass reuses the
    // prepared layout, as scrolling does.
    layoutDirty_ = true;
    setNeedsLayout();
}

// --- reusable views ---

void CollectionView::registerCell(const std::string& identifier, CellFactory factory) {
    cells_.registerStampedFactory(identifier, std::move(factory));
}

void CollectionView::registerNib(const std::string& nibName, const std::string& identifier) {
    registerCell(identifier, [nibName] {
        // A nib whose view is not a collection view cell gives null here rather than a cell of the
        // wrong type.
        return std::dynamic_pointer_cast<CollectionViewCell>(Nib::instantiate(nibName));
    });
}

void CollectionView::registerSupplementaryView(const std::string& kind, const std::string& identifier,
                                               SupplementaryFactory factory) {
    std::string key = supplementaryKey(kind, identifier);
    // An empty factory is passed on as null. Wrapped in the lambda below it would look like a
    // usable factory and throw when called.
    if (!factory) {
        supplementaryViews_.registerFactory(key, nullptr);
        return;
    }
    supplementaryViews_.registerFactory(key, [kind, identifier, factory = std::move(factory)] {
        auto view = factory();
        // Kind and identifier are stamped on the view because retireSupplementary builds the queue
        // key from them; without both, the view is dropped instead of reused.
        if (view) {
            view->setReuseIdentifier(identifier);
            view->elementKind_ = kind;
        }
        return view;
    });
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCellWithReuseIdentifier(
    const std::string& identifier, const IndexPath& indexPath) {
    bool reused = false;
    auto cell = cells_.dequeue(identifier, reused);
    if (!cell) return nullptr;
    // Only a cell that comes back from the queue is reset; a new one is counted instead.
    if (reused)
        cell->prepareForReuse();
    else
        ++createdCells_;
    // The cell gets its frame before the data source fills it, so code that sets it up can already
    // use its final size.
    if (auto a = layout_->layoutAttributesForItemAtIndexPath(indexPath)) cell->setFrame(a->frame);
    return cell;
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryViewOfKind(
    const std::string& kind, const std::string& identifier, const IndexPath& indexPath) {
    bool reused = false;
    auto view = supplementaryViews_.dequeue(supplementaryKey(kind, identifier), reused);
    if (!view) return nullptr;
    if (reused) view->prepareForReuse();
    if (auto a = layout_->layoutAttributesForSupplementaryViewOfKind(kind, indexPath))
        view->setFrame(a->frame);
    return view;
}

// --- data ---

void CollectionView::ensureLoaded() {
    if (!loaded_) loadAll();
}

void CollectionView::loadAll() {
    // Keeps the view alive to the end of the call, since a data source call may drop its last
    // owner.
    auto keep = weakAs<CollectionView>().lock();
    for (auto& section : sections_)
        for (auto& item : section) retire(item.cell);
    for (auto& [key, view] : shownSupplementary_) retireSupplementary(view);
    shownSupplementary_.clear();
    sections_.clear();
    // Recorded changes refer to the old counts and mean nothing against the new ones. Selection
    // goes too, as it lives in the items cleared above.
    pending_.clear();
    // Set before the data source is asked, so a data source that calls numberOfSections or
    // numberOfItemsInSection from its answer does not start a second load.
    loaded_ = true;
    auto ds = dataSource_.lock();
    size_t count = ds ? ds->numberOfSectionsInCollectionView(*this) : 0;
    sections_.resize(count);
    for (size_t s = 0; s < count; ++s)
        sections_[s].resize(ds->collectionView_numberOfItemsInSection(*this, s));
    layoutDirty_ = true;
}

void CollectionView::reloadData() {
    loadAll();
    setNeedsLayout();
    layoutItems();
}

size_t CollectionView::numberOfSections() {
    ensureLoaded();
    return sections_.size();
}

size_t CollectionView::numberOfItemsInSection(size_t section) {
    ensureLoaded();
    return section < sections_.size() ? sections_[section].size() : 0;
}

void CollectionView::recordUpdate(const std::function<void(ListUpdate&)>& add) {
    add(pending_);
    // Outside a batch each insert or delete is applied at once, so the data source must already
    // have changed when it is called.
    if (updateDepth_ == 0) applyPendingUpdate();
}

void CollectionView::insertItemsAtIndexPaths(const std::vector<IndexPath>& p) {
    recordUpdate([&](ListUpdate& u) { u.insertedRows.insert(u.insertedRows.end(), p.begin(), p.end()); });
}
void CollectionView::deleteItemsAtIndexPaths(const std::vector<IndexPath>& p) {
    recordUpdate([&](ListUpdate& u) { u.deletedRows.insert(u.deletedRows.end(), p.begin(), p.end()); });
}
void CollectionView::insertSections(const std::vector<size_t>& s) {
    recordUpdate(
        [&](ListUpdate& u) { u.insertedSections.insert(u.insertedSections.end(), s.begin(), s.end()); });
}
void CollectionView::deleteSections(const std::vector<size_t>& s) {
    recordUpdate(
        [&](ListUpdate& u) { u.deletedSections.insert(u.deletedSections.end(), s.begin(), s.end()); });
}

void CollectionView::performBatchUpdates(const std::function<void()>& updates,
                                         const std::function<void(bool)>& completion) {
    ++updateDepth_;
    if (updates) updates();
    // Batches nest: an inner one takes the depth from 2 to 1 and applies nothing, and the outer
    // one applies all changes together. The completion is called before this method returns, so an
    // inner completion runs while the outer batch is still open.
    if (--updateDepth_ == 0) applyPendingUpdate();
    if (completion) completion(true);
}

void CollectionView::applyPendingUpdate() {
    // The record is taken out first, so changes recorded during the calls below start a fresh one.
    ListUpdate update = std::move(pending_);
    pending_.clear();
    // Without loaded items there is nothing to adjust; the first load reads the counts with the
    // change already in them.
    if (!loaded_) return;
    auto keep = weakAs<CollectionView>().lock();
    auto ds = dataSource_.lock();
    std::vector<size_t> oldCounts;
    for (auto& s : sections_) oldCounts.push_back(s.size());
    auto result = applyListUpdate(oldCounts, update, [&](size_t t) {
        return ds ? ds->collectionView_numberOfItemsInSection(*this, t) : 0;
    });
    // The computed result must agree with the data source in the number of sections and of items
    // in each. If a section comes out at 4 items and the data source reports 5, everything is
    // reloaded, which also clears the selection.
    bool consistent =
        result && ds && ds->numberOfSectionsInCollectionView(*this) == result->numberOfSections();
    for (size_t t = 0; consistent && t < result->numberOfSections(); ++t)
        consistent = ds->collectionView_numberOfItemsInSection(*this, t) == result->numberOfRows(t);
    if (!consistent) {
        reloadData();
        return;
    }
    std::vector<std::vector<Item>> old = std::move(sections_);
    sections_.assign(result->numberOfSections(), {});
    for (size_t t = 0; t < result->numberOfSections(); ++t)
        for (auto& source : result->sources[t]) {
            if (source) {
                // An item that stays moves to its new place with its cell and its selected state,
                // so the data source is not asked for that cell again.
                sections_[t].push_back(std::move(old[source->section][source->row]));
                // Leaves the old slot without a cell, so the pass below retires only the cells of
                // items that have no new place.
                old[source->section][source->row].cell.reset();
            } else {
                // A new item starts unselected and without a cell; layoutItems asks for one if its
                // place is within the area.
                sections_[t].push_back(Item{});
            }
        }
    for (auto& section : old)
        for (auto& item : section) retire(item.cell);
    // Headers and footers are asked for again at their new places.
    for (auto& [key, view] : shownSupplementary_) retireSupplementary(view);
    shownSupplementary_.clear();
    invalidateLayout();
    layoutItems();
}

// --- layout ---

void CollectionView::layoutSubviews() {
    ScrollView::layoutSubviews();
    layoutItems();
}

void CollectionView::contentOffsetDidChange() {
    layoutItems();
}

void CollectionView::boundsSizeDidChange(Size oldSize) {
    ScrollView::boundsSizeDidChange(oldSize);
    // Places may depend on the size, so the layout is prepared again. Before the first load the
    // pass is left to layoutSubviews, so a resize alone does not ask for data.
    layoutDirty_ = true;
    if (loaded_) layoutItems();
}

void CollectionView::retire(std::shared_ptr<CollectionViewCell>& cell) {
    if (!cell) return;
    if (cell->superview().get() == this) cell->removeFromSuperview();
    // A cell that left the area under a finger must not come back highlighted for another item.
    // Selection needs no reset here, because layoutItems sets it from the item.
    cell->setHighlighted(false);
    cells_.enqueue(cell->reuseIdentifier(), cell);
    // The parameter is the item's own pointer, so this empties the item's slot; the item then
    // counts as having no cell and gets one when it is wanted again.
    cell.reset();
}

void CollectionView::retireSupplementary(const std::shared_ptr<CollectionReusableView>& view) {
    if (!view) return;
    if (view->superview().get() == this) view->removeFromSuperview();
    // Views made by a registered factory go back to its queue; others are dropped.
    if (!view->elementKind().empty() && !view->reuseIdentifier().empty())
        supplementaryViews_.enqueue(supplementaryKey(view->elementKind(), view->reuseIdentifier()), view);
}

void CollectionView::layoutItems() {
    // Data source and delegate calls made during a pass can lead back here, for example through
    // visibleCells. The flag turns such a call into a return, so the pass under way is not
    // disturbed by a second one.
    if (inLayout_) return;
    inLayout_ = true;
    auto keep = weakAs<CollectionView>().lock();
    ensureLoaded();
    if (layout_->collectionView_.expired()) layout_->collectionView_ = weakAs<CollectionView>();
    if (layoutDirty_) {
        // Cleared before the layout is prepared, so an invalidation made during prepareLayout
        // stays set for the next pass.
        layoutDirty_ = false;
        layout_->prepareLayout(*this);
    }
    // The negative inset widens the visible bounds by the margin on each side, so cells are ready
    // shortly before they scroll into view.
    Rect area = bounds().insetBy(-kCellMargin, -kCellMargin);
    auto attributes = layout_->layoutAttributesForElementsInRect(area);

    std::set<IndexPath> wantedItems;
    std::set<std::pair<std::string, IndexPath>> wantedViews;
    for (auto& a : attributes) {
        if (a.isCell())
            wantedItems.insert(a.indexPath);
        else
            wantedViews.insert({a.elementKind, a.indexPath});
    }
    // Retiring comes before the loop that asks for cells: a cell that has just left at one end is
    // then in the queue when the data source dequeues one for the other end. In the reverse order
    // new cells would be made needlessly.
    for (size_t s = 0; s < sections_.size(); ++s)
        for (size_t i = 0; i < sections_[s].size(); ++i)
            if (sections_[s][i].cell && !wantedItems.count(IndexPath{s, i})) retire(sections_[s][i].cell);
    for (auto it = shownSupplementary_.begin(); it != shownSupplementary_.end();) {
        if (wantedViews.count(it->first)) {
            ++it;
        } else {
            retireSupplementary(it->second);
            it = shownSupplementary_.erase(it);
        }
    }

    auto ds = dataSource_.lock();
    auto d = delegate_.lock();
    for (auto& a : attributes) {
        if (a.isCell()) {
            // The layout may still name an item that the sections do not have; it is passed over.
            if (!isValid(a.indexPath)) continue;
            Item& item = sections_[a.indexPath.section][a.indexPath.row];
            if (!item.cell) {
                item.cell = ds ? ds->collectionView_cellForItemAtIndexPath(*this, a.indexPath) : nullptr;
                // When the data source gives no cell the slot stays empty, and the next pass that
                // covers the item asks again.
                if (!item.cell) continue;
            }
            auto cell = item.cell;
            if (!(cell->frame() == a.frame)) cell->setFrame(a.frame);
            // The selected state belongs to the item, not to the cell, so a reused cell takes on
            // the state of the item it now shows.
            if (cell->isSelected() != item.selected) cell->setSelected(item.selected);
            if (cell->superview().get() != this) {
                // Index 0 puts cells behind the other subviews, so headers and footers, which are
                // added on top, cover them where they overlap. The delegate hears of a cell only
                // when it joins the view, after frame and selection are set, not on each pass.
                insertSubview(cell, 0);
                if (d) d->collectionView_willDisplayCell_forItemAtIndexPath(*this, cell, a.indexPath);
            }
        } else {
            auto key = std::make_pair(a.elementKind, a.indexPath);
            // The lookup creates an empty slot for a view not shown yet; if the data source gives
            // none, the slot is erased again so that the map holds only real views.
            auto& slot = shownSupplementary_[key];
            if (!slot && ds) {
                slot = ds->collectionView_viewForSupplementaryElementOfKind_atIndexPath(*this, a.elementKind,
                                                                                        a.indexPath);
                if (slot) addSubview(slot);
            }
            if (!slot) {
                shownSupplementary_.erase(key);
                continue;
            }
            if (!(slot->frame() == a.frame)) slot->setFrame(a.frame);
        }
    }
    Size content = layout_->collectionViewContentSize();
    // Set only on a real change, so refresh components are not notified on each scroll step. The
    // layout flag is still up, so a scroll that the new size brings about does not start another
    // pass.
    if (!(contentSize() == content)) {
        setContentSize(content);
        notifyRefreshContentSizeChanged(*this);
    }
    inLayout_ = false;
}

// --- queries ---

bool CollectionView::isValid(const IndexPath& p) const {
    return p.section < sections_.size() && p.row < sections_[p.section].size();
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() {
    layoutItems();
    std::vector<IndexPath> out;
    // Asks for the plain bounds, so cells that exist only because of the margin are left out. The
    // result is sorted because the layout may list its elements in another order.
    for (auto& a : layout_->layoutAttributesForElementsInRect(bounds()))
        if (a.isCell() && isValid(a.indexPath) && sections_[a.indexPath.section][a.indexPath.row].cell)
            out.push_back(a.indexPath);
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() {
    std::vector<std::shared_ptr<CollectionViewCell>> out;
    for (auto& p : indexPathsForVisibleItems()) out.push_back(sections_[p.section][p.row].cell);
    return out;
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(const IndexPath& p) {
    layoutItems();
    // Null means the item does not exist or has no cell now. A cell within the margin is returned
    // although it is not visible yet.
    return isValid(p) ? sections_[p.section][p.row].cell : nullptr;
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) {
    // Searches by identity and runs no layout pass, so it can be called during one. A retired cell
    // is in no slot and gives no path.
    for (size_t s = 0; s < sections_.size(); ++s)
        for (size_t i = 0; i < sections_[s].size(); ++i)
            if (sections_[s][i].cell.get() == &cell) return IndexPath{s, i};
    return std::nullopt;
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point point) {
    layoutItems();
    // The tiny rectangle asks the layout for what lies around the point; the frame test then
    // decides, as the layout may also return neighbours.
    for (auto& a : layout_->layoutAttributesForElementsInRect(Rect(point.x, point.y, 1e-6, 1e-6)))
        if (a.isCell() && a.frame.contains(point)) return a.indexPath;
    return std::nullopt;
}

std::shared_ptr<CollectionReusableView> CollectionView::supplementaryViewForElementKind(
    const std::string& kind, const IndexPath& indexPath) {
    layoutItems();
    auto it = shownSupplementary_.find({kind, indexPath});
    return it == shownSupplementary_.end() ? nullptr : it->second;
}

std::optional<CollectionViewLayoutAttributes> CollectionView::layoutAttributesForItemAtIndexPath(
    const IndexPath& indexPath) {
    layoutItems();
    return layout_->layoutAttributesForItemAtIndexPath(indexPath);
}

// --- selection ---

void CollectionView::setItemSelected(const IndexPath& p, bool selected) {
    if (!isValid(p)) return;
    Item& item = sections_[p.section][p.row];
    // Recorded in the item even when no cell exists, so a selection made off screen shows once the
    // item scrolls in.
    item.selected = selected;
    if (item.cell) item.cell->setSelected(selected);
}

void CollectionView::selectItemAtIndexPath(const IndexPath& indexPath, bool) {
    ensureLoaded();
    // Checked before the others are cleared, so a path that does not exist leaves the selection as
    // it was. Selecting this way tells the delegate nothing; tapItemAtIndexPath does.
    if (!isValid(indexPath)) return;
    if (!allowsMultipleSelection_)
        for (auto& p : indexPathsForSelectedItems()) setItemSelected(p, false);
    setItemSelected(indexPath, true);
}

std::vector<IndexPath> CollectionView::indexPathsForSelectedItems() {
    ensureLoaded();
    std::vector<IndexPath> out;
    for (size_t s = 0; s < sections_.size(); ++s)
        for (size_t i = 0; i < sections_[s].size(); ++i)
            if (sections_[s][i].selected) out.push_back(IndexPath{s, i});
    return out;
}

// Does what a touch on the item does and returns whether the tap was taken. With multiple
// selection a tap on a selected item deselects it. With single selection, tapping item 4 while
// item 2 is selected reports the deselection of 2 and then the selection of 4; tapping 4 again
// keeps it selected and reports it once more.
bool CollectionView::tapItemAtIndexPath(const IndexPath& indexPath) {
    auto keep = weakAs<CollectionView>().lock();
    layoutItems();
    if (!isValid(indexPath) || !allowsSelection_) return false;
    auto d = delegate_.lock();
    if (allowsMultipleSelection_ && sections_[indexPath.section][indexPath.row].selected) {
        setItemSelected(indexPath, false);
        if (d) d->collectionView_didDeselectItemAtIndexPath(*this, indexPath);
        return true;
    }
    if (!allowsMultipleSelection_)
        for (auto& p : indexPathsForSelectedItems())
            if (!(p == indexPath)) {
                // The loop runs over a copy of the selected paths, so a delegate that changes the
                // selection in its call does not disturb it.
                setItemSelected(p, false);
                if (d) d->collectionView_didDeselectItemAtIndexPath(*this, p);
            }
    setItemSelected(indexPath, true);
    if (d) d->collectionView_didSelectItemAtIndexPath(*this, indexPath);
    return true;
}

}  // namespace platform
