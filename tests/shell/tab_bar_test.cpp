// The tab bar, its plus button and dot, the tabs' navigation and the two base screens, on the app as
// the application delegate launches it.

#include <gtest/gtest.h>

#include "articles/publish_view_controller.h"
#include "common/chird_view_controller.h"
#include "common/notification_names.h"
#include "common/root_view_controller.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/window.h"
#include "service/request_manager.h"
#include "shell/custom_tab_bar_controller.h"
#include "shell/my_navigation_controller.h"
#include "tests/shell/launch_fixture.h"

using namespace platform;
using platform::testing::Query;

namespace {

// Launches the app at a chosen screen size and checks the frames, titles, icons and navigation
// stacks that result. Most tests call launch first, then reach the bar and the tabs' navigation
// controllers through the helpers below, which cast what the running app holds to its concrete
// class. Taps, pans and posted notifications drive the app, and the run loop or the clock has to
// be moved on before the outcome is read. The test of the back button's layout builds a lone
// screen instead, without a launch.
class TabBarTest : public LaunchTest {
  protected:
    // The cast gives null when the tab bar is of another class, so the layout test asserts the
    // result before using it.
    std::shared_ptr<ZTTabBar> bar() { return std::dynamic_pointer_cast<ZTTabBar>(tabs()->tabBar()); }
    // An index past the last tab throws from at(), while a tab held by another class of controller
    // comes back as null.
    std::shared_ptr<MyNavigationController> tab(size_t index) {
        return std::dynamic_pointer_cast<MyNavigationController>(tabs()->viewControllers().at(index));
    }
    // A pushed screen of the home tab.
    std::shared_ptr<ChirdViewController> pushScreen(const std::string& title) {
        // The push is not animated, so draining the run loop is enough and no transition time has
        // to pass before the caller looks at the stack.
        auto screen = ViewControllerBase::create<ChirdViewController>();
        screen->setTitle(title);
        tab(0)->pushViewController(screen, false);
        ui().runUntilIdle();
        return screen;
    }
};

// The bar has five equal slots for four tab buttons. At a width of 320 a slot is 64 wide, so the
// buttons start at 0, 64, 192 and 256, the plus button is centred at (160, 25), and the dot starts
// at 2 * 64 - 27 = 101. The bar is 50 high there and its top edge is at 568 - 50 = 518. The 768
// row covers a width that matches none of the other three: it takes the bar height of 414 but the
// plus image of 320.
TEST_F(TabBarTest, BarHeightSlotsAndDotFollowTheScreenWidth) {
    const struct {
        double width, height;
        double barHeight;
        double dotOffset, dotY;
        const char* plusImage;
    } cases[] = {
        {320, 568, 50, -27, 6, "组-40"},
        {375, 667, 52, -29.5, 7, "publishIcon"},
        {414, 736, 55, -34, 8, "publishIcon"},
        {768, 1024, 55, -23, 8, "组-40"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        launch(Size(c.width, c.height));
        auto zt = bar();
        ASSERT_TRUE(zt);
        EXPECT_EQ(zt->frame(), Rect(0, c.height - c.barHeight, c.width, c.barHeight));

        const double slot = c.width / 5;
        const auto buttons = zt->buttons();
        ASSERT_EQ(buttons.size(), 4u);
        const int slots[] = {0, 1, 3, 4};  // the middle slot is the plus button's
        for (size_t i = 0; i < buttons.size(); ++i) {
            // A fifth of 414 is 82.8, which a double can't hold exactly, so the slot edges are
            // compared with a small tolerance.
            EXPECT_NEAR(buttons[i]->frame().minX(), slot * slots[i], 1e-9) << i;
            EXPECT_NEAR(buttons[i]->frame().width(), slot, 1e-9) << i;
        }
        EXPECT_EQ(zt->plusBtn()->center(), Point(c.width / 2, c.barHeight / 2));
        EXPECT_EQ(zt->plusBtn()->currentBackgroundImageName(), c.plusImage);
        EXPECT_EQ(zt->doteLabel()->frame(), Rect(2 * slot + c.dotOffset, c.dotY, 8, 8));
        EXPECT_TRUE(zt->doteLabel()->isHidden()) << "the dot starts hidden";

        // Each width needs a fresh launch, so the fixture is torn down and set up by hand. The
        // SetUp after the last width also leaves a fixture for the TearDown that gtest runs itself
        // when the test ends.
        TearDown();
        SetUp();
    }
}

TEST_F(TabBarTest, TabsCarryTheirTitlesIconsAndTitleStyles) {
    launch(Size(320, 568));
    // The items stand in tab order, and the lists compared below rely on it: index 0 is the first
    // tab on the left.
    const auto& items = tabs()->tabBar()->items();
    ASSERT_EQ(items.size(), 4u);
    std::vector<std::string> titles, images, selected;
    for (const auto& item : items) {
        titles.push_back(item->title());
        images.push_back(item->imageName());
        selected.push_back(item->selectedImageName());
        EXPECT_EQ(item->titleFont(false)->pointSize(), 9);
        EXPECT_EQ(item->titlePositionAdjustment(), Point(0, -4));
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"首页", "问专家", "消息", "圈子"}));
    EXPECT_EQ(images,
              (std::vector<std::string>{"首页图标-拷贝-2", "问专家图标", "消息图标-拷贝-4", "圈子图标"}));
    EXPECT_EQ(selected, (std::vector<std::string>{"首页图标-拷贝", "问专家图标-拷贝-2", "消息图标-拷贝-2",
                                                  "圈子图标-拷贝"}));
    // The flag picks between the two title styles of one item, so both values are read to show
    // that the colours differ.
    EXPECT_EQ(items[0]->titleColor(false), colorFromHex("#7a7e81"));
    EXPECT_EQ(items[0]->titleColor(true), colorFromHex("#46bc62"));
    // Only the root of each tab is looked at, by class name. The second tab's storyboard
    // identifier is checked as well.
    EXPECT_EQ(tab(1)->viewControllers()[0]->className(), "EmergencyVC");
    EXPECT_EQ(tab(1)->viewControllers()[0]->storyboardIdentifier(), "emergency");
    EXPECT_EQ(tab(2)->viewControllers()[0]->className(), "MessageVC");
    EXPECT_EQ(tab(3)->viewControllers()[0]->className(), "PersonalCenterVC");
}

TEST_F(TabBarTest, OnAWidthOutsideTheThreeStepsItemsHaveNoImagesAndElevenPointTitles) {
    launch(Size(768, 1024));
    for (const auto& item : tabs()->tabBar()->items()) {
        // An empty image name is the expected result here, in contrast to the 320 launch, where
        // each item has an icon, a 9 point title and an offset of -4.
        EXPECT_EQ(item->imageName(), "");
        EXPECT_EQ(item->titleFont(true)->pointSize(), 11);
        EXPECT_EQ(item->titlePositionAdjustment(), Point(0, -5));
    }
}

TEST_F(TabBarTest, OnlyTheMessagesIconIsRaisedOnA375WideScreen) {
    launch(Size(375, 667));
    const auto& items = tabs()->tabBar()->items();
    // The inset is negative, which moves the top edge of the image up by 0.3. The other three
    // items must stay at 0, so the inset can't be applied to the whole bar.
    EXPECT_EQ(items[2]->imageInsets().top, -0.3);
    for (size_t i : {0u, 1u, 3u}) EXPECT_EQ(items[i]->imageInsets().top, 0) << i;
}

TEST_F(TabBarTest, TheRootShowsTheBarItsNavigationControllerStartedWithoutAndTapsOnTabsSwitch) {
    launch();
    EXPECT_FALSE(tab(0)->isNavigationBarHidden()) << "the root view controller showed it";
    // The tap finds the tab by its title, so it goes through the same path as a touch, and the
    // text looked up afterwards shows that the tab's own content is on screen, not just that the
    // index moved.
    ui().tap(Query::text("消息"));
    EXPECT_EQ(tabs()->selectedIndex(), 2u);
    EXPECT_FALSE(tab(2)->isNavigationBarHidden());
    EXPECT_TRUE(ui().exists(Query::text("私信")));
}

TEST_F(TabBarTest, ThePlusButtonPresentsThePublishMenuInItsOwnNavigationController) {
    launch();
    ui().tap(Query::accessibilityId("plusBtn"));
    auto presented = std::dynamic_pointer_cast<MyNavigationController>(tabs()->presentedViewController());
    ASSERT_TRUE(presented);
    ASSERT_EQ(presented->viewControllers().size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<PublishViewController>(presented->viewControllers()[0]));
    // The bar is hidden but still carries its own tint, so the two are checked separately.
    EXPECT_TRUE(presented->isNavigationBarHidden());
    EXPECT_EQ(presented->navigationBar()->barTintColor(), colorFromHex("#212121"));

    // The presentation has to finish before the notification is posted, and the dismissal needs a
    // transition of its own before the presented controller is gone.
    ui().advance(ViewControllerBase::kTransitionDuration);
    NotificationCenter::defaultCenter().post(notification::kDismissPresentViewController);
    ui().advance(ViewControllerBase::kTransitionDuration);
    EXPECT_FALSE(tabs()->presentedViewController()) << "the menu dismisses itself";
}

TEST_F(TabBarTest, APlainTabBarDelegateDoesNotAnswerThePlusButton) {
    // Plain overrides nothing, so it answers with whatever the base delegate does. The click is
    // called directly on the bar, and the local pointer keeps the delegate alive until the test
    // ends.
    struct Plain : TabBarDelegate {};
    launch();
    auto plain = std::make_shared<Plain>();
    bar()->setDelegate(plain);
    bar()->plusBtnClick();
    EXPECT_FALSE(tabs()->presentedViewController());
}

TEST_F(TabBarTest, TheBackPanBeginsOnlyOnAPushedScreen) {
    launch();
    auto nav = tab(0);
    ASSERT_TRUE(nav->backPan());
    EXPECT_FALSE(nav->interactivePopGestureRecognizer()->isEnabled()) << "the edge swipe is off";

    // The pan runs 260 points to the right and starts 40 points in from the left edge, so it isn't
    // a swipe from the edge. The same two points are used on the root and on the pushed screen,
    // which leaves the depth of the stack as the only difference.
    const Point start(40, 300), end(300, 300);
    ui().pan(start, end);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_NE(nav->backPan()->state(), GestureState::Ended) << "no pan begins on the root";

    pushScreen("详情");
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    ui().pan(start, end);
    ui().advance(ViewControllerBase::kTransitionDuration);
    EXPECT_EQ(nav->viewControllers().size(), 1u) << "a pan anywhere on a pushed screen goes back";
}

TEST_F(TabBarTest, BackButtonPopsExactlyOneScreenAndAPushedScreenShowsTheBarAgain) {
    launch();
    auto nav = tab(0);
    pushScreen("第一页");
    // The bar is hidden on the first page so that the second push has something to undo.
    nav->setNavigationBarHidden(true);
    pushScreen("第二页");
    EXPECT_FALSE(nav->isNavigationBarHidden())
        << "a pushed screen shows the bar, whatever the one before did";

    ui().tap(Query::text("返回"));
    ui().advance(ViewControllerBase::kTransitionDuration);
    // Three screens were on the stack, so a pop of one leaves two. A return to the root would
    // leave one and fail here.
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(nav->topViewController()->title(), "第一页");
}

TEST_F(TabBarTest, TheBackButtonIsLaidOutByScreenWidth) {
    const struct {
        double width;
        Rect image, label;
        double fontSize;
    } cases[] = {
        {320, Rect(0, 3, 10, 16), Rect(6, 0, 40, 22), 13},
        {375, Rect(0, 2, 12, 18), Rect(8, 0, 40, 22), 14},
        {414, Rect(0, 2, 12, 18), Rect(10, 0, 40, 22), 15},
        {768, Rect(0, 3, 10, 16), Rect(6, 0, 40, 22), 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        // The width must be set before the view loads, because the button's layout depends on it.
        // A new screen is made for each row for the same reason.
        Screen::setSize(Size(c.width, 600));
        auto screen = ViewControllerBase::create<ChirdViewController>();
        screen->loadViewIfNeeded();
        EXPECT_EQ(screen->view()->backgroundColor(), std::optional<Color>(Color::white()));
        auto button = screen->navigationItem()->leftBarButtonItem()->customView();
        ASSERT_TRUE(button);
        EXPECT_EQ(button->frame(), Rect(0, 10, 60, 22));
        ASSERT_EQ(button->subviews().size(), 2u);
        // The arrow is expected to be the first subview and the title the second. Swapping them
        // makes both casts null.
        auto arrow = std::dynamic_pointer_cast<ImageView>(button->subviews()[0]);
        auto title = std::dynamic_pointer_cast<Label>(button->subviews()[1]);
        ASSERT_TRUE(arrow && title);
        EXPECT_EQ(arrow->frame(), c.image);
        EXPECT_EQ(arrow->imageName(), "backAim");
        EXPECT_EQ(title->frame(), c.label);
        EXPECT_EQ(title->text(), "返回");
        EXPECT_EQ(title->font().pointSize(), c.fontSize);
    }
}

}  // namespace

// A change of sign-in takes every tab but the one in front back to its root: what was pushed there
// was opened for the sign-in that ended. The tab in front keeps its screens.
TEST_F(TabBarTest, AChangeOfSignInTakesTheOtherTabsBackToTheirRoots) {
    launch();
    auto home = pushScreen("甲的页面");
    // Screens are pushed on the first, third and fourth tabs, and the fourth is left selected, so
    // one tab in front and two behind hold something to lose when the notification comes.
    tabs()->setSelectedIndex(2);
    auto chat = ViewControllerBase::create<ChirdViewController>();
    tab(2)->pushViewController(chat, false);
    tabs()->setSelectedIndex(3);
    auto wallet = ViewControllerBase::create<ChirdViewController>();
    tab(3)->pushViewController(wallet, false);
    ui().runUntilIdle();

    NotificationCenter::defaultCenter().post(RequestManager::kSignInDidChange);
    ui().runUntilIdle();

    EXPECT_EQ(tab(0)->viewControllers().size(), 1u);
    EXPECT_EQ(tab(2)->viewControllers().size(), 1u);
    ASSERT_EQ(tab(3)->viewControllers().size(), 2u);
    // The count alone would accept a replaced screen, so the top one is compared with the very
    // object that was pushed.
    EXPECT_EQ(tab(3)->viewControllers().back(), wallet);
}
