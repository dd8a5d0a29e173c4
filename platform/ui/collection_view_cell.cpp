/*
 * Turns touches on a cell into item selection and manages the cell's optional content and
 * background views. A touch that ends without straying far is passed to the enclosing collection
 * view as a tap; the touch handlers change only the highlight, never the selected flag directly.
 * Both flags feed showSelection(), which decides whether the background shows.
 */
#include "platform/ui/collection_view_cell.h"

#include <cmath>

#include "platform/ui/collection_view.h"

namespace platform {

namespace {
class CollectionContentView : public View {
  public:
    std::string className() const override { return "CollectionContentView"; }
};
}  // namespace

std::shared_ptr<View> CollectionViewCell::contentView() {
    if (!contentView_) {
        contentView_ = std::make_shared<CollectionContentView>();
        contentView_->setFrame(bounds());
        contentView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        addSubview(contentView_);
    }
    return contentView_;
}

void CollectionViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    showSelection();
}

void CollectionViewCell::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    showSelection();
}

void CollectionViewCell::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    showSelection();
}

void CollectionViewCell::showSelection() {
    if (!selectedBackgroundView_) return;
    bool show = selected_ || highlighted_;
    // Attached only when first needed, at index 0 so that it sits behind the content view; later
    // calls just toggle its hidden state.
    if (show && selectedBackgroundView_->superview().get() != this) insertSubview(selectedBackgroundView_, 0);
    selectedBackgroundView_->setFrame(bounds());
    selectedBackgroundView_->setHidden(!show);
}

void CollectionViewCell::prepareForReuse() {
    CollectionReusableView::prepareForReuse();
    // Otherwise a touch begun before reuse could end as a tap on the item the cell shows next.
    tracking_ = false;
    setHighlighted(false);
    setSelected(false);
}

std::shared_ptr<CollectionView> CollectionViewCell::collectionView() const {
    return std::dynamic_pointer_cast<CollectionView>(superview());
}

void CollectionViewCell::layoutSubviews() {
    CollectionReusableView::layoutSubviews();
    if (contentView_) contentView_->setFrame(bounds());
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(bounds());
}

void CollectionViewCell::touchesBegan(const Touch& touch) {
    tracking_ = true;
    touchStart_ = touch.windowLocation;
    auto collection = collectionView();
    if (collection && collection->allowsSelection()) setHighlighted(true);
}

void CollectionViewCell::touchesMoved(const Touch& touch) {
    if (!tracking_) return;
    Point d = touch.windowLocation - touchStart_;
    // Straight-line distance from the start: a move of (6, 8) is exactly 10 and still counts as a
    // tap, (6, 9) does not. Moving back doesn't restore the tap.
    if (std::hypot(d.x, d.y) > 10) {
        tracking_ = false;
        setHighlighted(false);
    }
}

void CollectionViewCell::touchesEnded(const Touch& touch) {
    bool tracking = tracking_;
    tracking_ = false;
    setHighlighted(false);
    if (!tracking) return;
    // Keeps the cell alive until this method returns, since the tap can run delegate code that
    // drops it.
    auto keep = weakAs<CollectionViewCell>().lock();
    // The path is looked up at lift time, so it reflects items moved during the touch.
    if (auto collection = collectionView())
        if (auto path = collection->indexPathForCell(*this)) collection->tapItemAtIndexPath(*path);
}

void CollectionViewCell::touchesCancelled(const Touch& touch) {
    tracking_ = false;
    setHighlighted(false);
}

}  // namespace platform
