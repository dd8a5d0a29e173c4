#pragma once
// A collection view: a scroll view of items in sections, placed by a layout (a flow layout or the
// left-aligned one), with cells and section headers and footers dequeued by reuse identifier.
//
//   auto layout = std::make_shared<CollectionViewLeftAlignedLayout>();
//   auto grid = View::create<CollectionView>(Rect(0, 0, w, h), layout);
//   grid->registerCellClass<CollectionViewCell>("PesticideId");
//   grid->setDataSource(weakAs<PesticideListVC>());
//   grid->setDelegate(weakAs<PesticideListVC>());   // a CollectionViewDelegateFlowLayout gives sizes
//
// As with tables: counts are asked for on the first layout and on reloadData(); cells only for items
// on screen (plus kCellMargin points around); dequeue of an identifier with neither a queued view nor
// a factory gives null; item changes apply at once, carrying cells and selection along, and a batch
// the data source contradicts reloads everything instead.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/index_path.h"
#include "platform/ui/collection_view_cell.h"
#include "platform/ui/collection_view_layout.h"
#include "platform/ui/list_update.h"
#include "platform/ui/reusable_view_queue.h"
#include "platform/ui/scroll_view.h"

namespace platform {

class CollectionView;
class CollectionViewFlowLayout;

// An item's place: IndexPath{section, item} (the row field holds the item).
inline IndexPath indexPathForItem(size_t item, size_t section) {
    return IndexPath{section, item};
}

class CollectionViewDataSource {
  public:
    virtual ~CollectionViewDataSource() = default;
    virtual size_t numberOfSectionsInCollectionView(CollectionView& collectionView) { return 1; }
    virtual size_t collectionView_numberOfItemsInSection(CollectionView& collectionView, size_t section) = 0;
    // A null cell leaves the item's place empty.
    virtual std::shared_ptr<CollectionViewCell> collectionView_cellForItemAtIndexPath(
        CollectionView& collectionView, const IndexPath& indexPath) = 0;
    // Headers and footers (kinds kCollectionElementKindSectionHeader / …Footer); null: none.
    virtual std::shared_ptr<CollectionReusableView>
    collectionView_viewForSupplementaryElementOfKind_atIndexPath(CollectionView& collectionView,
                                                                 const std::string& kind,
                                                                 const IndexPath& indexPath) {
        return nullptr;
    }
};

// Held weakly; also the scroll view delegate.
class CollectionViewDelegate : public virtual ScrollViewDelegate {
  public:
    // The user selected (tapped) an item; selectItemAtIndexPath() from code does not call these.
    virtual void collectionView_didSelectItemAtIndexPath(CollectionView& collectionView,
                                                         const IndexPath& indexPath) {}
    virtual void collectionView_didDeselectItemAtIndexPath(CollectionView& collectionView,
                                                           const IndexPath& indexPath) {}
    virtual void collectionView_willDisplayCell_forItemAtIndexPath(
        CollectionView& collectionView, const std::shared_ptr<CollectionViewCell>& cell,
        const IndexPath& indexPath) {}
};

// Per-item and per-section answers for the flow layouts; the defaults give the layout's properties.
class CollectionViewDelegateFlowLayout : public CollectionViewDelegate {
  public:
    virtual Size collectionView_layout_sizeForItemAtIndexPath(CollectionView& collectionView,
                                                              CollectionViewFlowLayout& layout,
                                                              const IndexPath& indexPath);
    virtual EdgeInsets collectionView_layout_insetForSectionAtIndex(CollectionView& collectionView,
                                                                    CollectionViewFlowLayout& layout,
                                                                    size_t section);
    virtual double collectionView_layout_minimumLineSpacingForSectionAtIndex(CollectionView& collectionView,
                                                                             CollectionViewFlowLayout& layout,
                                                                             size_t section);
    virtual double collectionView_layout_minimumInteritemSpacingForSectionAtIndex(
        CollectionView& collectionView, CollectionViewFlowLayout& layout, size_t section);
    virtual Size collectionView_layout_referenceSizeForHeaderInSection(CollectionView& collectionView,
                                                                       CollectionViewFlowLayout& layout,
                                                                       size_t section);
    virtual Size collectionView_layout_referenceSizeForFooterInSection(CollectionView& collectionView,
                                                                       CollectionViewFlowLayout& layout,
                                                                       size_t section);
};

class CollectionView : public ScrollView {
  public:
    using CellFactory = std::function<std::shared_ptr<CollectionViewCell>()>;
    using SupplementaryFactory = std::function<std::shared_ptr<CollectionReusableView>()>;
    static constexpr double kCellMargin = 50;

    // A null layout gets a flow layout.
    explicit CollectionView(const Rect& frame = Rect(),
                            std::shared_ptr<CollectionViewLayout> layout = nullptr);
    ~CollectionView() override;
    std::string className() const override { return "CollectionView"; }

    std::weak_ptr<CollectionViewDataSource> dataSource() const { return dataSource_; }
    void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource);
    std::weak_ptr<CollectionViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<CollectionViewDelegate> delegate);

    // --- reusable views ---
    void registerCell(const std::string& identifier, CellFactory factory);
    template <class T>
    void registerCellClass(const std::string& identifier) {
        registerCell(identifier, [] { return std::make_shared<T>(); });
    }
    // Cells made from a nib (Nib::registerView): the nib's view, which must be a CollectionViewCell.
    void registerNib(const std::string& nibName, const std::string& identifier);
    void registerSupplementaryView(const std::string& kind, const std::string& identifier,
                                   SupplementaryFactory factory);
    template <class T>
    void registerSupplementaryViewClass(const std::string& kind, const std::string& identifier) {
        registerSupplementaryView(kind, identifier, [] { return std::make_shared<T>(); });
    }
    // A queued view (prepareForReuse called) or a new one from the factory; null when the identifier
    // has neither.
    std::shared_ptr<CollectionViewCell> dequeueReusableCellWithReuseIdentifier(const std::string& identifier,
                                                                               const IndexPath& indexPath);
    std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryViewOfKind(
        const std::string& kind, const std::string& identifier, const IndexPath& indexPath);
    size_t createdCellCount() const { return createdCells_; }

    // --- data ---
    void reloadData();
    size_t numberOfSections();
    size_t numberOfItemsInSection(size_t section);
    void insertItemsAtIndexPaths(const std::vector<IndexPath>& indexPaths);
    void deleteItemsAtIndexPaths(const std::vector<IndexPath>& indexPaths);
    void insertSections(const std::vector<size_t>& sections);
    void deleteSections(const std::vector<size_t>& sections);
    // Applies the changes `updates` makes as one batch; the completion runs right after, with true.
    void performBatchUpdates(const std::function<void()>& updates,
                             const std::function<void(bool)>& completion = {});

    // --- what is on screen (laid out first when needed) ---
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells();
    // Items whose frames meet the visible bounds, in index order.
    std::vector<IndexPath> indexPathsForVisibleItems();
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell);
    std::optional<IndexPath> indexPathForItemAtPoint(Point point);
    std::shared_ptr<CollectionReusableView> supplementaryViewForElementKind(const std::string& kind,
                                                                            const IndexPath& indexPath);
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
        const IndexPath& indexPath);

    // --- selection ---
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool a) { allowsSelection_ = a; }
    void setAllowsMultipleSelection(bool a) { allowsMultipleSelection_ = a; }
    // From code: no delegate call.
    void selectItemAtIndexPath(const IndexPath& indexPath, bool animated);
    std::vector<IndexPath> indexPathsForSelectedItems();
    // What a tap on an item does: selects it (toggles with multiple selection) and tells the delegate.
    // False when selection is off or the item doesn't exist.
    bool tapItemAtIndexPath(const IndexPath& indexPath);

    void layoutSubviews() override;

  protected:
    void contentOffsetDidChange() override;
    void boundsSizeDidChange(Size oldSize) override;

  private:
    struct Item {
        bool selected = false;
        std::shared_ptr<CollectionViewCell> cell;
    };
    friend class CollectionViewLayout;

    void ensureLoaded();
    void loadAll();
    void invalidateLayout();
    void layoutItems();
    void recordUpdate(const std::function<void(ListUpdate&)>& add);
    void applyPendingUpdate();
    void retire(std::shared_ptr<CollectionViewCell>& cell);
    void retireSupplementary(const std::shared_ptr<CollectionReusableView>& view);
    bool isValid(const IndexPath& p) const;
    void setItemSelected(const IndexPath& p, bool selected);

    std::shared_ptr<CollectionViewLayout> layout_;
    std::weak_ptr<CollectionViewDataSource> dataSource_;
    std::weak_ptr<CollectionViewDelegate> delegate_;
    ReusableViewQueue<CollectionViewCell> cells_;
    ReusableViewQueue<CollectionReusableView> supplementaryViews_;  // keyed by kind + "/" + identifier
    size_t createdCells_ = 0;

    bool loaded_ = false;
    bool layoutDirty_ = true;
    bool inLayout_ = false;
    std::vector<std::vector<Item>> sections_;
    // Shown headers and footers by kind and place.
    std::map<std::pair<std::string, IndexPath>, std::shared_ptr<CollectionReusableView>> shownSupplementary_;

    int updateDepth_ = 0;
    ListUpdate pending_;
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
};

}  // namespace platform
