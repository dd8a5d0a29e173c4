/*
 * Turns finger movement and code-driven scrolling into changes of the bounds origin, and reports
 * each stage to the delegate and then the observers. Offset changes pass through setBounds, which
 * tells subclasses before listeners. The pan recogniser and the drag helpers share beginDragging
 * and endDragging, with dragging_ keeping the begin and end calls paired. When a drag ends, the
 * resting place is worked out from content size, insets, momentum and paging, and is reached in a
 * single move.
 */
#include "platform/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/run_loop.h"
#include "platform/ui/refresh_component.h"
#include "platform/ui/window.h"

namespace platform {

namespace {
// How far a flick carries the content past the finger, in seconds of its velocity.
constexpr double kMomentumSeconds = 0.325;
constexpr double kScrollAnimationDuration = 0.3;
}  // namespace

// The scroll view's own pan: it only starts along a direction the content can scroll in, so a
// sideways pan over a vertical list is left to recognisers further up (a full-screen back pan).
class ScrollView::Pan : public PanGestureRecognizer {
  public:
    std::string className() const override { return "ScrollViewPanGestureRecognizer"; }

  protected:
    // The larger axis decides: a delta of (12, 5) is judged as horizontal, while a tie such as (8,
    // 8) falls to the vertical test.
    bool acceptsStart(Point delta) const override {
        auto scroll = std::dynamic_pointer_cast<ScrollView>(view());
        if (!scroll || !scroll->isScrollEnabled()) return false;
        if (std::fabs(delta.x) > std::fabs(delta.y)) return scroll->canScrollHorizontally();
        return scroll->canScrollVertically();
    }
};

ScrollView::ScrollView() : ScrollView(Rect()) {}

ScrollView::ScrollView(const Rect& frame) : View(frame), pan_(std::make_shared<Pan>()) {
    setClipsToBounds(true);
    // The action finds the scroll view through the recogniser. The view owns pan_, so a strong
    // capture here would form a cycle and neither would be freed.
    pan_->addAction([](GestureRecognizer& r) {
        auto scroll = std::dynamic_pointer_cast<ScrollView>(r.view());
        if (!scroll) return;
        auto& pan = static_cast<PanGestureRecognizer&>(r);
        switch (r.state()) {
            case GestureState::Began:
                // Must run before the shared code below, which reads the dragStartOffset_ recorded
                // here. Falling through applies the movement that triggered recognition.
                scroll->beginDragging();
                [[fallthrough]];
            case GestureState::Changed: {
                Point t = pan.translationInView(scroll.get());
                // The translation counts from the start of the pan, so it is taken from the
                // starting offset. Starting at y 200, translations of -30 and then -50 give 230
                // and then 250.
                Point target = scroll->dragStartOffset_ - t;
                if (!scroll->bounces_) target = scroll->clampOffset(target);
                // An axis that cannot scroll is pinned to its starting value, so a slanted finger
                // does not make it drift.
                if (!scroll->canScrollHorizontally()) target.x = scroll->dragStartOffset_.x;
                if (!scroll->canScrollVertically()) target.y = scroll->dragStartOffset_.y;
                scroll->setContentOffset(target);
                break;
            }
            case GestureState::Ended:
                scroll->endDragging(pan.velocityInView(scroll.get()));
                break;
            // No velocity is passed, so there is no momentum, but the content still settles inside
            // its limits and the closing calls are sent.
            case GestureState::Cancelled:
                scroll->endDragging();
                break;
            default:
                break;
        }
    });
    // The recogniser's view is set once the scroll view is owned (the window adopts it on first touch).
    addGestureRecognizerEarly(pan_);
}

ScrollView::~ScrollView() {
    if (animationTimer_) RunLoop::main().cancel(animationTimer_);
}

template <class F>
void ScrollView::tell(F f) {
    // A callback may drop the last outside reference to this view; this one keeps it alive until
    // the loop is done.
    auto keep = weak_from_this().lock();
    if (auto d = delegate_.lock()) f(*d);
    // Iterates over a copy, because a callback may add or remove observers and so invalidate
    // iterators into the member.
    auto observers = observers_;
    for (auto& w : observers)
        if (auto o = w.lock()) f(*o);
}

// Expired entries are dropped on each add, so the list does not grow with dead observers.
// Duplicates are kept: an observer added twice is called twice.
void ScrollView::addScrollObserver(std::weak_ptr<ScrollViewDelegate> observer) {
    observers_.erase(
        std::remove_if(observers_.begin(), observers_.end(), [](auto& w) { return w.expired(); }),
        observers_.end());
    observers_.push_back(std::move(observer));
}

void ScrollView::removeScrollObserver(const ScrollViewDelegate* observer) {
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                    [&](auto& w) {
                                        auto o = w.lock();
                                        return !o || o.get() == observer;
                                    }),
                     observers_.end());
}

// Only a real change asks for layout: subclasses set these from their own layoutSubviews.
void ScrollView::setContentSize(Size s) {
    if (contentSize_ == s) return;
    contentSize_ = s;
    setNeedsLayout();
}

void ScrollView::setContentInset(const EdgeInsets& insets) {
    if (contentInset_ == insets) return;
    contentInset_ = insets;
    setNeedsLayout();
    // Called after the new insets are stored, so code reading them from the view sees the new
    // values.
    notifyRefreshContentInsetChanged(*this);
}

// The old origin has to be read before the base call replaces it. A change of size alone is not a
// scroll and tells nobody.
void ScrollView::setBounds(const Rect& b) {
    Point old = bounds().origin;
    View::setBounds(b);
    if (!(old == b.origin)) {
        contentOffsetDidChange();
        tell([this](ScrollViewDelegate& d) { d.scrollViewDidScroll(*this); });
    }
}

void ScrollView::setContentOffset(Point offset) {
    Rect b = bounds();
    b.origin = offset;
    setBounds(b);
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    // A newer move replaces a pending animation, even when it is not animated itself, and the
    // replaced one never reports its end.
    if (animationTimer_) {
        RunLoop::main().cancel(animationTimer_);
        animationTimer_ = 0;
    }
    setContentOffset(offset);
    if (!animated) return;
    std::weak_ptr<Responder> weak = weak_from_this();
    animationTimer_ = RunLoop::main().schedule(kScrollAnimationDuration, [weak] {
        auto self = std::static_pointer_cast<ScrollView>(weak.lock());
        if (!self) return;
        // Cleared before the callbacks, so a listener that starts another animated scroll keeps
        // its new timer id.
        self->animationTimer_ = 0;
        self->tell([&](ScrollViewDelegate& d) { d.scrollViewDidEndScrollingAnimation(*self); });
    });
}

Point ScrollView::minimumContentOffset() const {
    return {-contentInset_.left, -contentInset_.top};
}

// Content 1000 high with a bottom inset of 49 in a 568 view gives 481. Content too short to fill
// the view gets the minimum instead of a smaller value.
Point ScrollView::maximumContentOffset() const {
    Point min = minimumContentOffset();
    Size b = bounds().size;
    return {std::max(min.x, contentSize_.width + contentInset_.right - b.width),
            std::max(min.y, contentSize_.height + contentInset_.bottom - b.height)};
}

// std::clamp needs low ≤ high, which holds because maximumContentOffset never falls below the
// minimum.
Point ScrollView::clampOffset(Point p) const {
    Point lo = minimumContentOffset(), hi = maximumContentOffset();
    return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y)};
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
    Rect b = bounds();
    Point offset = b.origin;
    if (rect.maxX() > b.maxX()) offset.x = rect.maxX() - b.width();
    // Compared with the adjusted offset, so a rectangle larger than the view ends up showing its
    // left or top edge. With height 568, one spanning y 700 to 1300 first gives 732, then 700.
    if (rect.minX() < offset.x) offset.x = rect.minX();
    if (rect.maxY() > b.maxY()) offset.y = rect.maxY() - b.height();
    if (rect.minY() < offset.y) offset.y = rect.minY();
    setContentOffset(clampOffset(offset), animated);
}

// Disabling in mid-drag ends the drag as a lift without velocity. The drag helpers do not check
// this flag.
void ScrollView::setScrollEnabled(bool e) {
    scrollEnabled_ = e;
    if (!e && dragging_) endDragging();
}

// Content that exactly fills the width does not scroll, but insets count: 320 in a 320 view is
// false, and a left inset of 10 makes it true.
bool ScrollView::canScrollHorizontally() const {
    return alwaysBounceHorizontal_ ||
           contentSize_.width + contentInset_.left + contentInset_.right > bounds().width();
}

bool ScrollView::canScrollVertically() const {
    return alwaysBounceVertical_ ||
           contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().height();
}

void ScrollView::beginDragging() {
    if (dragging_) return;
    dragging_ = true;
    decelerating_ = false;
    // Recorded before the callbacks, so a listener that moves the content does not shift the base
    // of the pan.
    dragStartOffset_ = contentOffset();
    if (keyboardDismissOnDrag_) {
        if (auto w = window()) w->endEditing(true);
    }
    tell([this](ScrollViewDelegate& d) { d.scrollViewWillBeginDragging(*this); });
}

// Each step is relative to the current offset, unlike the pan action, which works from the whole
// translation.
void ScrollView::dragBy(Point t) {
    if (!dragging_) beginDragging();
    Point target = contentOffset() - t;
    if (!bounces_) target = clampOffset(target);
    setContentOffset(target);
}

// With pages 320 wide, offset 400 is page 1.25: positive velocity goes to 640, negative or none to
// 320. The second clamp matters when the last page is partial: at a maximum of 480, 640 becomes
// 480.
Point ScrollView::restingOffset(Point proposed, Point velocity) const {
    Point p = clampOffset(proposed);
    if (pagingEnabled_) {
        Size page = bounds().size;
        auto snap = [](double offset, double size, double v) {
            if (size <= 0) return offset;
            double pages = offset / size;
            // The tiny tolerance keeps an offset already on a page boundary, but off by rounding
            // error, from jumping a whole page.
            double whole = v > 0   ? std::ceil(pages - 1e-9)
                           : v < 0 ? std::floor(pages + 1e-9)
                                   : std::round(pages);
            return whole * size;
        };
        p.x = snap(p.x, page.width, velocity.x);
        p.y = snap(p.y, page.height, velocity.y);
        p = clampOffset(p);
    }
    return p;
}

void ScrollView::endDragging(Point fingerVelocity) {
    if (!dragging_) return;
    auto keep = weak_from_this().lock();
    // Cleared first, so a listener that disables scrolling or calls endDragging again does not end
    // the drag twice.
    dragging_ = false;
    // The offset moves against the finger.
    Point velocity{-fingerVelocity.x, -fingerVelocity.y};
    Point current = contentOffset();
    // With paging the velocity only picks the direction. Otherwise 1000 points per second carries
    // the content 325 points further.
    Point projected = pagingEnabled_ ? current
                                     : Point{current.x + velocity.x * kMomentumSeconds,
                                             current.y + velocity.y * kMomentumSeconds};
    if (!canScrollHorizontally()) projected.x = current.x;
    if (!canScrollVertically()) projected.y = current.y;
    Point target = restingOffset(projected, velocity);
    // Kept for comparison, since listeners receive target by reference and may change it.
    Point proposed = target;
    tell([&](ScrollViewDelegate& d) { d.scrollViewWillEndDragging(*this, velocity, target); });
    bool delegateMoved = !(proposed == target);
    // The delegate may have changed the insets (a refresh header holding the content open).
    bool decelerate = !(target == current);
    tell([&](ScrollViewDelegate& d) { d.scrollViewDidEndDragging(*this, decelerate); });
    if (!decelerate) return;
    // Insets changed by didEndDragging count too: the content rests inside the insets in force now.
    target = restingOffset(delegateMoved ? target : projected, velocity);
    // Set only around the one settling move, so isDecelerating is true during its didScroll and
    // false again by didEndDecelerating.
    decelerating_ = true;
    tell([this](ScrollViewDelegate& d) { d.scrollViewWillBeginDecelerating(*this); });
    setContentOffset(target);
    decelerating_ = false;
    tell([this](ScrollViewDelegate& d) { d.scrollViewDidEndDecelerating(*this); });
}

void ScrollView::drag(Point t, Point velocity, int steps) {
    beginDragging();
    // Guards the division below. A translation of -100 in 4 steps raises the offset by 25 each
    // time.
    steps = std::max(1, steps);
    for (int i = 0; i < steps; ++i) dragBy({t.x / steps, t.y / steps});
    endDragging(velocity);
}

}  // namespace platform
