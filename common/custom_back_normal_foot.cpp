/*
 * Puts an arrow and a spinner next to the footer's text and switches between them as the refresh
 * state changes. Both views are built on first access, so the code reaches them through
 * arrowView() and loadingView() rather than through the fields. placeSubviews() centres the two on
 * the same point, and setState() decides which of them is seen and when the list's bottom inset is
 * set.
 */
#include "common/custom_back_normal_foot.h"

#include "platform/ui/list_glyphs.h"

using platform::RefreshState;
using platform::Transform;
using platform::View;

std::shared_ptr<platform::ImageView> CustomBackNormalFoot::arrowView() {
    if (!arrowView_) {
        arrowView_ =
            View::create<platform::ImageView>(platform::listGlyphImage(platform::ListGlyph::RefreshArrow));
        addSubview(arrowView_);
    }
    return arrowView_;
}

std::shared_ptr<platform::ActivityIndicator> CustomBackNormalFoot::loadingView() {
    if (!loadingView_) {
        loadingView_ = View::create<platform::ActivityIndicator>(style_);
        loadingView_->setHidesWhenStopped(true);
        loadingView_->sizeToFit();
        addSubview(loadingView_);
    }
    return loadingView_;
}

void CustomBackNormalFoot::setActivityIndicatorViewStyle(platform::ActivityIndicatorStyle style) {
    style_ = style;
    // The old spinner has to leave the footer before the pointer is dropped, or it would stay on
    // screen beside the one built later.
    if (loadingView_) loadingView_->removeFromSuperview();
    loadingView_.reset();
    setNeedsLayout();
}

void CustomBackNormalFoot::prepare() {
    RefreshBackStateFooter::prepare();
    setActivityIndicatorViewStyle(platform::ActivityIndicatorStyle::Gray);
}

void CustomBackNormalFoot::placeSubviews() {
    RefreshBackStateFooter::placeSubviews();
    double arrowCenterX = width() * 0.5;
    // With the text shown the pair moves 100 points left of the middle: in a footer 320 wide, from
    // 160 to 60.
    if (!stateLabel()->isHidden()) arrowCenterX -= 100;
    const platform::Point center(arrowCenterX, height() * 0.5);
    auto arrow = arrowView();
    // Placed by hand only while it carries no constraints of its own; the spinner below follows
    // the same rule.
    if (arrow->constraints().empty()) {
        if (auto image = arrow->image())
            arrow->setBounds(platform::Rect(0, 0, image->width(), image->height()));
        arrow->setCenter(center);
    }
    auto loading = loadingView();
    if (loading->constraints().empty()) loading->setCenter(center);
}

void CustomBackNormalFoot::setListInsetForLoading() {
    // Replaces the whole inset, so top, left and right become 0 along with the new bottom.
    if (auto list = scrollView()) list->setContentInset(platform::EdgeInsets(0, 0, kLoadingInsetBottom, 0));
}

void CustomBackNormalFoot::setState(RefreshState state) {
    // Read before the base class takes the new state, because Idle has to know whether it follows
    // Refreshing. Setting the same state again restarts no animation.
    const RefreshState old = this->state();
    if (state == old) return;
    RefreshBackStateFooter::setState(state);

    auto arrow = arrowView();
    auto loading = loadingView();
    // The fade's completion runs later, when the footer may be gone, so it holds the footer
    // weakly.
    std::weak_ptr<CustomBackNormalFoot> weakSelf = weakAs<CustomBackNormalFoot>();
    switch (state) {
        case RefreshState::Idle:
            if (old == RefreshState::Refreshing) {
                // A load has ended: the spinner fades out, then the list keeps its bottom inset.
                arrow->setTransform(Transform::rotation(kArrowTurn));
                View::animate(
                    0.4, [&] { loading->setAlpha(0); },
                    [weakSelf](bool) {
                        auto self = weakSelf.lock();
                        if (!self) return;
                        // The fade left the spinner at alpha 0; without this reset it would be
                        // invisible at the next load. Stopping it then hides it.
                        self->loadingView()->setAlpha(1);
                        self->loadingView()->stopAnimating();
                        self->setListInsetForLoading();
                        self->arrowView()->setHidden(false);
                    });
            } else {
                arrow->setHidden(false);
                loading->stopAnimating();
                View::animate(0.25, [&] { arrow->setTransform(Transform::rotation(kArrowTurn)); });
            }
            break;
        case RefreshState::Pulling:
            arrow->setHidden(false);
            loading->stopAnimating();
            View::animate(0.25, [&] { arrow->setTransform(Transform::identity()); });
            break;
        case RefreshState::Refreshing:
            arrow->setHidden(true);
            loading->startAnimating();
            View::animate(0.25, [&] {
                arrow->setTransform(Transform::identity());
                // Set inside the animation block so that the list slides to the new inset instead
                // of jumping.
                setListInsetForLoading();
            });
            break;
        // Arrow and spinner stay as the state before left them.
        case RefreshState::WillRefresh:
            break;
        case RefreshState::NoMoreData:
            arrow->setHidden(true);
            View::animate(0.25, [&] {
                arrow->setTransform(Transform::identity());
                setListInsetForLoading();
            });
            loading->stopAnimating();
            break;
    }
}
