/*
 * Runs an endless pager on three slots: whatever the page count, the scroll view holds the
 * previous, current and next page and rests on the middle one. A timer or a drag moves the offset;
 * once it reaches either outer slot, the scroll callback steps the current index with wrap-around,
 * refetches the three views and recentres the offset. Setting the page count wires the delegate,
 * builds the slots and starts the timer, so the view provider has to be set before it.
 */
#include "app/yy_cycle_scroll_view.h"

#include <algorithm>
#include <cmath>

#include "common/nstimer_yy_founction.h"

using namespace platform;

YYCycleScrollView::YYCycleScrollView(const Rect& frame) : View(frame) {
    setAutoresizesSubviews(true);
    const double w = frame.width(), h = frame.height();
    scrollView_ = View::create<ScrollView>(Rect(0, 0, w, h));
    scrollView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight | FlexibleLeftMargin |
                                     FlexibleRightMargin | FlexibleTopMargin | FlexibleBottomMargin);
    scrollView_->setContentMode(ContentMode::Center);
    scrollView_->setContentSize(Size(3 * w, h));
    scrollView_->setShowsHorizontalScrollIndicator(false);
    // Starting one width in leaves a slot to scroll to on both sides.
    scrollView_->setContentOffset(Point(w, 0));
    scrollView_->setPagingEnabled(true);
    addSubview(scrollView_);
    currentPageIndex_ = 0;

    // Reaches 20 points past the right edge, as the page dots sit right-aligned.
    pageControl_ = View::create<PageControl>(Rect(w - 80, h - 20, 100, 8));
    pageControl_->setPageImageNamed("stoke");
    pageControl_->setCurrentPageImageNamed("fill");
    addSubview(pageControl_);
}

YYCycleScrollView::YYCycleScrollView(const Rect& frame, double animationDuration) : YYCycleScrollView(frame) {
    if (animationDuration > 0) {
        animationDuration_ = animationDuration;
        // The timer runs until this view goes (the destructor invalidates it), so the raw link holds.
        animationTimer_ = Timer::scheduled(animationDuration_, true,
                                           [this](Timer& timer) { animationTimerDidFired(timer); });
        // Paused at once, as there are no pages to turn yet; setTotalPagesCount resumes it.
        pauseTimer(*animationTimer_);
    }
}

YYCycleScrollView::~YYCycleScrollView() {
    if (animationTimer_) animationTimer_->invalidate();
}

void YYCycleScrollView::ensureWired() {
    if (wired_) return;
    wired_ = true;
    scrollView_->setDelegate(weakAs<YYCycleScrollView>());
}

void YYCycleScrollView::setTotalPagesCount(const TotalPagesCount& provider) {
    if (!provider) return;
    ensureWired();
    // A negative count is taken as 0, and with 0 pages neither the slots are built nor the timer
    // resumed.
    totalPageCount_ = std::max(0L, provider());
    pageControl_->setNumberOfPages(totalPageCount_);
    if (totalPageCount_ > 0) {
        configContentViews();
        if (animationTimer_) resumeTimerAfterTimeInterval(*animationTimer_, animationDuration_);
    }
}

// Wraps one step past either end, which is all the callers ask for: with 5 pages, -1 gives 4 and 5
// gives 0. With a single page both neighbours are page 0 itself.
long YYCycleScrollView::getValidNextPageIndexWithPageIndex(long pageIndex) const {
    if (pageIndex == -1) return totalPageCount_ - 1;
    if (pageIndex == totalPageCount_) return 0;
    return pageIndex;
}

void YYCycleScrollView::setScrollViewContentDataSource() {
    const long previous = getValidNextPageIndexWithPageIndex(currentPageIndex_ - 1);
    const long next = getValidNextPageIndexWithPageIndex(currentPageIndex_ + 1);
    contentViews_.clear();
    if (!fetchContentViewAtIndex_) return;
    // The order matters, as the position in contentViews_ becomes the slot: with 4 pages and page
    // 0 current, pages 3, 0 and 1 are fetched.
    for (long index : {previous, currentPageIndex_, next}) {
        auto view = fetchContentViewAtIndex_(index);
        if (view) contentViews_.push_back(view);
    }
}

void YYCycleScrollView::configContentViews() {
    // A copy of the list, since removing views changes the scroll view's own.
    const auto old = scrollView_->subviews();
    for (const auto& view : old) view->removeFromSuperview();
    setScrollViewContentDataSource();

    const double w = scrollView_->width();
    // The middle slot goes last, so a view needed in two slots (one or two pages) ends there.
    for (size_t k : {size_t{0}, size_t{2}, size_t{1}}) {
        if (k >= contentViews_.size()) continue;
        const auto& view = contentViews_[k];
        view->setUserInteractionEnabled(true);
        const bool hasTap = std::any_of(tapRecognizers_.begin(), tapRecognizers_.end(),
                                        [&](const auto& r) { return r->view() == view; });
        // The same views come back as pages turn, so without this check each return would add
        // another recogniser and one tap would report several times.
        if (!hasTap) {
            auto tap = std::make_shared<TapGestureRecognizer>();
            tap->addTarget(weakAs<YYCycleScrollView>(), &YYCycleScrollView::contentViewTapAction);
            view->addGestureRecognizer(tap);
            tapRecognizers_.push_back(tap);
        }
        Rect frame = view->frame();
        frame.origin = Point(static_cast<double>(k) * w, 0);
        view->setFrame(frame);
        scrollView_->addSubview(view);
    }
    // Not animated, so the swap doesn't show: the page just scrolled to is now in the middle slot.
    // The offset w lies between both thresholds of scrollViewDidScroll, so it turns no further
    // page.
    scrollView_->setContentOffset(Point(w, 0));
}

void YYCycleScrollView::animationTimerDidFired(Timer&) {
    const Point offset = scrollView_->contentOffset();
    // From rest this runs from w to 2w, where scrollViewDidScroll turns the page.
    scrollView_->setContentOffset(Point(offset.x + scrollView_->width(), offset.y), true);
}

void YYCycleScrollView::scrollViewDidScroll(ScrollView& scrollView) {
    const double w = scrollView.width();
    // Read once, before configContentViews moves the offset, so the second test still sees the old
    // position. At a width of 320, 640 turns forward and 0 turns back.
    const long contentOffsetX = static_cast<long>(scrollView.contentOffset().x);
    if (contentOffsetX >= static_cast<long>(2 * w)) {
        currentPageIndex_ = getValidNextPageIndexWithPageIndex(currentPageIndex_ + 1);
        pageControl_->setCurrentPage(currentPageIndex_);
        configContentViews();
    }
    if (contentOffsetX <= 0) {
        currentPageIndex_ = getValidNextPageIndexWithPageIndex(currentPageIndex_ - 1);
        pageControl_->setCurrentPage(currentPageIndex_);
        configContentViews();
    }
}

void YYCycleScrollView::scrollViewWillBeginDragging(ScrollView&) {
    // Keeps the timer from turning the page under the user's finger.
    if (animationTimer_) pauseTimer(*animationTimer_);
}

void YYCycleScrollView::scrollViewDidEndDragging(ScrollView&, bool) {
    // Waits a full interval again after the finger lifts.
    if (animationTimer_) resumeTimerAfterTimeInterval(*animationTimer_, animationDuration_);
}

void YYCycleScrollView::scrollViewDidEndDecelerating(ScrollView& scrollView) {
    scrollView.setContentOffset(Point(scrollView.width(), 0), true);
}

void YYCycleScrollView::contentViewTapAction(GestureRecognizer&) {
    // At rest the page in view is the middle slot, so the current index is reported without
    // looking up the tapped view.
    if (tapActionBlock_) tapActionBlock_(currentPageIndex_);
}
