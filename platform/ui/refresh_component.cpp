/*
 * Ties a refresh component to the scroll view it is added to and holds its state. Joining a scroll
 * view records the insets and registers an observer; leaving undoes the registration. Scroll and
 * drag events are passed on to hooks in which subclasses choose the state, and a subclass that
 * enters Refreshing calls executeRefreshingCallback to run the action later. The free functions
 * find headers and footers by type among the scroll view's subviews, so no separate record of them
 * is kept.
 */
#include "platform/ui/refresh_component.h"

#include <vector>

#include "platform/foundation/run_loop.h"
#include "platform/ui/refresh_footer.h"
#include "platform/ui/refresh_header.h"

namespace platform {

RefreshComponent::RefreshComponent() {
    setAutoresizingMask(FlexibleWidth);
}

RefreshComponent::~RefreshComponent() = default;

// An empty block clears the action. Wrapped in the lambda it would pass the check for an action
// and then throw when called.
void RefreshComponent::setRefreshingBlock(std::function<void()> block) {
    if (!block) {
        action_ = nullptr;
        return;
    }
    action_ = [block = std::move(block)](RefreshComponent&) { block(); };
}

// Preparation runs before the state changes, so prepare() still sees the old state. The base
// doesn't start the action; that is left to the subclass.
void RefreshComponent::setState(RefreshState state) {
    if (state_ == state) return;
    ensurePrepared();
    state_ = state;
    if (autoAlpha_) setAlpha(isRefreshing() ? 1 : pullingPercent_);
    setNeedsLayout();
}

void RefreshComponent::beginRefreshing() {
    ensurePrepared();
    pullingPercent_ = 1;
    setState(RefreshState::Refreshing);
}

// Works from any state, so it also clears NoMoreData.
void RefreshComponent::endRefreshing() {
    setState(RefreshState::Idle);
}

// The value is stored even during a refresh, while the alpha is left alone.
void RefreshComponent::setPullingPercent(double percent) {
    pullingPercent_ = percent;
    if (isRefreshing()) return;
    if (autoAlpha_) setAlpha(percent);
}

void RefreshComponent::setAutomaticallyChangeAlpha(bool a) {
    autoAlpha_ = a;
    if (isRefreshing()) return;
    setAlpha(a ? pullingPercent_ : 1);
}

// The flag is set first, so a call that comes back here from inside prepare() returns at once. The
// constructor can't do this work, since a virtual call there wouldn't reach the subclass.
void RefreshComponent::ensurePrepared() {
    if (prepared_) return;
    prepared_ = true;
    prepare();
}

void RefreshComponent::executeRefreshingCallback() {
    std::weak_ptr<RefreshComponent> weak = weakAs<RefreshComponent>();
    RunLoop::main().post([weak] {
        auto self = weak.lock();
        // A refresh ended before its turn came has nothing left to do.
        if (self && self->isRefreshing() && self->action_) self->action_(*self);
    });
}

void RefreshComponent::layoutSubviews() {
    View::layoutSubviews();
    ensurePrepared();
    placeSubviews();
}

void RefreshComponent::scrollViewDidScroll(ScrollView& scrollView) {
    if (isHidden() || !isUserInteractionEnabled()) return;
    scrollViewContentOffsetDidChange();
}

void RefreshComponent::scrollViewDidEndDragging(ScrollView& scrollView, bool decelerate) {
    if (isHidden() || !isUserInteractionEnabled()) return;
    scrollViewDidEndDraggingHook();
}

void RefreshComponent::willMoveToSuperview(View* newSuperview) {
    View::willMoveToSuperview(newSuperview);
    auto old = scrollView_.lock();
    if (!old || old.get() == newSuperview) return;
    // Subclasses give back their inset here, so it must run while scrollView() still returns the
    // old scroll view.
    willDetach(*old);
    old->removeScrollObserver(this);
    scrollView_.reset();
}

void RefreshComponent::didMoveToSuperview() {
    View::didMoveToSuperview();
    auto scroll = std::dynamic_pointer_cast<ScrollView>(superview());
    if (!scroll || scroll == scrollView_.lock()) return;
    // prepare() may set the height, which the frame below uses.
    ensurePrepared();
    scrollView_ = scroll;
    scroll->setAlwaysBounceVertical(true);
    // Recorded before didAttach(), where a subclass may add room of its own to the inset.
    originalInset_ = scroll->contentInset();
    scroll->addScrollObserver(weakAs<RefreshComponent>());
    setFrame(Rect(0, frame().minY(), scroll->width(), height()));
    didAttach(*scroll);
    setNeedsLayout();
    layoutIfNeeded();
}

void RefreshComponent::scrollViewContentSizeDidChange() {
    setNeedsLayout();
    layoutIfNeeded();
}

// --- attaching ---

namespace {
// Returns owning copies, so callers can remove subviews while walking the result.
template <class T>
std::vector<std::shared_ptr<T>> componentsOf(const ScrollView& scrollView) {
    std::vector<std::shared_ptr<T>> out;
    for (auto& v : scrollView.subviews())
        if (auto c = std::dynamic_pointer_cast<T>(v)) out.push_back(c);
    return out;
}
}  // namespace

// Setting the header that is already there neither removes nor inserts it again.
void setRefreshHeader(ScrollView& scrollView, std::shared_ptr<RefreshHeader> header) {
    for (auto& old : componentsOf<RefreshHeader>(scrollView))
        if (old != header) old->removeFromSuperview();
    if (header && header->superview().get() != &scrollView) scrollView.insertSubview(header, 0);
}

std::shared_ptr<RefreshHeader> refreshHeader(const ScrollView& scrollView) {
    auto all = componentsOf<RefreshHeader>(scrollView);
    return all.empty() ? nullptr : all.front();
}

void setRefreshFooter(ScrollView& scrollView, std::shared_ptr<RefreshFooter> footer) {
    for (auto& old : componentsOf<RefreshFooter>(scrollView))
        if (old != footer) old->removeFromSuperview();
    if (footer && footer->superview().get() != &scrollView) scrollView.insertSubview(footer, 0);
}

std::shared_ptr<RefreshFooter> refreshFooter(const ScrollView& scrollView) {
    auto all = componentsOf<RefreshFooter>(scrollView);
    return all.empty() ? nullptr : all.front();
}

void notifyRefreshContentSizeChanged(ScrollView& scrollView) {
    for (auto& c : componentsOf<RefreshComponent>(scrollView)) c->scrollViewContentSizeDidChange();
}

void notifyRefreshContentInsetChanged(ScrollView& scrollView) {
    for (auto& c : componentsOf<RefreshComponent>(scrollView)) c->scrollViewContentInsetDidChange();
}

}  // namespace platform
