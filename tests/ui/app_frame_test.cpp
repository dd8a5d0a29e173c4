/*
 * Checks the frame an app stands on: label measuring and drawing, scenes and nibs made by name,
 * application events, the pop gesture, a replaced tab bar and the edit menu. Tests of controllers
 * put them in a window with showWindow, send touches or application calls, then read back the
 * controllers' state or what a small delegate noted. The application, the scene registry and the
 * menu are shared by the whole process, so what one test leaves there the next one meets; the
 * fixture clears the registry and the menu after each test.
 */
#include <gtest/gtest.h>

#include "platform/foundation/notification_center.h"
#include "platform/ui/application.h"
#include "platform/ui/label.h"
#include "platform/ui/menu_controller.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/tab_bar_controller.h"
#include "tests/ui/ui_fixture.h"

using namespace platform;

namespace {

class AppFrameTest : public uitest::UiTest {
  protected:
    // Registered scene makers and menu items can hold references to a test's locals, such as the
    // counter made in the storyboard test, so they are dropped before another test could run them.
    // The base tear-down comes last.
    void TearDown() override {
        Storyboard::removeAll();
        MenuController::shared().reset();
        UiTest::TearDown();
    }
};

TEST_F(AppFrameTest, LabelMeasuresThroughTheTextEngine) {
    // Fixed metric: 10-point Chinese characters are 10 wide, lines 12 high.
    auto label = View::create<Label>();
    label->setFont(Font::systemFont(10));
    label->setText("找专家问病害要配方");  // nine characters
    // Nine characters of 10 make 90, wider than the 40 offered. The height of 0 sets no limit, as
    // the taller results below show.
    EXPECT_EQ(label->sizeThatFits(Size(40, 0)), Size(90, 12)) << "one line by default: no wrap";
    label->setNumberOfLines(0);
    // No line limit: 40 holds four characters, so nine wrap as 4 + 4 + 1, three lines of 12 = 36.
    // A limit of two lines gives 24.
    EXPECT_EQ(label->sizeThatFits(Size(40, 0)), Size(40, 36));
    label->setNumberOfLines(2);
    EXPECT_EQ(label->sizeThatFits(Size(40, 0)), Size(40, 24));
    label->setNumberOfLines(0);
    label->setFrame(Rect(0, 0, 40, 36));
    // y 15 falls in the second line (12 to 24) and x 25 in its third character (20 to 30): 4 + 2 =
    // index 6. A y of 40 lies below the last line, which ends at 36, and gives no index.
    EXPECT_EQ(label->characterIndexAtPoint(Point(25, 15)), 6u) << "second line, third character";
    EXPECT_EQ(label->characterIndexAtPoint(Point(25, 40)), std::nullopt);
}

TEST_F(AppFrameTest, LabelDrawsOnlyTheLinesItsHeightHolds) {
    // Three lines of 40 points' width, 12 high each; the frame decides how many are drawn.
    struct Case {
        double height;
        size_t lines;
        // Whole lines count: 30 / 12 = 2.5 draws two, 20 draws one. A height of 5 holds no full
        // line, yet one is still drawn. Whenever lines are left out the layout says truncated.
        bool truncated;
    } cases[] = {{36, 3, false}, {30, 2, true}, {24, 2, true}, {20, 1, true}, {5, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        auto label = View::create<Label>(Rect(0, 0, 40, c.height));
        label->setFont(Font::systemFont(10));
        label->setText("找专家问病害要配方");
        label->setNumberOfLines(3);
        const TextLayout layout = label->textLayout();
        EXPECT_EQ(layout.lines.size(), c.lines);
        EXPECT_EQ(layout.truncated, c.truncated);
        EXPECT_EQ(label->sizeThatFits(Size(40, 0)), Size(40, 36)) << "the natural size ignores the frame";
    }
}

TEST_F(AppFrameTest, OneLineLabelThatAdjustsItsFontSizeShowsItsWholeTextInItsWidth) {
    struct Case {
        double width;
        double minimumScale;
        // The scale is width over natural width, 60 / 90 = 0.67, but not below the minimum: 30 /
        // 90 = 0.33 is raised to 0.5, where the text is 45 wide and still too long for 30. A
        // minimum of 0 leaves the shrinking free.
        double scale;  // of the 10-point font, as drawn
        bool truncated;
    } cases[] = {
        {90, 0, 1, false},  // fits as it is
        {60, 0, 60.0 / 90, false},
        {60, 0.5, 60.0 / 90, false},
        {30, 0.5, 0.5, true},  // no smaller than the minimum: cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        auto label = View::create<Label>(Rect(0, 0, c.width, 12));
        label->setFont(Font::systemFont(10));
        label->setText("找专家问病害要配方");  // 90 wide in its own font
        label->setAdjustsFontSizeToFitWidth(true);
        label->setMinimumScaleFactor(c.minimumScale);
        EXPECT_NEAR(label->fontScale(), c.scale, 0.01);
        EXPECT_EQ(label->textLayout().truncated, c.truncated);
        EXPECT_EQ(label->sizeThatFits(Size()), Size(90, 12)) << "asks for its own font's size";
    }
    auto fixed = View::create<Label>(Rect(0, 0, 60, 12));
    fixed->setFont(Font::systemFont(10));
    fixed->setText("找专家问病害要配方");
    EXPECT_EQ(fixed->fontScale(), 1) << "a label that does not adjust keeps its font";
    EXPECT_TRUE(fixed->textLayout().truncated);
}

TEST_F(AppFrameTest, StoryboardMakesScenesByIdentifierAndReportsUnknownOnes) {
    int made = 0;
    Storyboard::registerScene("Emergency", "emergency", [&] {
        ++made;
        return ViewControllerBase::create();
    });
    Storyboard::registerScene("Emergency", "answers", [] { return ViewControllerBase::create(); });
    auto sb = Storyboard::named("Emergency");
    ASSERT_TRUE(sb);
    auto a = sb->instantiateViewControllerWithIdentifier("emergency");
    auto b = sb->instantiateViewControllerWithIdentifier("emergency");
    EXPECT_NE(a, b) << "each call makes a new controller";
    EXPECT_EQ(made, 2);
    EXPECT_EQ(a->storyboardIdentifier(), "emergency");
    EXPECT_EQ(sb->instantiateViewControllerWithIdentifier("nope"), nullptr);
    // The initial scene is "emergency", the first of the two registered, though "answers" sorts
    // before it.
    EXPECT_EQ(sb->instantiateInitialViewController()->storyboardIdentifier(), "emergency");
    // Nothing was registered under "Main", so there is no storyboard object at all, unlike a known
    // storyboard asked for an unknown scene, which is there but returns null.
    EXPECT_EQ(Storyboard::named("Main"), nullptr);
    Nib::registerView("VKnoteMessageViewCell", [] { return View::create(Rect(0, 0, 320, 70)); });
    EXPECT_EQ(Nib::instantiate("VKnoteMessageViewCell")->height(), 70);
    EXPECT_EQ(Nib::instantiate("VKNoteMessageViewCell"), nullptr) << "names are exact";
}

// Writes all callbacks into one list, so that a single comparison checks their order across kinds
// as well as their number. The two that return true give the answer the test expects back from
// launch and handleOpenURL.
struct LifecycleLog : ApplicationDelegate {
    std::vector<std::string> calls;
    bool didFinishLaunching(Application&, const LaunchOptions&) override {
        calls.push_back("launch");
        return true;
    }
    void applicationDidBecomeActive(Application&) override { calls.push_back("active"); }
    void applicationWillResignActive(Application&) override { calls.push_back("resign"); }
    void applicationDidEnterBackground(Application&) override { calls.push_back("background"); }
    void applicationWillEnterForeground(Application&) override { calls.push_back("foreground"); }
    void applicationWillTerminate(Application&) override { calls.push_back("terminate"); }
    bool openURL(Application&, const std::string& url, const LaunchOptions&) override {
        calls.push_back("open " + url);
        return true;
    }
};

TEST_F(AppFrameTest, ApplicationLifecycleReachesTheDelegateInOrder) {
    auto& app = Application::shared();
    auto d = std::make_shared<LifecycleLog>();
    EXPECT_TRUE(app.launch(d));
    // Going to the background logs "resign" then "background"; the repeated call adds nothing.
    // Coming back logs "foreground" then "active".
    app.enterBackground();
    app.enterBackground();  // already there
    app.enterForeground();
    EXPECT_TRUE(app.handleOpenURL("wx123://pay/?returnKey=&ret=0"));
    app.terminate();
    EXPECT_EQ(d->calls,
              (std::vector<std::string>{"launch", "active", "resign", "background", "foreground", "active",
                                        "open wx123://pay/?returnKey=&ret=0", "terminate"}));
}

TEST_F(AppFrameTest, OpenURLIsRecordedAndAnsweredByItsSchemesHandler) {
    auto& app = Application::shared();
    std::vector<std::string> handled;
    app.setURLSchemeHandler("weixin", [&](const std::string& url) {
        handled.push_back(url);
        return true;
    });
    // Three outcomes: a scheme with a handler gives the handler's answer, https succeeds without
    // one, and itms-apps without one is refused. The refused address is still recorded, hence
    // three opened.
    EXPECT_TRUE(app.openURL("weixin://app/wx123/pay/"));
    EXPECT_TRUE(app.openURL("https://example.com/page"));
    EXPECT_FALSE(app.openURL("itms-apps://itunes.apple.com/app/id1"));
    EXPECT_EQ(handled, std::vector<std::string>{"weixin://app/wx123/pay/"});
    EXPECT_EQ(app.openedURLs().size(), 3u);
    // The handler was set for "weixin", so schemes match whatever their case.
    EXPECT_TRUE(app.canOpenURL("WEIXIN://x"));
    // A negative badge number is stored as 0.
    app.setApplicationIconBadgeNumber(-3);
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
}

TEST_F(AppFrameTest, MemoryWarningReachesEveryControllerOnScreen) {
    struct Counting : ViewControllerBase {
        int warnings = 0;
        void didReceiveMemoryWarning() override { ++warnings; }
    };
    auto a = ViewControllerBase::create<Counting>(), b = ViewControllerBase::create<Counting>();
    auto nav = ViewControllerBase::create<NavigationController>(a);
    auto window = showWindow(nav);
    // b now covers a, and a must still get the warning, once. The notification is posted once for
    // the application, not once per controller.
    nav->pushViewController(b, false);
    int posted = 0;
    auto token = NotificationCenter::defaultCenter().addObserver(Application::kMemoryWarningNotification,
                                                                 [&](const Notification&) { ++posted; });
    Application::shared().receiveMemoryWarning();
    EXPECT_EQ(a->warnings, 1);
    EXPECT_EQ(b->warnings, 1);
    EXPECT_EQ(posted, 1);
}

// Lets the pop begin unless the stack holds just its root. The controller is held weakly; once it
// is gone the answer is no.
struct StackRule : GestureRecognizerDelegate {
    std::weak_ptr<NavigationController> nav;
    int asked = 0;
    bool gestureRecognizerShouldBegin(GestureRecognizer&) override {
        ++asked;
        auto n = nav.lock();
        return n && n->viewControllers().size() != 1;
    }
};

TEST_F(AppFrameTest, FullScreenPanPopsWhenTheAppsDelegateAgrees) {
    auto a = ViewControllerBase::create();
    auto nav = ViewControllerBase::create<NavigationController>(a);
    auto window = showWindow(nav);
    auto rule = std::make_shared<StackRule>();
    rule->nav = nav;
    nav->interactivePopGestureRecognizer()->setDelegate(rule);
    // Drags from x 100 by dx in two equal moves and lifts the finger there, which is when the
    // stack is checked.
    auto swipe = [&](double dx) {
        window->touchDown(Point(100, 300));
        window->touchMove(Point(100 + dx / 2, 300));
        window->touchMove(Point(100 + dx, 300));
        window->touchUp(Point(100 + dx, 300));
    };
    swipe(200);
    EXPECT_EQ(rule->asked, 1) << "asked on the root, which says no";
    nav->pushViewController(ViewControllerBase::create(), false);
    // Two controllers are on the stack, so the delegate agrees; the drag itself has to be long
    // enough. 60 leaves the stack alone, 200 pops it.
    swipe(60);  // too short
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    swipe(200);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

// An app's own bar: spreads four buttons over slots 0, 1, 3, 4 and puts its own button in the middle.
class FiveSlotBar : public TabBar {
  public:
    std::shared_ptr<Button> plus = std::make_shared<Button>(Rect(0, 0, 40, 40));
    void layoutSubviews() override {
        // The base lays out first, so the frames set below replace its own.
        TabBar::layoutSubviews();
        // Layout runs again and again; the button is added just when it is not yet in this bar.
        if (plus->superview().get() != this) addSubview(plus);
        plus->setCenter(Point(width() / 2, height() / 2));
        double slot = width() / 5;
        int index = 0;
        for (auto& sub : subviews()) {
            // The middle button is a subview too but no TabBarButton, so it takes no slot and
            // keeps its centre.
            if (!std::dynamic_pointer_cast<TabBarButton>(sub)) continue;
            // Skips the middle slot: four buttons get the indexes 0, 1, 3, 4.
            if (index == 2) ++index;
            sub->setFrame(Rect(slot * index, 0, slot, height()));
            ++index;
        }
    }
};

struct RefuseTab : TabBarControllerDelegate {
    bool tabBarControllerShouldSelect(TabBarController& tabs, ViewControllerBase& vc) override {
        // Compares addresses: the refused controller is the last tab's own object, here the
        // navigation controller and not the one inside it.
        return &vc != tabs.viewControllers().back().get();
    }
};

TEST_F(AppFrameTest, ReplacedTabBarLaysOutItsSlotsAndTapsSelectTabs) {
    Screen::setSize({320, 568});
    auto tabs = ViewControllerBase::create<TabBarController>();
    for (auto t : {"首页", "问专家", "消息", "圈子"}) {
        auto vc = ViewControllerBase::create();
        // The title goes on the inner controller, and the tab button shows it through the
        // navigation controller around it, as the described button below proves.
        vc->setTitle(std::string(t));
        tabs->addChildViewController(ViewControllerBase::create<NavigationController>(vc));
    }
    auto bar = std::make_shared<FiveSlotBar>();
    bar->setFrame(Rect(0, 0, 320, 50));
    tabs->setTabBar(bar);
    auto refuse = std::make_shared<RefuseTab>();
    tabs->setDelegate(refuse);
    auto window = showWindow(tabs);
    // The controller places the bar at the bottom, whatever y it was given: 568 - 50 = 518.
    EXPECT_EQ(bar->frame(), Rect(0, 518, 320, 50));
    auto buttons = bar->buttons();
    ASSERT_EQ(buttons.size(), 4u);
    std::vector<double> xs;
    for (auto& b : buttons) xs.push_back(b->x());
    // A slot is 320 / 5 = 64 wide, so the buttons start at 0, 64, 3 * 64 = 192 and 256; 128 is
    // left to the middle button.
    EXPECT_EQ(xs, (std::vector<double>{0, 64, 192, 256}));
    EXPECT_EQ(bar->plus->center(), Point(160, 25));
    bar->items()[2]->setBadgeValue("5");
    EXPECT_EQ(buttons[2]->describe(), "\"消息\" badge=5");
    // tap takes window coordinates, so the button's bounds are converted first; a null target
    // stands for the window.
    window->tap(buttons[1]->convertRectTo(buttons[1]->bounds(), nullptr).center());
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    EXPECT_TRUE(buttons[1]->isSelected());
    advance(1);
    window->tap(buttons[3]->convertRectTo(buttons[3]->bounds(), nullptr).center());
    EXPECT_EQ(tabs->selectedIndex(), 1u) << "the delegate refused the last tab";
}

TEST_F(AppFrameTest, EditMenuRunsTheItemAndHides) {
    auto label = View::create<Label>(Rect(10, 10, 100, 20));
    auto& menu = MenuController::shared();
    std::string copied;
    menu.setMenuItems({{"复制", [&] { Pasteboard::general().setString("答案内容"); }}, {"收藏", [] {}}});
    menu.setTargetRect(label->bounds(), label);
    EXPECT_FALSE(menu.performItem("复制")) << "a hidden menu has nothing to tap";
    menu.setMenuVisible(true);
    // The target was given in the label's own coordinates, (0, 0, 100, 20); the label's origin
    // moves it to (10, 10).
    EXPECT_EQ(menu.targetRectInWindow(), Rect(10, 10, 100, 20));
    EXPECT_TRUE(menu.performItem("复制"));
    EXPECT_FALSE(menu.isMenuVisible());
    EXPECT_EQ(Pasteboard::general().string(), std::optional<std::string>("答案内容"));
}

}  // namespace
