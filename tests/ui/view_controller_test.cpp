/*
 * Checks how controllers, navigation stacks, tab bars and modal presentations load views, order
 * their appearance calls, place content and show or hide the bars. The controllers of a test write
 * to one shared log, which take() empties, so an expectation on the log covers just the calls made
 * since the previous take(). Time is the fixture's manual clock: an animated transition makes its
 * will-calls at once and its did-calls when advance() reaches kTransitionDuration, or sooner if
 * another transition starts. Appearance calls need the controller in a window, so tests call
 * showWindow first and hold the window it returns.
 */
#include <gtest/gtest.h>

#include "platform/ui/leave_stack.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/tab_bar_controller.h"
#include "tests/ui/ui_fixture.h"

using namespace platform;
using uitest::RecordingController;

namespace {

using Log = std::vector<std::string>;

class ViewControllerTest : public uitest::UiTest {
  protected:
    // One log is shared by the controllers a test makes, so the entries also record the order of
    // calls between different controllers, not just within one.
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::shared_ptr<RecordingController> make(const std::string& name) {
        return ViewControllerBase::create<RecordingController>(name, log);
    }
    // Copies the log and then clears it in place. The controllers hold the same vector, so
    // replacing the pointer instead would leave them writing to the old one.
    Log take() {
        Log out = *log;
        log->clear();
        return out;
    }
};

// Creating a controller leaves the view unloaded; the first view() builds it and the second
// returns the same object, so viewDidLoad is logged once.
TEST_F(ViewControllerTest, ViewLoadsLazilyOnce) {
    auto a = make("A");
    EXPECT_FALSE(a->isViewLoaded());
    auto v = a->view();
    EXPECT_EQ(a->view(), v);
    EXPECT_EQ(take(), Log{"A.viewDidLoad"});
    EXPECT_EQ(v->frame(), Screen::bounds());
    EXPECT_EQ(v->nextResponder(), a) << "a root view passes touches to its controller";
}

// Follows one animated push and one unanimated pop, and checks which calls come at once and which
// wait for the end of the transition.
TEST_F(ViewControllerTest, PushAndPopCallAppearanceInThePhonesOrder) {
    auto a = make("A");
    auto nav = ViewControllerBase::create<NavigationController>(a);
    auto window = showWindow(nav);
    // Showing the window needs no clock step: A loads and gets both appear calls straight away.
    EXPECT_EQ(take(), (Log{"A.viewDidLoad", "A.viewWillAppear", "A.viewDidAppear"}));

    auto b = make("B");
    nav->pushViewController(b, true);
    // B loads before A is told it will disappear. The two did-calls are still missing here because
    // the transition has only started.
    EXPECT_EQ(take(), (Log{"B.viewDidLoad", "A.viewWillDisappear", "B.viewWillAppear"}));
    EXPECT_EQ(nav->topViewController(), b) << "the stack changes at once";
    EXPECT_EQ(b->navigationController(), nav);
    // Stops 0.01 short of the end to show that nothing is reported early; the next advance covers
    // the rest.
    advance(ViewControllerBase::kTransitionDuration - 0.01);
    EXPECT_TRUE(take().empty());
    advance(0.01);
    EXPECT_EQ(take(), (Log{"A.viewDidDisappear", "B.viewDidAppear"}));
    EXPECT_EQ(a->view()->superview(), nullptr) << "the covered screen leaves the tree";

    EXPECT_EQ(nav->popViewControllerAnimated(false), b);
    // Without animation the four calls come inside the pop itself, still with both will-calls
    // ahead of both did-calls. No viewDidLoad appears, since A kept its view while it was covered.
    EXPECT_EQ(take(),
              (Log{"B.viewWillDisappear", "A.viewWillAppear", "B.viewDidDisappear", "A.viewDidAppear"}));
    EXPECT_EQ(b->navigationController(), nullptr);
    // With one controller left a pop returns null and logs nothing, even when animation is asked
    // for.
    EXPECT_EQ(nav->popViewControllerAnimated(true), nullptr) << "the root stays";
    EXPECT_TRUE(take().empty());
}

// The visible bar takes 64 points from the top, so a 568 high screen leaves 568 - 64 = 504 and a
// 736 high one leaves 672. With the bar hidden the view gets the full 736.
TEST_F(ViewControllerTest, PushedViewFillsTheAreaBelowTheBar) {
    struct Case {
        Size screen;
        bool barHidden;
        Rect expected;
    } cases[] = {{{320, 568}, false, Rect(0, 64, 320, 504)},
                 {{414, 736}, false, Rect(0, 64, 414, 672)},
                 {{414, 736}, true, Rect(0, 0, 414, 736)}};
    for (auto& c : cases) {
        // The size is set before the controllers and the window are built, so they are laid out
        // for this case and not for the fixture's 375 by 667.
        Screen::setSize(c.screen);
        auto nav = ViewControllerBase::create<NavigationController>(make("A"));
        auto window = showWindow(nav);
        nav->setNavigationBarHidden(c.barHidden);
        auto b = make("B");
        nav->pushViewController(b, false);
        // The view's frame is relative to its superview; converting its bounds with a null target
        // gives the position on the whole screen, which is what the table lists.
        EXPECT_EQ(b->view()->convertRectTo(b->view()->bounds(), nullptr), c.expected) << c.screen.width;
        EXPECT_EQ(nav->navigationBar()->isHidden(), c.barHidden);
    }
}

// The pop arrives while the push is still running, with no advance() in between. The push is
// completed first, so B gets viewDidAppear before its own viewWillDisappear and the calls of each
// controller stay paired.
TEST_F(ViewControllerTest, TransitionStartedDuringAnotherFinishesTheFirstOne) {
    auto nav = ViewControllerBase::create<NavigationController>(make("A"));
    auto window = showWindow(nav);
    take();
    auto b = make("B");
    nav->pushViewController(b, true);
    nav->popViewControllerAnimated(true);
    // The first five entries are the whole push, the last two the start of the pop. The pop's
    // did-calls wait for the clock.
    EXPECT_EQ(take(), (Log{"B.viewDidLoad", "A.viewWillDisappear", "B.viewWillAppear", "A.viewDidDisappear",
                           "B.viewDidAppear", "B.viewWillDisappear", "A.viewWillAppear"}));
    advance(ViewControllerBase::kTransitionDuration);
    EXPECT_EQ(take(), (Log{"B.viewDidDisappear", "A.viewDidAppear"}));
}

// A screen leaves its stack from wherever it stands: under another screen it is taken off and the
// screen on top stays; on top it goes back; the stack's only screen and a screen on no stack stay.
TEST_F(ViewControllerTest, AScreenLeavesItsStackWhereverItStands) {
    auto root = make("Root");
    auto nav = ViewControllerBase::create<NavigationController>(root);
    auto window = showWindow(nav);
    auto middle = make("Middle"), top = make("Top");
    nav->pushViewController(middle, false);
    nav->pushViewController(top, false);
    // Middle is under Top, so it goes from the stack without a wait on the clock, and Top keeps
    // its place.
    leaveWhereItStands(*middle);
    EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<ViewControllerBase>>{root, top}));
    EXPECT_EQ(nav->topViewController(), top) << "the screen on top stays";

    leaveWhereItStands(*top);
    // Leaving from the top is a pop that may be animated, so the clock runs through a full
    // transition before the stack is read.
    advance(ViewControllerBase::kTransitionDuration);
    EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<ViewControllerBase>>{root}));

    EXPECT_FALSE(takeOffStack(*root)) << "the only screen stays";
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_FALSE(takeOffStack(*make("Alone"))) << "no stack";
    // Middle was taken off earlier in the test, and a controller that has left a stack can be
    // pushed again.
    nav->pushViewController(middle, false);
    EXPECT_TRUE(takeOffStack(*middle)) << "on top, taken off at once";
    EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<ViewControllerBase>>{root}));
}

// Going from C to A directly means B, which is popped as well, gets no appearance calls. The
// returned list runs from the bottom of the stack upwards and leaves out the root.
TEST_F(ViewControllerTest, PopToRootSkipsTheMiddleScreens) {
    auto nav = ViewControllerBase::create<NavigationController>(make("A"));
    auto window = showWindow(nav);
    auto b = make("B"), c = make("C");
    nav->pushViewController(b, false);
    nav->pushViewController(c, false);
    take();
    auto popped = nav->popToRootViewControllerAnimated(false);
    EXPECT_EQ(popped, (std::vector<std::shared_ptr<ViewControllerBase>>{b, c}));
    EXPECT_EQ(take(),
              (Log{"C.viewWillDisappear", "A.viewWillAppear", "C.viewDidDisappear", "A.viewDidAppear"}));
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    // B was popped just above, so it is no longer a valid target; the result is an empty list and
    // the stack is left as it is.
    EXPECT_TRUE(nav->popToViewController(b, false).empty()) << "a controller off the stack pops nothing";
}

// The navigation controller is in no window. The stack grows to two, yet the log stays empty, so
// not even viewDidLoad has run for A or B.
TEST_F(ViewControllerTest, PushOffScreenMakesNoAppearanceCalls) {
    auto nav = ViewControllerBase::create<NavigationController>(make("A"));
    nav->pushViewController(make("B"), true);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(nav->viewControllers().size(), 2u);
}

// A asks for the presentation, but its outermost container, the navigation controller, becomes the
// presenter. The disappear and appear calls still reach A, the screen the user sees.
TEST_F(ViewControllerTest, PresentAndDismissCoverAndUncoverTheScreen) {
    auto a = make("A");
    auto nav = ViewControllerBase::create<NavigationController>(a);
    auto window = showWindow(nav);
    take();
    auto m = make("M");
    bool presented = false;
    a->present(m, true, [&] { presented = true; });
    EXPECT_EQ(take(), (Log{"M.viewDidLoad", "A.viewWillDisappear", "M.viewWillAppear"}));
    EXPECT_EQ(a->presentedViewController(), m);
    EXPECT_EQ(m->presentingViewController(), nav) << "the root of the screen's containers presents";
    EXPECT_EQ(m->view()->window(), window);
    // The completion waits for the end of the transition, together with the did-calls.
    EXPECT_FALSE(presented);
    advance(ViewControllerBase::kTransitionDuration);
    EXPECT_EQ(take(), (Log{"A.viewDidDisappear", "M.viewDidAppear"}));
    EXPECT_TRUE(presented);
    EXPECT_EQ(nav->view()->window(), nullptr) << "a full-screen presentation takes the covered view out";

    auto other = make("X");
    a->present(other, false);
    // The second request is dropped while M is up: X gets no presenter, and the empty log shows
    // that its view was not loaded either.
    EXPECT_EQ(other->presentingViewController(), nullptr) << "one presentation at a time";
    EXPECT_TRUE(take().empty());

    bool dismissed = false;
    // The presented controller dismisses itself here. Unanimated, so the four calls and the
    // completion have all happened when dismiss returns.
    m->dismiss(false, [&] { dismissed = true; });
    EXPECT_EQ(take(),
              (Log{"M.viewWillDisappear", "A.viewWillAppear", "M.viewDidDisappear", "A.viewDidAppear"}));
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(nav->view()->window(), window);
    EXPECT_EQ(m->view()->superview(), nullptr);
    EXPECT_EQ(a->presentedViewController(), nullptr);
}

// With this style the screen below stays visible, so A keeps its window and gets no disappear call
// on presenting and no appear call on dismissing.
TEST_F(ViewControllerTest, OverFullScreenPresentationLeavesTheScreenBelowAlone) {
    auto a = make("A");
    auto window = showWindow(a);
    take();
    auto sheet = make("S");
    sheet->setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
    a->present(sheet, false);
    EXPECT_EQ(take(), (Log{"S.viewDidLoad", "S.viewWillAppear", "S.viewDidAppear"}));
    EXPECT_EQ(a->view()->window(), window);
    // Here dismiss is called on the presenter, and it takes down the sheet it presented.
    a->dismiss(false);
    EXPECT_EQ(take(), (Log{"S.viewWillDisappear", "S.viewDidDisappear"}));
}

// Only the selected tab's screen loads at first; B loads when its tab is chosen. A tab switch runs
// without a transition, so the did-calls follow with no advance().
TEST_F(ViewControllerTest, TabSwitchMovesAppearanceBetweenTabs) {
    auto a = make("A"), b = make("B");
    auto tabs = ViewControllerBase::create<TabBarController>();
    tabs->addChildViewController(ViewControllerBase::create<NavigationController>(a));
    tabs->addChildViewController(ViewControllerBase::create<NavigationController>(b));
    auto window = showWindow(tabs);
    EXPECT_EQ(take(), (Log{"A.viewDidLoad", "A.viewWillAppear", "A.viewDidAppear"}));
    EXPECT_EQ(a->tabBarController(), tabs);
    tabs->setSelectedIndex(1);
    EXPECT_EQ(take(), (Log{"B.viewDidLoad", "A.viewWillDisappear", "B.viewWillAppear", "A.viewDidDisappear",
                           "B.viewDidAppear"}));
    // There are two tabs, so index 7 is out of range: the selection stays at 1 and no appearance
    // call is made.
    tabs->setSelectedIndex(7);
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    EXPECT_TRUE(take().empty());
}

TEST_F(ViewControllerTest, PushingAScreenThatHidesTheBottomBarHidesTheTabBar) {
    Screen::setSize({320, 568});
    auto a = make("A");
    auto nav = ViewControllerBase::create<NavigationController>(a);
    auto tabs = ViewControllerBase::create<TabBarController>();
    tabs->addChildViewController(nav);
    auto window = showWindow(tabs);
    // While the tab bar shows, the navigation controller's view ends where the bar begins.
    EXPECT_EQ(nav->view()->frame(), Rect(0, 0, 320, 568 - TabBar::kDefaultHeight));
    auto b = make("B");
    b->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(b, true);
    // Read before the clock moves: the bar hides and the view grows to the full 568 as the push
    // starts, not when it ends.
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    EXPECT_EQ(nav->view()->frame(), Rect(0, 0, 320, 568));
    nav->popViewControllerAnimated(true);
    // The pop began while the push was still running, and the bar is back at once here too.
    EXPECT_FALSE(tabs->tabBar()->isHidden());
}

TEST_F(ViewControllerTest, PushHidingBottomBarKeepsTheTabBarHiddenThroughPushesAndPopsAboveThePushedScreen) {
    auto root = make("Root"), detail = make("Detail"), page = make("Page");
    auto nav = ViewControllerBase::create<NavigationController>(root);
    auto tabs = ViewControllerBase::create<TabBarController>();
    tabs->addChildViewController(nav);
    auto window = showWindow(tabs);
    // The helper sets the flag on the screen being pushed, so the opener has nothing to restore
    // afterwards.
    ASSERT_TRUE(root->pushHidingBottomBar(detail));
    EXPECT_TRUE(detail->hidesBottomBarWhenPushed()) << "the pushed screen carries the flag";
    EXPECT_FALSE(root->hidesBottomBarWhenPushed()) << "the opener's own flag is left alone";
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    // A second push and pop from the pushed screen: the tab bar stays away over it.
    ASSERT_TRUE(detail->pushHidingBottomBar(page));
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    // Page leaves but Detail is still above the root, so the bar must not return yet.
    nav->popViewControllerAnimated(true);
    advance(ViewControllerBase::kTransitionDuration);
    EXPECT_EQ(nav->topViewController(), detail);
    EXPECT_TRUE(tabs->tabBar()->isHidden()) << "back on the pushed screen, still no tab bar";
    EXPECT_EQ(nav->view()->frame(), Rect(0, 0, 375, 667));
    nav->popViewControllerAnimated(true);
    advance(ViewControllerBase::kTransitionDuration);
    EXPECT_FALSE(tabs->tabBar()->isHidden()) << "back on the tab's root, the bar returns";
    // No screen or no navigation controller: nothing happens.
    EXPECT_FALSE(root->pushHidingBottomBar(nullptr));
    // A controller on no navigation stack has nowhere to push to, and the call reports false.
    EXPECT_FALSE(make("Alone")->pushHidingBottomBar(make("Other")));
}

// Being on top depends on the stack alone: the answer changes with each push and pop, and is false
// for a controller that was popped or was never on a stack.
TEST_F(ViewControllerTest, IsOnTopOnlyForTheLastScreenOfItsStack) {
    auto root = make("Root");
    auto nav = ViewControllerBase::create<NavigationController>(root);
    auto window = showWindow(nav);
    EXPECT_TRUE(root->isOnTop());
    auto detail = make("Detail");
    nav->pushViewController(detail, false);
    EXPECT_FALSE(root->isOnTop()) << "a screen pushed over it covers it";
    EXPECT_TRUE(detail->isOnTop());
    nav->popViewControllerAnimated(false);
    EXPECT_TRUE(root->isOnTop());
    EXPECT_FALSE(detail->isOnTop()) << "a popped screen is on no stack";
    EXPECT_FALSE(make("Alone")->isOnTop()) << "no navigation controller";
}

// One title set on the controller reaches both the navigation bar and the tab's item, although the
// tab's child is the navigation controller and not A itself.
TEST_F(ViewControllerTest, TitleNamesTheScreenInItsBarAndItsTab) {
    auto a = make("A");
    a->setTitle("问专家");
    auto nav = ViewControllerBase::create<NavigationController>(a);
    auto tabs = ViewControllerBase::create<TabBarController>();
    tabs->addChildViewController(nav);
    auto window = showWindow(tabs);
    EXPECT_EQ(nav->navigationBar()->titleLabel()->text(), "问专家");
    EXPECT_EQ(tabs->tabBar()->items().at(0)->title(), "问专家");
    auto b = make("B");
    // A title set on the navigation item reaches the bar just as one set with setTitle does.
    b->navigationItem()->setTitle("详情");
    nav->pushViewController(b, false);
    EXPECT_EQ(nav->navigationBar()->titleLabel()->text(), "详情");
    ASSERT_NE(nav->navigationBar()->backButton(), nullptr);
    // Sends the control event a tap would send, so the button's own wiring is tested and not just
    // the pop method. The stack changes at once, so no advance() is needed.
    nav->navigationBar()->backButton()->sendActionsForControlEvents(ControlEvent::TouchUpInside);
    EXPECT_EQ(nav->topViewController(), a) << "the back button pops";
}

TEST_F(ViewControllerTest, UnloadedViewLoadsAgainAndDidLoadRunsAgain) {
    auto a = make("A");
    auto first = a->view();
    // Gives the view a superview, so that the test can see unloadView take the view out of its
    // tree.
    auto holder = View::create(Rect(0, 0, 375, 667));
    holder->addSubview(first);
    take();
    a->unloadView();
    EXPECT_FALSE(a->isViewLoaded());
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(first->nextResponder(), nullptr) << "the old view no longer leads to the controller";
    EXPECT_EQ(take(), Log{"A.viewDidUnload"});
    auto second = a->view();
    EXPECT_NE(second, first);
    EXPECT_EQ(take(), Log{"A.viewDidLoad"});
    // Setting a null view works as an unload: viewDidUnload runs, and the next view() loads a new
    // one.
    a->setView(nullptr);
    EXPECT_FALSE(a->isViewLoaded());
    a->view();
    EXPECT_EQ(take(), (Log{"A.viewDidUnload", "A.viewDidLoad"}));

    // A screen on show keeps its view.
    auto b = make("B");
    auto window = showWindow(b);
    auto shown = b->view();
    b->unloadView();
    // Reads through viewIfLoaded because view() would build a new view and hide the loss of the
    // old one.
    EXPECT_EQ(b->viewIfLoaded(), shown);
}

// A screen that lets its view go while off screen (as on a memory warning) gets it back, loaded
// again with its own set-up, in its place the next time it shows: a tab's root, a screen pushed in a
// tab, a screen under a pushed one, and a screen under a full-screen presentation.
TEST_F(ViewControllerTest, ViewLetGoOffScreenIsLoadedAgainAndPutBackWhenItsScreenShowsNext) {
    auto a = make("A"), b = make("B"), o = make("O"), m = make("M");
    auto nav = ViewControllerBase::create<NavigationController>(a);
    auto otherNav = ViewControllerBase::create<NavigationController>(o);
    auto tabs = ViewControllerBase::create<TabBarController>();
    tabs->addChildViewController(nav);
    tabs->addChildViewController(otherNav);
    auto window = showWindow(tabs);
    // True when the controller's view is loaded, in the window, directly inside the first tab's
    // navigation view and framed between the two bars. It uses viewIfLoaded so that the check
    // itself cannot cause the load it is looking for.
    auto shownIn = [&](const std::shared_ptr<RecordingController>& c) {
        auto v = c->viewIfLoaded();
        return v && v->window() == window && v->superview() == nav->view() &&
               v->frame() == Rect(0, NavigationBar::kHeight, 375, 667 - NavigationBar::kHeight - 49);
    };
    // Unloads the view and drops the log so far, including viewDidUnload, so the next expectation
    // starts at the return of the screen. A failed ASSERT in here ends the lambda, not the test.
    auto letGo = [&](const std::shared_ptr<RecordingController>& c) {
        c->unloadView();
        ASSERT_FALSE(c->isViewLoaded());
        take();
    };

    // The tab's root, while another tab shows.
    tabs->setSelectedIndex(1);
    letGo(a);
    tabs->setSelectedIndex(0);
    EXPECT_TRUE(shownIn(a));
    // The reload falls between O's viewWillDisappear and A's viewWillAppear, so A has a view by
    // the time it is told it will appear.
    EXPECT_EQ(take(), (Log{"O.viewWillDisappear", "A.viewDidLoad", "A.viewWillAppear", "O.viewDidDisappear",
                           "A.viewDidAppear"}));

    // A pushed screen, while another tab shows.
    nav->pushViewController(b, false);
    tabs->setSelectedIndex(1);
    letGo(b);
    tabs->setSelectedIndex(0);
    EXPECT_TRUE(shownIn(b));
    EXPECT_EQ(take(), (Log{"O.viewWillDisappear", "B.viewDidLoad", "B.viewWillAppear", "O.viewDidDisappear",
                           "B.viewDidAppear"}));

    // The screen under the pushed one, popped to.
    letGo(a);
    nav->popViewControllerAnimated(false);
    EXPECT_TRUE(shownIn(a));

    // Under a full-screen presentation.
    a->present(m, false);
    // A must be out of the window before it lets go, because unloadView keeps the view of a screen
    // on show.
    ASSERT_EQ(a->viewIfLoaded()->window(), nullptr);
    letGo(a);
    m->dismiss(false);
    EXPECT_TRUE(shownIn(a));
    EXPECT_EQ(take(), (Log{"M.viewWillDisappear", "A.viewDidLoad", "A.viewWillAppear", "M.viewDidDisappear",
                           "A.viewDidAppear"}));
}

TEST_F(ViewControllerTest, TabBarStaysHiddenOverAPushedScreenAfterATabSwitchWhenThePusherClearedItsFlag) {
    auto a = make("A"), other = make("O"), b = make("B");
    auto nav = ViewControllerBase::create<NavigationController>(a);
    auto tabs = ViewControllerBase::create<TabBarController>();
    tabs->addChildViewController(nav);
    tabs->addChildViewController(ViewControllerBase::create<NavigationController>(other));
    auto window = showWindow(tabs);
    // The app's screens set the flag on themselves around the push.
    a->setHidesBottomBarWhenPushed(true);
    // Here the flag is on A, the screen that pushes, and not on B; the push hides the bar all the
    // same.
    nav->pushViewController(b, false);
    a->setHidesBottomBarWhenPushed(false);
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    tabs->setSelectedIndex(1);
    // The hidden state belongs to the first tab's stack, so the other tab shows the bar.
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    tabs->setSelectedIndex(0);
    EXPECT_TRUE(tabs->tabBar()->isHidden()) << "decided at push time, not re-read on the tab switch";
    EXPECT_EQ(nav->view()->frame(), Rect(0, 0, 375, 667));
    nav->popViewControllerAnimated(false);
    EXPECT_FALSE(tabs->tabBar()->isHidden()) << "back on the screen that cleared its flag";
}

// Sets its right bar item as it appears, after the push has built the bar.
class ItemOnAppearController : public RecordingController {
  public:
    using RecordingController::RecordingController;
    // Calls the recording base first so that the log still gets its entry, then changes the
    // navigation item while the push is in progress.
    void viewWillAppear(bool animated) override {
        RecordingController::viewWillAppear(animated);
        navigationItem()->setRightBarButtonItem(BarButtonItem::withTitle("保存"));
        navigationItem()->setTitle("编辑");
    }
};

// Searches the view and its subviews depth first for a button with this title. A match counts only
// if it is visible in the tree, so a button left behind but hidden does not pass as shown.
bool barShowsButton(View& view, const std::string& title) {
    if (auto button = dynamic_cast<Button*>(&view); button && button->currentTitle() == title)
        return view.isVisibleInTree();
    for (auto& sub : view.subviews())
        if (barShowsButton(*sub, title)) return true;
    return false;
}

TEST_F(ViewControllerTest, BarItemSetInWillAppearOfAPushedScreenIsShown) {
    auto a = make("A");
    auto nav = ViewControllerBase::create<NavigationController>(a);
    auto window = showWindow(nav);
    auto b = ViewControllerBase::create<ItemOnAppearController>("B", log);
    nav->pushViewController(b, true);
    // Checked right after the push starts: the bar was built before viewWillAppear ran, so it has
    // to pick up changes made to the item later.
    EXPECT_TRUE(barShowsButton(*nav->navigationBar(), "保存"));
    EXPECT_EQ(nav->navigationBar()->titleLabel()->text(), "编辑");
    // A later change (a reply arriving) shows too; a screen off the stack no longer touches the bar.
    b->navigationItem()->setRightBarButtonItem(BarButtonItem::withTitle("发布"));
    EXPECT_TRUE(barShowsButton(*nav->navigationBar(), "发布"));
    EXPECT_FALSE(barShowsButton(*nav->navigationBar(), "保存"));
    advance(1);
    nav->popViewControllerAnimated(false);
    b->navigationItem()->setRightBarButtonItem(BarButtonItem::withTitle("离开"));
    EXPECT_FALSE(barShowsButton(*nav->navigationBar(), "离开"));
}

}  // namespace
