#pragma once
// Layouts of a collection view: where each item and each section header and footer goes.
//
// CollectionViewFlowLayout fills lines across the collection (rows when it scrolls vertically,
// columns when horizontally): items in index order, as many as fit with the minimum inter-item
// spacing; lines apart by the minimum line spacing; each section inside its insets, after its header
// and before its footer. Items in a line are centred across it; the spare room of a line with several
// items is spread between them (so its first and last item touch the insets), a line of one item is
// centred. CollectionViewLeftAlignedLayout packs every line from the start at exactly the inter-item
// spacing instead. Sizes, insets and spacings come from the delegate when it is a
// CollectionViewDelegateFlowLayout, else from the layout's properties.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/index_path.h"
#include "platform/ui/geometry.h"

namespace platform {

class CollectionView;

struct CollectionViewLayoutAttributes {
    IndexPath indexPath;
    Rect frame;
    std::string elementKind;  // empty for an item's cell
    bool isCell() const { return elementKind.empty(); }
};

class CollectionViewLayout {
  public:
    virtual ~CollectionViewLayout() = default;

    // Works out the frames of every element for the collection view's data and size now. The
    // collection view calls it before laying out after a change of data, size or layout.
    virtual void prepareLayout(CollectionView& collectionView) = 0;

    Size collectionViewContentSize() const { return contentSize_; }
    // Elements whose frames meet `rect`: cells in index order, then headers and footers.
    std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const Rect& rect) const;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
        const IndexPath& indexPath) const;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(
        const std::string& kind, const IndexPath& indexPath) const;

    // Asks the collection view that shows this layout to prepare it again before its next layout.
    void invalidateLayout();
    std::shared_ptr<CollectionView> collectionView() const { return collectionView_.lock(); }

  protected:
    // Filled by prepareLayout().
    std::vector<std::vector<Rect>> itemFrames_;  // by section, then item
    std::vector<CollectionViewLayoutAttributes> supplementary_;
    Size contentSize_;

  private:
    friend class CollectionView;
    std::weak_ptr<CollectionView> collectionView_;
};

enum class CollectionViewScrollDirection { Vertical, Horizontal };

class CollectionViewFlowLayout : public CollectionViewLayout {
  public:
    Size itemSize() const { return itemSize_; }
    void setItemSize(Size s);
    double minimumLineSpacing() const { return lineSpacing_; }
    void setMinimumLineSpacing(double d);
    double minimumInteritemSpacing() const { return interitemSpacing_; }
    void setMinimumInteritemSpacing(double d);
    EdgeInsets sectionInset() const { return sectionInset_; }
    void setSectionInset(const EdgeInsets& e);
    // Only the height counts when scrolling vertically, only the width when horizontally.
    Size headerReferenceSize() const { return headerSize_; }
    void setHeaderReferenceSize(Size s);
    Size footerReferenceSize() const { return footerSize_; }
    void setScrollDirection(CollectionViewScrollDirection d);

    void prepareLayout(CollectionView& collectionView) override;

  protected:
    // Where the items of one line start across it, from the line's start: `extents` are the items'
    // sizes across, `available` the room, `spacing` the minimum between them.
    virtual std::vector<double> arrangeLine(const std::vector<double>& extents, double available,
                                            double spacing) const;

  private:
    Size itemSize_{50, 50};
    double lineSpacing_ = 10;
    double interitemSpacing_ = 10;
    EdgeInsets sectionInset_;
    Size headerSize_;
    Size footerSize_;
    CollectionViewScrollDirection direction_ = CollectionViewScrollDirection::Vertical;
};

class CollectionViewLeftAlignedLayout : public CollectionViewFlowLayout {
  protected:
    std::vector<double> arrangeLine(const std::vector<double>& extents, double available,
                                    double spacing) const override;
};

}  // namespace platform
