// The load-more footer, the "不感兴趣" panel, the title block, the alert whose buttons carry their own
// actions and the one-line alert.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "common/alert_view_with_block_or_sel.h"
#include "common/custom_back_normal_foot.h"
#include "common/del_ad_view.h"
#include "common/notification_names.h"
#include "common/some_essential_words_alert.h"
#include "common/title_view.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text/text_measurer.h"
#include "platform/ui/window.h"
#include "tests/app/app_fixture.h"

using namespace platform;

namespace {

// Exercises small controls that share little but the AppTest fixture, which supplies the clock,
// the main loop and the test server. The footer tests push it through its states and read the
// arrow, the spinner and the list's inset. The advertisement tests follow one deletion to both the
// notification and the server request. The alert tests attach delegates and targets that write
// into one shared list, so the order between a button's own action and the delegate's callbacks
// can be compared as a whole.
class FootTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        list = View::create<ScrollView>(Rect(0, 0, 320, 480));
        list->setContentSize({320, 1000});
        footer = View::create<CustomBackNormalFoot>();
        footer->setRefreshingBlock([this] { ++loads; });
        // The footer is attached before the layout pass, so it has its place in the list when a
        // test changes its state.
        setRefreshFooter(*list, footer);
        list->layoutIfNeeded();
    }
    // A half turn may read as π or −π, so the tests that expect one compare the absolute value.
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
    // While it loads, the footer's own room goes on top of the list's 67 points, so it stays in view.
    EXPECT_EQ(list->contentInset(), EdgeInsets(0, 0, 67 + RefreshFooter::kHeight, 0));

    // Inset, state and arrow angle change within this call. Swapping the spinner for the arrow
    // waits until the fade is over, although the alpha reads 0 at once.
    footer->endRefreshing();
    EXPECT_EQ(list->contentInset(), EdgeInsets(0, 0, 67, 0));
    EXPECT_EQ(footer->state(), RefreshState::Idle);
    EXPECT_NEAR(std::fabs(arrowAngle()), M_PI, 1e-5);  // turned at once
    EXPECT_EQ(footer->loadingView()->alpha(), 0);
    // 0.39 and then 0.01 close in on the 0.4 seconds: the spinner still turns just before the end
    // and has stopped at it.
    advance(0.39);
    EXPECT_TRUE(footer->loadingView()->isAnimating());
    EXPECT_TRUE(footer->arrowView()->isHidden());
    advance(0.01);
    // The alpha goes back to 1 once the spinner has stopped; left at 0, the spinner would stay
    // unseen in the next load.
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
    // Going from Pulling to Idle ends no load, so the 67 points at the bottom are not added.
    EXPECT_EQ(list->contentInset(), EdgeInsets());
}

TEST_F(FootTest, SettingTheSameStateAgainChangesNothing) {
    footer->setState(RefreshState::NoMoreData);
    EXPECT_TRUE(footer->arrowView()->isHidden());
    EXPECT_EQ(list->contentInset(), EdgeInsets(0, 0, 67, 0));
    // The inset and the arrow are set to values that NoMoreData does not give. Applying the state
    // a second time would hide the arrow and put 67 back, so both would show it.
    list->setContentInset(EdgeInsets(5, 0, 9, 0));
    footer->arrowView()->setHidden(false);
    footer->setState(RefreshState::NoMoreData);
    EXPECT_FALSE(footer->arrowView()->isHidden());
    EXPECT_EQ(list->contentInset(), EdgeInsets(5, 0, 9, 0));
}

TEST_F(FootTest, ArrowAndSpinnerSitHundredPointsLeftOfCentreBesideTheText) {
    footer->setTitle("上拉显示下20条", RefreshState::Idle);
    footer->placeSubviews();
    // The list is 320 wide, so its centre is 160 and the arrow sits at 60.
    EXPECT_EQ(footer->arrowView()->center(), Point(160 - 100, footer->height() / 2));
    EXPECT_EQ(footer->loadingView()->center(), footer->arrowView()->center());
    EXPECT_EQ(footer->arrowView()->bounds().size,
              Size(footer->arrowView()->image()->width(), footer->arrowView()->image()->height()));
    // With the text hidden there is nothing to sit beside, so the 100-point shift falls away and
    // the arrow moves to the centre, 160. placeSubviews is called again to apply it.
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
    // The panel reads the advertisement through adData(), so this ID is the 88 expected in the
    // request's query.
    Json data_ = Json::parse(R"({"ID":88,"ProductName":"杀菌剂"})");
};

TEST_F(AppTest, DelAdViewLaysOutIconAndLabel) {
    auto panel = View::create<delAdView>(Rect(0, 0, 100, 30));
    panel->layoutIfNeeded();
    // The icon is centred in the 30-point height, (30 − 16) / 2 = 7. It ends at 12 + 16 = 28,
    // which leaves 5 before the label at 33.
    EXPECT_EQ(panel->adImageView()->frame(), Rect(12, 7, 16, 16));
    EXPECT_EQ(panel->adLabel()->frame().origin, Point(33, 7));
    EXPECT_EQ(panel->adLabel()->frame().size, panel->adLabel()->sizeThatFits(Size()));
    EXPECT_EQ(panel->adLabel()->text(), "不感兴趣");
    EXPECT_EQ(panel->adImageView()->imageName(), "删除");
}

TEST_F(AppTest, DelAdViewTapPostsTheCellAndItsHolderAndAsksTheServerToDropTheAd) {
    // The reply is set up before deleteAd sends its request, so the server has an answer ready.
    server().setReply("ashx/ad/ad_Send.ashx", "remove", R"({"code":"200","message":"ok"})");
    // This value comes back as the "key" parameter of the request.
    RequestManager::shareWithMessagesManager()->setUid("key-7");
    // The cell sits two levels below holder, and holder, not middle, is expected as "baseClass" in
    // the note.
    auto holder = View::create<View>(Rect(0, 0, 320, 400));
    auto middle = View::create<View>(Rect(0, 0, 320, 400));
    auto cell = View::create<AdCell>();
    cell->setFrame(Rect(0, 0, 320, 80));
    holder->addSubview(middle);
    middle->addSubview(cell);
    auto panel = View::create<delAdView>(Rect(200, 10, 100, 30));
    cell->contentView()->addSubview(panel);

    std::vector<std::pair<std::shared_ptr<View>, std::shared_ptr<View>>> posted;
    // The token keeps the observer registered for both deletions. It is declared after posted, so
    // it is destroyed first and the lambda never outlives the list it writes to.
    auto token = NotificationCenter::defaultCenter().addObserver(
        notification::kDeleCurrentRow, [&](const Notification& n) {
            posted.emplace_back(n.userInfo.at("CurrentCell").object<View>(),
                                n.userInfo.at("baseClass").object<View>());
        });
    panel->deleteAd();
    EXPECT_TRUE(panel->isHidden());
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].first, cell);
    EXPECT_EQ(posted[0].second, holder);
    // The request is waited for before it is read. The hidden panel and the note were checked
    // above without waiting, as they do not depend on the server.
    ASSERT_TRUE(server().waitForRequests(1));
    auto sent = server().requestsTo("ashx/ad/ad_Send.ashx", "remove");
    ASSERT_EQ(sent.size(), 1u);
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
    // Before layout the text is measured in 320 − 17 = 303 points, at size 16.
    double before = TextMeasurer::shared().boundingSize("登记证号", Font::systemFont(16), 320 - 17).height;
    // titleH is a whole number: the fraction of the measured height is cut off, not rounded.
    EXPECT_EQ(title->titleH(), static_cast<unsigned>(before));
    title->layoutIfNeeded();
    // The bar covers x 20 to 25 and is centred in the 40-point height. The label starts 3 points
    // after it and is 320 − 25 − 17 = 278 wide, so it ends at 306.
    EXPECT_EQ(title->spaceLabel()->frame(), Rect(20, 10, 5, 20));
    EXPECT_EQ(title->spaceLine()->frame(), Rect(0, 39, 320, 1));
    EXPECT_EQ(title->titleLabel()->frame().origin.x, 28);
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
    // The bar has no frame yet, so only the 17 points are taken off the width.
    EXPECT_EQ(title->getViewHeightWithText(text),
              TextMeasurer::shared().boundingSize(text, font, 320 - 17).height);
    // Layout gives the bar its right edge at 25, and from now on 25 + 17 = 42 points are taken
    // off. The same call with the same text therefore returns a greater height than before.
    title->layoutIfNeeded();
    EXPECT_EQ(title->getViewHeightWithText(text),
              TextMeasurer::shared().boundingSize(text, font, 320 - 42).height);
    EXPECT_GT(title->getViewHeightWithText(text),
              TextMeasurer::shared().boundingSize(text, font, 320 - 17).height);
}

// Records what the alert passes on, in order.
struct OutsideDelegate : AlertViewDelegate {
    // Points to the fixture's list and does not own it; the list has to outlive the delegate.
    std::vector<std::string>* calls;
    bool enableFirstOther = true;
    explicit OutsideDelegate(std::vector<std::string>* c) : calls(c) {}
    void alertViewClickedButtonAtIndex(AlertView&, long i) override {
        calls->push_back("clicked" + std::to_string(i));
    }
    void alertViewCancel(AlertView&) override { calls->push_back("cancel"); }
    void willPresentAlertView(AlertView&) override { calls->push_back("willPresent"); }
    void didPresentAlertView(AlertView&) override { calls->push_back("didPresent"); }
    void alertViewWillDismiss(AlertView&, long i) override {
        calls->push_back("willDismiss" + std::to_string(i));
    }
    void alertViewDidDismiss(AlertView&, long i) override {
        calls->push_back("didDismiss" + std::to_string(i));
    }
    bool alertViewShouldEnableFirstOtherButton(AlertView&) override { return enableFirstOther; }
};
// Adds no code of its own: the extra base is what tells the alert to pass a system cancel on to
// this delegate instead of dismissing itself.
struct CancelTakingDelegate : OutsideDelegate, AlertViewCancelHandling {
    using OutsideDelegate::OutsideDelegate;
};

// A target for both kinds of action, one without an argument and one that receives the object
// stored with its button. take reads through that object, so it must not be null.
struct Counter {
    std::vector<std::string>* calls;
    void bump() { calls->push_back("target"); }
    void take(const std::shared_ptr<std::string>& object) { calls->push_back("target:" + *object); }
};

class AlertWithBlocksTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // show() is given no window and puts the alert in the key window, so one has to exist
        // before any alert is shown.
        window = View::create<Window>();
        window->makeKeyAndVisible();
    }
    std::shared_ptr<Window> window;
    std::vector<std::string> calls;
};

TEST_F(AlertWithBlocksTest, CancelButtonAfterTwoOthersIsIndexTwoAndRunsItsBlockBeforeTellingTheDelegate) {
    auto outside = std::make_shared<OutsideDelegate>(&calls);
    auto alert =
        AlertViewWithBlockOrSEL::initWithTitle_message_delegate("提示", "确定删除这条回答吗？", outside);
    // The alert listens to itself, which lets it run a button's block first and then pass the call
    // to the outside delegate, kept apart in alertViewDelegate.
    EXPECT_EQ(alert->delegate().lock().get(), static_cast<AlertViewDelegate*>(alert.get()))
        << "its own delegate";
    EXPECT_EQ(alert->alertViewDelegate().lock(), outside);
    alert->addOtherButtonWithTitle_onTapped("删除", [&] { calls.push_back("block0"); });
    alert->addOtherButtonWithTitle("稍后");
    // Indexes follow the order of adding and the cancel button gets no reserved place: two buttons
    // came before it, so it is 2.
    alert->setCancelButtonWithTitle_onTapped("取消", [&] { calls.push_back("block2"); });
    EXPECT_EQ(alert->cancelButtonIndex(), 2);
    ASSERT_EQ(alert->alertViewButtons().size(), 3u);
    EXPECT_EQ(alert->buttonTitleAtIndex(2), "取消");

    alert->show();
    EXPECT_EQ(alert->superview(), window);
    // Pressing the cancel button counts as a click, so the list has "clicked2" and no "cancel".
    EXPECT_TRUE(alert->pressButtonWithTitle("取消"));
    EXPECT_EQ(calls, (std::vector<std::string>{"willPresent", "didPresent", "block2", "clicked2",
                                               "willDismiss2", "didDismiss2"}));
    EXPECT_EQ(alert->superview(), nullptr);
}

TEST_F(AlertWithBlocksTest, TargetsAndObjectsAreHeldUntilPressedAndForeignButtonsRunNothing) {
    auto alert = AlertViewWithBlockOrSEL::initWithTitle_message("提示", std::nullopt);
    std::weak_ptr<Counter> weakTarget;
    {
        // The inner scope drops the test's own reference, so from then on only the alert can keep
        // the target alive.
        auto target = std::make_shared<Counter>(Counter{&calls});
        weakTarget = target;
        alert->addOtherButtonWithTitle_target_action("一", target, &Counter::bump);
        alert->setCancelButtonWithTitle_target_action_withObject("二", target, &Counter::take,
                                                                 std::make_shared<std::string>("玉米"));
    }
    EXPECT_FALSE(weakTarget.expired()) << "the alert holds its targets";
    // It still takes the next index, 2, and its press reaches the delegate as "clicked2" with no
    // action before it.
    long foreign = alert->addButtonWithTitle("三");  // no button object behind it
    auto outside = std::make_shared<OutsideDelegate>(&calls);
    // This sets the outside delegate only: the targets still run afterwards, so the alert goes on
    // hearing its own presses.
    alert->setDelegate(outside);

    // Each press dismisses the alert, so it is shown again for the next one.
    for (long index : {0L, 1L, foreign}) {
        alert->show();
        alert->pressButtonAtIndex(index);
    }
    std::vector<std::string> pressed;
    // The present and dismiss calls are left out, so the list shows just each action followed by
    // its click.
    for (const auto& c : calls)
        if (c.rfind("target", 0) == 0 || c.rfind("clicked", 0) == 0) pressed.push_back(c);
    EXPECT_EQ(pressed,
              (std::vector<std::string>{"target", "clicked0", "target:玉米", "clicked1", "clicked2"}));
    EXPECT_EQ(alert->cancelButtonIndex(), 1);

    alert.reset();
    EXPECT_TRUE(weakTarget.expired()) << "and lets them go with itself";
}

TEST_F(AlertWithBlocksTest, SystemCancelDismissesWithTheCancelButtonUnlessTheDelegateTakesIt) {
    auto plain = std::make_shared<OutsideDelegate>(&calls);
    auto alert = AlertViewWithBlockOrSEL::initWithTitle_message_delegate("提示", "内容", plain);
    alert->addOtherButtonWithTitle("好");
    alert->setCancelButtonWithTitle("取消");
    alert->show();
    calls.clear();
    // Calls the alert's own delegate method directly, in place of a cancel coming from the system.
    alert->alertViewCancel(*alert);
    // The alert closes with the cancel button's index, 1, but this is no press, so there is no
    // "clicked1".
    EXPECT_EQ(calls, (std::vector<std::string>{"willDismiss1", "didDismiss1"}));
    EXPECT_FALSE(alert->isVisible());

    auto taking = std::make_shared<CancelTakingDelegate>(&calls);
    auto second = AlertViewWithBlockOrSEL::initWithTitle_message_delegate("提示", "内容", taking);
    second->setCancelButtonWithTitle("取消");
    second->show();
    // Forgets the calls made by show(), so only those caused by the cancel are compared.
    calls.clear();
    second->alertViewCancel(*second);
    EXPECT_EQ(calls, std::vector<std::string>{"cancel"});
    // A delegate that takes the cancel also takes over the closing: the alert stays up until
    // someone dismisses it.
    EXPECT_TRUE(second->isVisible());

    auto noCancel = AlertViewWithBlockOrSEL::initWithTitle_message("提示", "内容");
    noCancel->addOtherButtonWithTitle("好");
    noCancel->show();
    noCancel->alertViewCancel(*noCancel);
    EXPECT_TRUE(noCancel->isVisible()) << "nothing to dismiss with";
}

TEST_F(AlertWithBlocksTest, FirstOtherButtonFollowsTheDelegateOrIsEnabled) {
    // A std::function and not a plain auto lambda, because the search calls itself for the
    // subviews and needs a name to do so.
    std::function<Button*(View&, const std::string&)> find = [&](View& v,
                                                                 const std::string& title) -> Button* {
        // Matches on the title of the normal state, depth first, and gives null when no button has
        // it.
        if (auto* b = dynamic_cast<Button*>(&v); b && b->titleForState(ControlStateNormal) == title) return b;
        for (const auto& sub : v.subviews())
            if (auto* b = find(*sub, title)) return b;
        return nullptr;
    };
    auto buttonEnabled = [&](AlertView& alert, const std::string& title) {
        Button* b = find(alert, title);
        EXPECT_TRUE(b) << "no button " << title;
        // A failed EXPECT_TRUE does not stop the lambda, so the null check has to be repeated
        // before the button is used.
        return b && b->isEnabled();
    };
    auto outside = std::make_shared<OutsideDelegate>(&calls);
    outside->enableFirstOther = false;
    auto alert = AlertViewWithBlockOrSEL::initWithTitle_message_delegate("提示", "内容", outside);
    alert->setCancelButtonWithTitle("取消");
    // The cancel button was added first, so this one has index 1; it is still the first of the
    // other buttons and the one the delegate is asked about.
    alert->addOtherButtonWithTitle("提交");
    alert->show();
    EXPECT_FALSE(buttonEnabled(*alert, "提交"));
    EXPECT_FALSE(alert->alertViewShouldEnableFirstOtherButton(*alert));

    auto alone = AlertViewWithBlockOrSEL::initWithTitle_message("提示", "内容");
    // With no outside delegate to ask, the answer is yes.
    EXPECT_TRUE(alone->alertViewShouldEnableFirstOtherButton(*alone));
}

TEST_F(AppTest, OneLineAlertOffersTheTextAndCancelAndOnlyCloses) {
    auto screen = ViewControllerBase::create();
    auto window = std::make_shared<Window>(Rect{0, 0, 375, 667});
    // The screen is placed in a visible window first, so that it can present the alert.
    window->setRootViewController(screen);
    window->makeKeyAndVisible();

    SomeEssentialWordsAlert::initOneAlertWithViewController_ActionTittle(screen, "所选问题已删除！");
    auto alert = std::dynamic_pointer_cast<AlertController>(screen->presentedViewController());
    ASSERT_TRUE(alert);
    // The text goes into the first action's title, so the alert has neither title nor message.
    EXPECT_FALSE(alert->title());
    EXPECT_FALSE(alert->message());
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->actions()[0]->title(), "所选问题已删除！");
    EXPECT_EQ(alert->actions()[0]->style(), AlertActionStyle::Destructive);
    EXPECT_EQ(alert->actions()[1]->title(), "取消");
    EXPECT_EQ(alert->actions()[1]->style(), AlertActionStyle::Cancel);

    alert->actionWithTitle("所选问题已删除！")->press();
    // Gives the dismissal time to finish before the screen is asked what it presents.
    advance(1);
    EXPECT_FALSE(screen->presentedViewController());
}

}  // namespace
