/*
 * Drives a page carousel, the timer helpers and an advertisement parser through their public calls
 * and checks what comes out. The carousel tests move time on with advance(), so a turn can be
 * checked just before and just after it falls due. make() builds the carousel over pages the
 * fixture owns, and shown() reads the result back by position. The callbacks capture the fixture,
 * which holds the pages they return and the taps they record.
 */
#include "app/yy_cycle_scroll_view.h"

#include <gtest/gtest.h>

#include "app/main_advertising_model.h"
#include "common/nstimer_yy_founction.h"
#include "platform/ui/label.h"
#include "tests/support/loop_fixture.h"

using namespace platform;

namespace {

class CarouselTest : public testsupport::LoopTest {
  protected:
    // A carousel of `count` labelled pages, 320 x 142, turning every 3.0 s.
    std::shared_ptr<YYCycleScrollView> make(long count, bool start = true) {
        carousel_ = View::create<YYCycleScrollView>(Rect(0, 0, 320, 142), 3.0);
        pages_.clear();
        for (long i = 0; i < count; ++i) {
            auto page = View::create<Label>(Rect(0, 0, 320, 142));
            page->setText("page " + std::to_string(i));
            pages_.push_back(page);
        }
        // at() throws for an index outside 0 to count - 1, and a negative one becomes a huge
        // size_t and throws too, so a wrong wrap cannot pass unnoticed.
        carousel_->setFetchContentViewAtIndex([this](long i) { return pages_.at(static_cast<size_t>(i)); });
        carousel_->setTapActionBlock([this](long i) { tapped_.push_back(i); });
        // The count goes in last: setting it fills the scroll view at once, which needs the page
        // source set above.
        if (start) carousel_->setTotalPagesCount([count] { return count; });
        return carousel_;
    }
    // The text of the page in the middle slot (what the user sees).
    std::string shown() const {
        for (const auto& view : carousel_->scrollView()->subviews())
            if (view->frame().minX() == 320) return std::static_pointer_cast<Label>(view)->text();
        return "";
    }

    std::shared_ptr<YYCycleScrollView> carousel_;
    std::vector<std::shared_ptr<Label>> pages_;
    std::vector<long> tapped_;
};

TEST_F(CarouselTest, StaysPausedUntilItHasPagesThenTurnsEveryInterval) {
    make(3, false);
    advance(10);
    EXPECT_EQ(carousel_->currentPageIndex(), 0);
    EXPECT_TRUE(carousel_->scrollView()->subviews().empty());
    carousel_->setTotalPagesCount([] { return 0L; });
    advance(10);
    EXPECT_EQ(carousel_->currentPageIndex(), 0) << "no page, no turning";

    carousel_->setTotalPagesCount([] { return 3L; });
    EXPECT_EQ(shown(), "page 0");
    EXPECT_EQ(carousel_->pageControl()->numberOfPages(), 3);
    // The 20 s spent without pages count for nothing: the first turn comes 3.0 s after the count
    // became 3.
    advance(2.9);
    EXPECT_EQ(carousel_->currentPageIndex(), 0);
    advance(0.1);
    EXPECT_EQ(carousel_->currentPageIndex(), 1);
    EXPECT_EQ(carousel_->pageControl()->currentPage(), 1) << "the indicator moves with the turn";
    EXPECT_EQ(shown(), "page 1");
    EXPECT_EQ(carousel_->scrollView()->contentOffset(), Point(320, 0));
    advance(3);
    advance(3);
    EXPECT_EQ(shown(), "page 0") << "wraps from the last page to the first";
}

TEST_F(CarouselTest, SwipesWrapBothWaysAndPauseTheTimer) {
    make(3);
    advance(1);
    carousel_->scrollView()->beginDragging();
    advance(10);
    EXPECT_EQ(carousel_->currentPageIndex(), 0) << "paused while dragged";
    carousel_->scrollView()->dragBy(Point(320, 0));  // the finger moves right: the previous page
    carousel_->scrollView()->endDragging();
    EXPECT_EQ(shown(), "page 2") << "back from the first page to the last";
    EXPECT_EQ(carousel_->pageControl()->currentPage(), 2);

    // One second had passed before the drag, yet the next turn takes 3.0 s from the release, not
    // the 2.0 s that were left.
    advance(2.9);
    EXPECT_EQ(carousel_->currentPageIndex(), 2);
    advance(0.1);
    EXPECT_EQ(carousel_->currentPageIndex(), 0) << "turns again 3.0 s after the finger lifts";

    // A swipe that stops short springs back.
    carousel_->scrollView()->drag(Point(-100, 0));
    advance(0.5);
    EXPECT_EQ(shown(), "page 0");
    EXPECT_EQ(carousel_->scrollView()->contentOffset(), Point(320, 0));
}

// With one page, the previous, current and next page are the same view; with two, the previous and
// next are. A view has one frame, so the middle slot must win.
TEST_F(CarouselTest, OneOrTwoPagesKeepTheCurrentPageInTheMiddle) {
    make(1);
    EXPECT_EQ(shown(), "page 0");
    advance(3);
    EXPECT_EQ(carousel_->currentPageIndex(), 0);
    EXPECT_EQ(shown(), "page 0");

    make(2);
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        advance(3);
        seen.push_back(shown());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"page 1", "page 0", "page 1", "page 0"}));
}

TEST_F(CarouselTest, TapReportsTheCurrentPage) {
    make(3);
    advance(3);
    carousel_->contentViewTapAction(
        *carousel_->scrollView()->subviews().back()->gestureRecognizers().front());
    EXPECT_EQ(tapped_, std::vector<long>{1});
    // Turning never stacks recognisers on the reused pages.
    advance(30);
    // Thirty seconds make ten turns over three pages, so a recogniser added at each reuse without
    // removing the old one would show here.
    for (const auto& page : pages_) EXPECT_LE(page->gestureRecognizers().size(), 1u);
}

TEST_F(CarouselTest, TimerHelpersMoveTheNextFiring) {
    int fired = 0;
    auto timer = Timer::scheduled(3, true, [&](Timer&) { ++fired; });
    pauseTimer(*timer);
    advance(100);
    EXPECT_EQ(fired, 0);
    // The next firing comes after 1.5 s, not the timer's own 3 s; the plain resume below makes it
    // due at once, so advance(0) is enough.
    resumeTimerAfterTimeInterval(*timer, 1.5);
    advance(1.5);
    EXPECT_EQ(fired, 1);
    resumeTimer(*timer);
    advance(0);
    EXPECT_EQ(fired, 2);
    timer->invalidate();
    // Resuming must not revive an invalidated timer: a live one would fire again within these 10
    // s.
    resumeTimer(*timer);
    advance(10);
    EXPECT_EQ(fired, 2);
}

TEST(MainAdvertisingModelTest, TakesEachAdvertisementInOrder) {
    const Json datas = Json::parse(R"([
        {"AdId": 12, "title": "春耕", "abs": "新品上市", "cover": "http://img.example/a.jpg", "productName": "复合肥"},
        {"AdId": "A7", "title": "夏管"},
        "stray"
    ])");
    auto models = MainAdvertisingModel::WithObjectTomodel(datas);
    // Three entries give two models, as the bare string is dropped. ASSERT stops the test here
    // because the lines below index both.
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models[0]->adId, "12");
    EXPECT_EQ(models[0]->cover, "http://img.example/a.jpg");
    EXPECT_EQ(models[0]->productName, "复合肥");
    EXPECT_EQ(models[0]->abs, "新品上市");
    EXPECT_EQ(models[1]->adId, "A7");
    EXPECT_EQ(models[1]->title, "夏管");
    EXPECT_TRUE(MainAdvertisingModel::WithObjectTomodel(Json::array()).empty());
    EXPECT_TRUE(MainAdvertisingModel::WithObjectTomodel(Json::object()).empty());
}

}  // namespace
