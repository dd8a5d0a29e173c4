// The load-more footer, the "不感兴趣" panel and the title block.

#include <gtest/gtest.h>

#include <cmath>

#include "app/custom_back_normal_foot.h"
#include "app/del_ad_view.h"
#include "app/title_view.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text/text_measurer.h"
#include "tests/app/app_fixture.h"

using namespace platform;

namespace {

// Each test starts with a footer attached to a 320 by 480 list whose content is 1000 high.
// Attaching comes before the layout pass, so the footer already has its place when a test changes
// its state. The loads counter rises once for each run of the refreshing block.
class FootTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        list = View::create<ScrollView>(Rect(0, 0, 320, 480));
        list->setContentSize({320, 1000});
        footer = View::create<CustomBackNormalFoot>();
        footer->setRefreshingBlock([this] { ++loads; });
        setRefreshFooter(*list, footer);
        list->layoutIfNeeded();
    }
    // A half turn can read as plus or minus pi, which is why the tests compare the absolute value
    // for the turned arrow and the plain value only for zero.
    double arrowAngle() { return footer->arrowView()->transform().rotationAngle(); }

    std::shared_ptr<ScrollView> list;
    std::shared_ptr<CustomBackNormalFoot> footer;
    int loads = 0;
};

TEST_F(FootTest, EndingALoadKeepsTheBottomInsetAndFadesTheSpinnerInFourTenths) {
    footer->beginRefreshing();
    loop().runUntilIdle();
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(footer->arrowView()->isHidden());
    EXPECT_TRUE(footer->loadingView()->isAnimating());
    // The 67 points of bottom inset appear with the load and are expected again, unchanged, after
    // the spinner has gone.
    EXPECT_EQ(list->contentInset(), EdgeInsets(0, 0, 67, 0));

    footer->endRefreshing();
    EXPECT_EQ(footer->state(), RefreshState::Idle);
    EXPECT_NEAR(std::fabs(arrowAngle()), M_PI, 1e-5);  // turned at once
    // Alpha already reads 0 although no time has passed, while the spinner goes on animating until
    // the fade is over.
    EXPECT_EQ(footer->loadingView()->alpha(), 0);
    // 0.39 s stops just short of the end; the further 0.01 s completes the 0.4 s, and only then
    // may the spinner stop and the arrow come back.
    advance(0.39);
    EXPECT_TRUE(footer->loadingView()->isAnimating());
    EXPECT_TRUE(footer->arrowView()->isHidden());
    advance(0.01);
    // Once the fade is done alpha is back at 1, so the stopped spinner is not left transparent for
    // the next load.
    EXPECT_EQ(footer->loadingView()->alpha(), 1);
    EXPECT_FALSE(footer->loadingView()->isAnimating());
    EXPECT_FALSE(footer->arrowView()->isHidden());
    EXPECT_EQ(list->contentInset(), EdgeInsets(0, 0, 67, 0));
}

TEST_F(FootTest, PullingWithoutReleaseTurnsTheArrowAndLeavesTheInset) {
    footer->setState(RefreshState::Pulling);
    EXPECT_NEAR(arrowAngle(), 0, 1e-9);
    footer->setState(RefreshState::Idle);
    EXPECT_NEAR(std::fabs(arrowAngle()), M_PI, 1e-5);
    EXPECT_FALSE(footer->arrowView()->isHidden());
    // Going from Pulling to Idle never passes through a load, so no bottom inset is added.
    EXPECT_EQ(list->contentInset(), EdgeInsets());
}

TEST_F(FootTest, SettingTheSameStateAgainChangesNothing) {
    footer->setState(RefreshState::NoMoreData);
    EXPECT_TRUE(footer->arrowView()->isHidden());
    EXPECT_EQ(list->contentInset(), EdgeInsets(0, 0, 67, 0));
    // The inset and the arrow are set to values that entering NoMoreData would not give. If the
    // repeated state were applied again, the bottom would return to 67 and the arrow would be
    // hidden.
    list->setContentInset(EdgeInsets(5, 0, 9, 0));
    footer->arrowView()->setHidden(false);
    footer->setState(RefreshState::NoMoreData);
    EXPECT_FALSE(footer->arrowView()->isHidden());
    EXPECT_EQ(list->contentInset(), EdgeInsets(5, 0, 9, 0));
}

TEST_F(FootTest, ArrowAndSpinnerSitHundredPointsLeftOfCentreBesideTheText) {
    // With a title shown the arrow's centre is at 160 - 100 = 60; once the label is hidden,
    // placing again puts it at 160, the middle of the 320-wide list.
    footer->setTitle("上拉显示下20条", RefreshState::Idle);
    footer->placeSubviews();
    EXPECT_EQ(footer->arrowView()->center(), Point(160 - 100, footer->height() / 2));
    EXPECT_EQ(footer->loadingView()->center(), footer->arrowView()->center());
    EXPECT_EQ(footer->arrowView()->bounds().size,
              Size(footer->arrowView()->image()->width(), footer->arrowView()->image()->height()));
    footer->stateLabel()->setHidden(true);
    footer->placeSubviews();
    EXPECT_EQ(footer->arrowView()->center(), Point(160, footer->height() / 2));
    EXPECT_EQ(footer->loadingView()->style(), ActivityIndicatorStyle::Gray);
}

// An advertisement row as the article lists build it.
class AdCell : public TableViewCell, public AdDataHolder {
  public:
    AdCell() : TableViewCell(TableViewCellStyle::Default, "ad") {}
    const Json& adData() const override { return data_; }
    // ID is a JSON number here, yet the request must carry it as the text "88".
    Json data_ = Json::parse(R"({"ID":88,"ProductName":"杀菌剂"})");
};

TEST_F(AppTest, DelAdViewLaysOutIconAndLabel) {
    auto panel = View::create<delAdView>(Rect(0, 0, 100, 30));
    panel->layoutIfNeeded();
    // The icon is centred in the height, (30 - 16) / 2 = 7, and ends at 12 + 16 = 28, which leaves
    // 5 points before the label at 33.
    EXPECT_EQ(panel->adImageView()->frame(), Rect(12, 7, 16, 16));
    EXPECT_EQ(panel->adLabel()->frame().origin, Point(33, 7));
    EXPECT_EQ(panel->adLabel()->frame().size, panel->adLabel()->sizeThatFits(Size()));
    EXPECT_EQ(panel->adLabel()->text(), "不感兴趣");
    EXPECT_EQ(panel->adImageView()->imageName(), "删除");
}

// The panel sits in the cell's content view and must report the cell itself. Among plain views the
// reported holder is the cell's grandparent, with the view between them passed over.
TEST_F(AppTest, DelAdViewTapPostsTheCellAndItsHolderAndAsksTheServerToDropTheAd) {
    server().setReply("ashx/ad/ad_Send.ashx", "remove", R"({"code":"200","message":"ok"})");
    RequestManager::shareWithMessagesManager()->setUid("key-7");
    auto holder = View::create<View>(Rect(0, 0, 320, 400));
    auto middle = View::create<View>(Rect(0, 0, 320, 400));
    auto cell = View::create<AdCell>();
    cell->setFrame(Rect(0, 0, 320, 80));
    holder->addSubview(middle);
    middle->addSubview(cell);
    auto panel = View::create<delAdView>(Rect(200, 10, 100, 30));
    cell->contentView()->addSubview(panel);

    // Declared before the observer's token because the block writes to it by reference, so it
    // outlives the token.
    std::vector<std::pair<std::shared_ptr<View>, std::shared_ptr<View>>> posted;
    auto token = NotificationCenter::defaultCenter().addObserver("deleCurrentRow", [&](const Notification& n) {
        posted.emplace_back(n.userInfo.at("CurrentCell").object<View>(), n.userInfo.at("baseClass").object<View>());
    });
    panel->deleteAd();
    // The hiding and the notification are checked before any waiting, so both must happen within
    // deleteAd itself, without depending on the server's answer.
    EXPECT_TRUE(panel->isHidden());
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].first, cell);
    EXPECT_EQ(posted[0].second, holder);
    ASSERT_TRUE(server().waitForRequests(1));
    auto sent = server().requestsTo("ashx/ad/ad_Send.ashx", "remove");
    ASSERT_EQ(sent.size(), 1u);
    // The uid set on the request manager travels as the key parameter.
    EXPECT_EQ(sent[0].query, (Parameters{{"action", "remove"}, {"ID", "88"}, {"key", "key-7"}}));

    // In a table the cell's holder is the table itself.
    auto table = View::create<TableView>(Rect(0, 0, 320, 400));
    auto tableCell = View::create<AdCell>();
    table->addSubview(tableCell);
    auto second = View::create<delAdView>(Rect(0, 0, 100, 30));
    tableCell->contentView()->addSubview(second);
    second->deleteAd();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[1].first, tableCell);
    EXPECT_EQ(posted[1].second, table);
}

TEST_F(AppTest, TitleViewPlacesBarTitleAndLine) {
    auto title = View::create<TitleView>(Rect(0, 0, 320, 40));
    title->setTitleName("登记证号");
    double before = TextMeasurer::shared().boundingSize("登记证号", Font::systemFont(16), 320 - 17).height;
    // The measured height is cut down to a whole number, not rounded. It is taken before layout,
    // at a width of 320 - 17 = 303.
    EXPECT_EQ(title->titleH(), static_cast<unsigned>(before));
    title->layoutIfNeeded();
    EXPECT_EQ(title->spaceLabel()->frame(), Rect(20, 10, 5, 20));
    EXPECT_EQ(title->spaceLine()->frame(), Rect(0, 39, 320, 1));
    EXPECT_EQ(title->titleLabel()->frame().origin.x, 28);
    // 25 is the right edge of the bar, 20 + 5, and 17 is the same margin as in the measurement,
    // giving 278.
    EXPECT_EQ(title->titleLabel()->frame().width(), 320 - 25 - 17);
    EXPECT_EQ(title->titleLabel()->centerY(), 20);
    EXPECT_EQ(title->titleLabel()->font().pointSize(), 15);
    EXPECT_EQ(title->titleLabel()->numberOfLines(), 0);
}

TEST_F(AppTest, TitleViewMeasuresWithinTheWidthLeftOfTheBarOnceLaidOut) {
    auto title = View::create<TitleView>(Rect(0, 0, 320, 40));
    std::string text;
    for (int i = 0; i < 18; ++i) text += "玉";  // 288 points: one line in 303, two in 278
    const Font font = Font::systemFont(16);
    // Before layout the bar takes nothing off the width. Afterwards its right edge at 25 is taken
    // off too, 25 + 17 = 42, and the 18 characters of 16 points no longer fit on one line.
    EXPECT_EQ(title->getViewHeightWithText(text), TextMeasurer::shared().boundingSize(text, font, 320 - 17).height);
    title->layoutIfNeeded();
    EXPECT_EQ(title->getViewHeightWithText(text), TextMeasurer::shared().boundingSize(text, font, 320 - 42).height);
    // Shows that the two widths really give different heights; with a shorter text both equalities
    // above could hold whichever width was used.
    EXPECT_GT(title->getViewHeightWithText(text), TextMeasurer::shared().boundingSize(text, font, 320 - 17).height);
}

}  // namespace
