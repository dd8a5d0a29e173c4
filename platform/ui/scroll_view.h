#pragma once
// A scroll view: its bounds' origin is the content offset. Dragging comes from its own pan recogniser
// (touches through the window) or from the drag helpers below; both tell the delegate and the
// observers in the phone's order:
//   willBeginDragging → didScroll (each move) → willEndDragging(velocity, target) →
//   didEndDragging(decelerate) → [willBeginDecelerating → didScroll → didEndDecelerating]
// Deceleration settles at once when the drag ends: the offset comes back inside the content (unless
// something, such as a refresh header, changed the insets to hold it), snaps to a page when paging.
// setContentOffset(…, animated) moves at once, tells didScroll, and for an animated move tells
// didEndScrollingAnimation 0.3 s later on the main loop's clock.

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/gesture.h"
#include "platform/ui/view.h"

namespace platform {

class ScrollView;

// Delegate (one, weak) and observers (any number, weak) get the same calls; all are optional.
class ScrollViewDelegate {
  public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView& scrollView) {}
    virtual void scrollViewWillBeginDragging(ScrollView& scrollView) {}
    // `targetOffset` may be changed to move where the content comes to rest.
    virtual void scrollViewWillEndDragging(ScrollView& scrollView, Point velocity, Point& targetOffset) {}
    virtual void scrollViewDidEndDragging(ScrollView& scrollView, bool decelerate) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView& scrollView) {}
    virtual void scrollViewDidEndDecelerating(ScrollView& scrollView) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) {}
};

class ScrollView : public View {
  public:
    ScrollView();
    explicit ScrollView(const Rect& frame);
    ~ScrollView() override;
    std::string className() const override { return "ScrollView"; }

    Size contentSize() const { return contentSize_; }
    void setContentSize(Size s);
    Point contentOffset() const { return bounds().origin; }
    // A bounds origin change is a scroll: subclasses lay out and observers hear didScroll.
    void setBounds(const Rect& bounds) override;
    // Moves at once (no clamping: the caller may show content above the top, as a refresh does).
    void setContentOffset(Point offset);
    void setContentOffset(Point offset, bool animated);
    EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(const EdgeInsets& insets);

    // The offsets the content rests between: from (-left, -top) to content + insets − bounds.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;
    // Scrolls the least amount that shows the rectangle (content space).
    void scrollRectToVisible(const Rect& rect, bool animated);

    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool e);
    void setPagingEnabled(bool p) { pagingEnabled_ = p; }
    bool bounces() const { return bounces_; }
    void setBounces(bool b) { bounces_ = b; }
    void setAlwaysBounceVertical(bool b) { alwaysBounceVertical_ = b; }
    void setShowsVerticalScrollIndicator(bool s) { showsVertical_ = s; }
    void setShowsHorizontalScrollIndicator(bool s) { showsHorizontal_ = s; }
    void setScrollsToTop(bool s) { scrollsToTop_ = s; }

    bool isDragging() const { return dragging_; }
    bool isTracking() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }

    std::weak_ptr<ScrollViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> d) { delegate_ = std::move(d); }
    // Observers (refresh headers, load-more footers) see every delegate call after the delegate.
    void addScrollObserver(std::weak_ptr<ScrollViewDelegate> observer);
    void removeScrollObserver(const ScrollViewDelegate* observer);

    // --- drag helpers (the test driver's swipe uses them) ---
    // A finger moving by `translation` moves the content the other way: dragging down by 100 lowers
    // the offset by 100. Without bounces the offset stays inside the content.
    void beginDragging();
    void dragBy(Point fingerTranslation);
    // Ends the drag; with a velocity (points per second, finger direction) or an offset outside the
    // content it decelerates, which settles at once.
    void endDragging(Point velocity = {});
    // beginDragging, dragBy in `steps` equal moves, endDragging(velocity).
    void drag(Point fingerTranslation, Point velocity = {}, int steps = 4);

  protected:
    // Subclasses (tables) lay out what the new offset shows.
    virtual void contentOffsetDidChange() {}

  private:
    class Pan;
    template <class F>
    void tell(F f);
    Point clampOffset(Point p) const;
    Point restingOffset(Point proposed, Point velocity) const;
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;

    Size contentSize_;
    EdgeInsets contentInset_;
    EdgeInsets indicatorInsets_;
    bool scrollEnabled_ = true;
    bool pagingEnabled_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool showsVertical_ = true;
    bool showsHorizontal_ = true;
    bool scrollsToTop_ = true;
    bool keyboardDismissOnDrag_ = false;
    bool dragging_ = false;
    bool decelerating_ = false;
    Point dragStartOffset_;
    uint64_t animationTimer_ = 0;
    std::weak_ptr<ScrollViewDelegate> delegate_;
    std::vector<std::weak_ptr<ScrollViewDelegate>> observers_;
    std::shared_ptr<PanGestureRecognizer> pan_;
};

}  // namespace platform
