/*
 * Turns a collection view's data and size into cached frames, then answers queries from that
 * cache. prepareLayout must run before the queries mean anything: it fills the item frames, the
 * header and footer attributes and the content size, and the lookups only read them. The flow
 * layout's setters store a value and ask the collection view to prepare again, so old frames stay
 * in place until that pass. Subclasses change how a line is spread by overriding arrangeLine,
 * while line breaking and stacking stay in prepareLayout.
 */
#include "platform/ui/collection_view_layout.h"

#include <algorithm>

#include "platform/ui/collection_view.h"

namespace platform {

// --- base ---

std::vector<CollectionViewLayoutAttributes> CollectionViewLayout::layoutAttributesForElementsInRect(
    const Rect& rect) const {
    std::vector<CollectionViewLayoutAttributes> out;
    // A linear scan over every item. Rect::intersects needs an overlap of positive area, so an
    // item that only touches the edge of `rect`, or has zero width or height, is left out.
    for (size_t s = 0; s < itemFrames_.size(); ++s)
        for (size_t i = 0; i < itemFrames_[s].size(); ++i)
            if (itemFrames_[s][i].intersects(rect)) out.push_back({IndexPath{s, i}, itemFrames_[s][i], {}});
    for (auto& a : supplementary_)
        if (a.frame.intersects(rect)) out.push_back(a);
    return out;
}

std::optional<CollectionViewLayoutAttributes> CollectionViewLayout::layoutAttributesForItemAtIndexPath(
    const IndexPath& p) const {
    // The section is checked first because the second test indexes with it. A path beyond the
    // prepared data gives nullopt rather than an out-of-range read.
    if (p.section >= itemFrames_.size() || p.row >= itemFrames_[p.section].size()) return std::nullopt;
    return CollectionViewLayoutAttributes{p, itemFrames_[p.section][p.row], {}};
}

std::optional<CollectionViewLayoutAttributes>
CollectionViewLayout::layoutAttributesForSupplementaryViewOfKind(const std::string& kind,
                                                                 const IndexPath& p) const {
    for (auto& a : supplementary_)
        if (a.elementKind == kind && a.indexPath == p) return a;
    return std::nullopt;
}

void CollectionViewLayout::invalidateLayout() {
    // A layout not attached to a living collection view does nothing here, so its properties can
    // be set before it is put to use.
    if (auto c = collectionView_.lock()) c->invalidateLayout();
}

// --- flow ---

void CollectionViewFlowLayout::setItemSize(Size s) {
    itemSize_ = s;
    invalidateLayout();
}
void CollectionViewFlowLayout::setMinimumLineSpacing(double d) {
    lineSpacing_ = d;
    invalidateLayout();
}
void CollectionViewFlowLayout::setMinimumInteritemSpacing(double d) {
    interitemSpacing_ = d;
    invalidateLayout();
}
void CollectionViewFlowLayout::setSectionInset(const EdgeInsets& e) {
    sectionInset_ = e;
    invalidateLayout();
}
void CollectionViewFlowLayout::setHeaderReferenceSize(Size s) {
    headerSize_ = s;
    invalidateLayout();
}
void CollectionViewFlowLayout::setScrollDirection(CollectionViewScrollDirection d) {
    direction_ = d;
    invalidateLayout();
}

std::vector<double> CollectionViewFlowLayout::arrangeLine(const std::vector<double>& extents,
                                                          double available, double spacing) const {
    std::vector<double> starts;
    double used = 0;
    for (double e : extents) used += e;
    // A lone item is centred: 100 wide in 300 starts at 100. The clamp keeps an item larger than
    // the room at 0 instead of a negative start. Returning here also keeps the division below from
    // having a zero divisor.
    if (extents.size() == 1) return {std::max(0.0, (available - used) / 2)};
    // Three items of 90 in 300 leave 30 spare over two gaps, so the gap is 15 and the starts are
    // 0, 105 and 210, the last item ending at 300. The minimum wins when the spare room per gap
    // comes out smaller than it.
    double gap = std::max(spacing, (available - used) / static_cast<double>(extents.size() - 1));
    double at = 0;
    for (double e : extents) {
        starts.push_back(at);
        at += e + gap;
    }
    return starts;
}

std::vector<double> CollectionViewLeftAlignedLayout::arrangeLine(const std::vector<double>& extents, double,
                                                                 double spacing) const {
    // The available room is ignored, so a single item starts at 0 too, and whatever is left over
    // stays at the end of the line. Two items of 90 with spacing 10 start at 0 and 100.
    std::vector<double> starts;
    double at = 0;
    for (double e : extents) {
        starts.push_back(at);
        at += e + spacing;
    }
    return starts;
}

void CollectionViewFlowLayout::prepareLayout(CollectionView& cv) {
    itemFrames_.clear();
    supplementary_.clear();
    // Null when there is no living delegate or it does not implement the flow interface; each
    // value below then falls back to this layout's own property.
    auto delegate = std::dynamic_pointer_cast<CollectionViewDelegateFlowLayout>(cv.delegate().lock());
    const bool vertical = direction_ == CollectionViewScrollDirection::Vertical;
    const EdgeInsets content = cv.contentInset();
    // Work in (main, cross): main runs along the scrolling, cross across it.
    const double crossRoom = vertical ? cv.bounds().width() - content.left - content.right
                                      : cv.bounds().height() - content.top - content.bottom;
    auto place = [vertical](double main, double cross, double mainExtent, double crossExtent) {
        return vertical ? Rect(cross, main, crossExtent, mainExtent)
                        : Rect(main, cross, mainExtent, crossExtent);
    };

    // Running position along the scroll direction. It carries on from section to section and ends
    // as the content's length.
    double main = 0;
    const size_t sections = cv.numberOfSections();
    itemFrames_.resize(sections);
    for (size_t s = 0; s < sections; ++s) {
        EdgeInsets inset =
            delegate ? delegate->collectionView_layout_insetForSectionAtIndex(cv, *this, s) : sectionInset_;
        double lineSpacing =
            delegate ? delegate->collectionView_layout_minimumLineSpacingForSectionAtIndex(cv, *this, s)
                     : lineSpacing_;
        double spacing =
            delegate ? delegate->collectionView_layout_minimumInteritemSpacingForSectionAtIndex(cv, *this, s)
                     : interitemSpacing_;
        Size header = delegate ? delegate->collectionView_layout_referenceSizeForHeaderInSection(cv, *this, s)
                               : headerSize_;
        Size footer = delegate ? delegate->collectionView_layout_referenceSizeForFooterInSection(cv, *this, s)
                               : footerSize_;
        const double insetMainStart = vertical ? inset.top : inset.left;
        const double insetMainEnd = vertical ? inset.bottom : inset.right;
        const double insetCrossStart = vertical ? inset.left : inset.top;
        const double insetCrossEnd = vertical ? inset.right : inset.bottom;

        double headerExtent = vertical ? header.height : header.width;
        // A header without extent gets no attributes at all. One that exists spans the full cross
        // room, as section insets apply only to items.
        if (headerExtent > 0)
            supplementary_.push_back({IndexPath{s, 0}, place(main, 0, headerExtent, crossRoom),
                                      kCollectionElementKindSectionHeader});
        main += headerExtent + insetMainStart;

        const size_t count = cv.numberOfItemsInSection(s);
        std::vector<Size> sizes(count);
        for (size_t i = 0; i < count; ++i)
            sizes[i] =
                delegate ? delegate->collectionView_layout_sizeForItemAtIndexPath(cv, *this, IndexPath{s, i})
                         : itemSize_;
        auto crossOf = [vertical](Size z) { return vertical ? z.width : z.height; };
        auto mainOf = [vertical](Size z) { return vertical ? z.height : z.width; };
        // Insets wider than the view would make the room negative; at zero, items that have a
        // cross size go one to a line.
        const double room = std::max(0.0, crossRoom - insetCrossStart - insetCrossEnd);

        itemFrames_[s].resize(count);
        size_t i = 0;
        bool firstLine = true;
        while (i < count) {
            // Fill a line: the first item always goes in, the next ones while they fit.
            size_t end = i + 1;
            double used = crossOf(sizes[i]);
            // With room 320, spacing 10 and items of 100, the used width goes 100, 210, 320 and a
            // fourth item would need 430, so three fit. The small tolerance keeps rounding in
            // fractional sizes from pushing an exact fit to the next line.
            while (end < count && used + spacing + crossOf(sizes[end]) <= room + 1e-9) {
                used += spacing + crossOf(sizes[end]);
                ++end;
            }
            // Line spacing goes only between lines, so none is added before the first line or in
            // an empty section.
            if (!firstLine) main += lineSpacing;
            firstLine = false;
            std::vector<double> extents;
            double lineExtent = 0;
            for (size_t k = i; k < end; ++k) {
                extents.push_back(crossOf(sizes[k]));
                lineExtent = std::max(lineExtent, mainOf(sizes[k]));
            }
            std::vector<double> starts = arrangeLine(extents, room, spacing);
            for (size_t k = i; k < end; ++k) {
                // The line is as deep as its deepest item and the others are centred in it: an
                // item of 30 in a line of 50 is moved by 10.
                double itemMain = main + (lineExtent - mainOf(sizes[k])) / 2;
                itemFrames_[s][k] =
                    place(itemMain, insetCrossStart + starts[k - i], mainOf(sizes[k]), crossOf(sizes[k]));
            }
            main += lineExtent;
            i = end;
        }
        // Both main-axis insets are added even when the section has no items, so an empty section
        // still takes up space.
        main += insetMainEnd;

        double footerExtent = vertical ? footer.height : footer.width;
        if (footerExtent > 0)
            supplementary_.push_back({IndexPath{s, 0}, place(main, 0, footerExtent, crossRoom),
                                      kCollectionElementKindSectionFooter});
        main += footerExtent;
    }
    // The cross size equals the room inside the content insets, whatever the items need; only the
    // main size grows with the content.
    contentSize_ = vertical ? Size(crossRoom, main) : Size(main, crossRoom);
}

}  // namespace platform
