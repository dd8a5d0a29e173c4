// The share sheet: its tiles and panels, the tags its delegate hears, and the fade that removes it.

#include "common/share_view.h"

#include <gtest/gtest.h>

#include "common/item_btn_view.h"
#include "platform/ui/testing/driver.h"
#include "tests/app/app_fixture.h"

using namespace platform;
using platform::testing::Driver;
using platform::testing::Query;

namespace {

// Shows the share sheet over an empty 320 by 568 screen and follows it from layout to removal. The
// recorder acts as the delegate and keeps the tags it hears, while the Driver supplies the window,
// the taps and a clock moved by hand. A chosen tile or a dismissal starts a quarter-second fade,
// and the sheet leaves its parent only when that time has run, so tests advance the clock before
// they look for it.
struct ShareRecorder : ShareViewDelegate {
    std::vector<int64_t> tags;
    void shareView_AccessShareEventWithTag(ShareView&, int64_t tag) override { tags.push_back(tag); }
};

class ShareViewTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // showWithDelegate is given no parent view, so this window has to exist before a test
        // shows a sheet.
        ui = std::make_unique<Driver>(
            Driver::launch(ViewControllerBase::create<ViewControllerBase>(), {320, 568}));
    }
    bool inWindow(const std::shared_ptr<View>& v) { return v->window() == ui->window(); }

    std::unique_ptr<Driver> ui;
    std::shared_ptr<ShareRecorder> recorder = std::make_shared<ShareRecorder>();
};

TEST_F(ShareViewTest, SheetIsBuiltForTheScreen) {
    auto sheet = ShareView::showWithDelegate(recorder);
    ui->runUntilIdle();
    EXPECT_TRUE(inWindow(sheet));
    EXPECT_EQ(sheet->frame(), Rect(0, 0, 320, 568));
    EXPECT_EQ(sheet->backgroundColor(), Color::black().withAlpha(0.3));
    ASSERT_TRUE(sheet->animationForKey("SwitchToView"));
    EXPECT_EQ(sheet->animationForKey("SwitchToView")->duration, 0.25);
    // The panel spans y 398 to 498 and the cancel panel starts at 503, a gap of 5. Both leave 8 at
    // each side: 320 − 16 = 304.
    EXPECT_EQ(sheet->contentView()->frame(), Rect(8, 568 - 170, 304, 100));
    EXPECT_EQ(sheet->cancelPanel()->frame(), Rect(8, 568 - 65, 304, 60));  // ends 5 above the bottom
    ASSERT_EQ(sheet->contentView()->subviews().size(), 3u);
    const std::vector<std::string> titles = {"微信聊天", "朋友圈", "微信收藏"};
    const std::vector<std::string> images = {"wx_friend", "wx_time", "wx_favorite"};
    for (int i = 0; i < 3; ++i) {
        auto tile = std::dynamic_pointer_cast<ItemBtnView>(sheet->contentView()->subviews()[i]);
        ASSERT_TRUE(tile);
        EXPECT_EQ(tile->tag(), 10 + i);
        // 304 / 3 is not a whole number (about 101.33), hence the tolerance here and for the left
        // edges.
        EXPECT_NEAR(tile->frame().width(), 304 / 3.0, 1e-9);
        EXPECT_NEAR(tile->frame().minX(), i * 304 / 3.0, 1e-9);
        EXPECT_EQ(tile->titleLabel()->text(), titles[i]);
        EXPECT_EQ(tile->iconView()->imageName(), images[i]);
        EXPECT_TRUE(Image::hasNamed(images[i])) << images[i];
        EXPECT_FALSE(tile->iconView()->clipsToBounds());
    }
    auto cancel = ui->find(Query::text("取消"));
    EXPECT_EQ(cancel->center(), Point(152, 30));
}

TEST_F(ShareViewTest, EachTileTellsItsTagAndTheSheetGoesOnceAfterAQuarterSecond) {
    for (int i = 0; i < 3; ++i) {
        recorder->tags.clear();
        auto sheet = ShareView::showWithDelegate(recorder);
        ui->runUntilIdle();
        const char* titles[] = {"微信聊天", "朋友圈", "微信收藏"};
        ui->tap(Query::text(titles[i]));
        EXPECT_EQ(recorder->tags, std::vector<int64_t>{10 + i});
        // The alpha already reads its final 0 while the fade runs; only the removal waits.
        EXPECT_EQ(sheet->alpha(), 0);
        ui->advance(0.24);
        EXPECT_TRUE(inWindow(sheet));
        ui->advance(0.01);
        EXPECT_FALSE(sheet->superview());
    }
}

TEST_F(ShareViewTest, ASecondTapWhileFadingChangesNothing) {
    auto sheet = ShareView::showWithDelegate(recorder);
    ui->runUntilIdle();
    ui->tap(Query::text("朋友圈"));
    ui->advance(0.1);
    sheet->hiddenView();
    // Called directly in mid-fade: the choice is still reported, as tag 10 after 11, but no new
    // fade starts.
    sheet->shareClickEvent(*sheet->contentView()->subviews()[0]->gestureRecognizers()[0]);
    EXPECT_EQ(recorder->tags, (std::vector<int64_t>{11, 10}));
    // 0.1 + 0.15 is 0.25 from the first tap, so a restarted fade would leave the sheet still
    // attached here.
    ui->advance(0.15);
    EXPECT_FALSE(sheet->superview());
    // A late second removal would not show on a sheet without a parent, so it gets a new one.
    auto other = View::create<View>(Rect(0, 0, 320, 568));
    other->addSubview(sheet);
    ui->advance(1);
    EXPECT_EQ(sheet->superview(), other);  // a second fade would have taken it out again
}

TEST_F(ShareViewTest, TapsOutsideTheTilesAndCancelHideWithoutAChoice) {
    auto sheet = ShareView::showWithDelegate(recorder);
    ui->runUntilIdle();
    ui->tap(Query::text("取消"));
    ui->advance(0.25);
    EXPECT_FALSE(sheet->superview());

    auto second = ShareView::showWithDelegate(recorder);
    ui->runUntilIdle();
    // The sheet's centre is (160, 284), above the tile panel's top edge at 398.
    ui->tap(second);  // the middle of the dim background
    ui->advance(0.25);
    EXPECT_FALSE(second->superview());

    auto third = ShareView::showWithDelegate(recorder);
    ui->runUntilIdle();
    // On the white tile panel, below the tiles.
    ui->pan(Point(160, 568 - 170 + 95), Point(160, 568 - 170 + 95), 1);
    ui->advance(0.25);
    EXPECT_FALSE(third->superview());
    EXPECT_TRUE(recorder->tags.empty());
}

TEST_F(ShareViewTest, WithoutADelegateATileDoesNothingAndTheSheetStays) {
    auto sheet = ShareView::showWithDelegate({});
    ui->runUntilIdle();
    sheet->shareClickEvent(*sheet->contentView()->subviews()[1]->gestureRecognizers()[0]);
    // Four times the fade's length, so a fade started by mistake would have removed the sheet.
    ui->advance(1);
    EXPECT_TRUE(inWindow(sheet));
    EXPECT_EQ(sheet->alpha(), 1);
}

}  // namespace
