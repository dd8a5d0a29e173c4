#pragma once
// An endless carousel over content views supplied by its owner. Only three pages are placed at a
// time (previous, current, next) in a scroll view three pages wide; the page turns by itself every
// `animationDuration` seconds, the user swipes either way without end, and a tap reports the page.
//
//   auto carousel = View::create<YYCycleScrollView>(frame, 3.0);
//   carousel->setFetchContentViewAtIndex([views](long i) { return views[i]; });
//   carousel->setTotalPagesCount([n] { return n; });   // last: the count starts the carousel

#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/timer.h"
#include "platform/ui/gesture.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/small_controls.h"
#include "platform/ui/view.h"

class YYCycleScrollView : public platform::View, public platform::ScrollViewDelegate {
  public:
    using TotalPagesCount = std::function<long()>;
    using FetchContentViewAtIndex = std::function<std::shared_ptr<platform::View>(long pageIndex)>;
    using TapActionBlock = std::function<void(long pageIndex)>;

    // Without a timer.
    explicit YYCycleScrollView(const platform::Rect& frame);
    // With an interval above 0, a repeating timer that stays paused until there are pages.
    YYCycleScrollView(const platform::Rect& frame, double animationDuration);
    ~YYCycleScrollView() override;
    std::string className() const override { return "YYCycleScrollView"; }

    const std::shared_ptr<platform::PageControl>& pageControl() const { return pageControl_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }

    // Calls the provider at once and shows that many pages (the provider is not kept).
    void setTotalPagesCount(const TotalPagesCount& provider);
    void setFetchContentViewAtIndex(FetchContentViewAtIndex provider) {
        fetchContentViewAtIndex_ = std::move(provider);
    }
    void setTapActionBlock(TapActionBlock block) { tapActionBlock_ = std::move(block); }

    long currentPageIndex() const { return currentPageIndex_; }
    long totalPageCount() const { return totalPageCount_; }
    const std::vector<std::shared_ptr<platform::View>>& contentViews() const { return contentViews_; }
    const std::shared_ptr<platform::Timer>& animationTimer() const { return animationTimer_; }
    double animationDuration() const { return animationDuration_; }

    // --- paging ---
    void configContentViews();
    void setScrollViewContentDataSource();
    long getValidNextPageIndexWithPageIndex(long pageIndex) const;
    void animationTimerDidFired(platform::Timer& timer);
    void contentViewTapAction(platform::GestureRecognizer& recognizer);

    void scrollViewWillBeginDragging(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool decelerate) override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;

  private:
    // Building steps that need the shared pointer (the delegate and the timer's weak target).
    void ensureWired();

    std::shared_ptr<platform::PageControl> pageControl_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    FetchContentViewAtIndex fetchContentViewAtIndex_;
    TapActionBlock tapActionBlock_;
    long currentPageIndex_ = 0;
    long totalPageCount_ = 0;
    std::vector<std::shared_ptr<platform::View>> contentViews_;
    std::shared_ptr<platform::Timer> animationTimer_;
    double animationDuration_ = 0;
    bool wired_ = false;
    // The tap recognisers this carousel gave its content views (each view gets one, once).
    std::vector<std::shared_ptr<platform::GestureRecognizer>> tapRecognizers_;
};
