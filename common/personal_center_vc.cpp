/*
 * Shows a web page as a screen and keeps it up to date. viewDidLoad subscribes to three
 * notifications and loads the page; a reconnect or a changed sign-in loads it again, while
 * settingIsRefresh just raises isRequestJsMethod_. That flag links the appearance methods:
 * viewDidAppear calls the page's script unless the flag is up, and viewDidDisappear lowers it.
 * viewWillAppear sets up the bar by whether the screen is the root of its navigation stack or was
 * pushed.
 */
#include "common/personal_center_vc.h"

#include "common/notification_names.h"
#include "common/screen_observer.h"
#include "platform/foundation/settings.h"
#include "platform/ui/application.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "service/request_manager.h"
#include "service/vk_unread_messages_manager.h"
#include "service/wns_utils.h"

using namespace platform;

std::string PersonalCenterVC::pageAddress() {
    return Settings::shared().sharePageHost() + "/v1/user.html";
}

void PersonalCenterVC::viewDidLoad() {
    WebViewContainerVC::viewDidLoad();
    isRequestJsMethod_ = false;
    webView()->scrollView()->setBounces(false);
    auto weak = weakAs<PersonalCenterVC>();
    networkObserver_ = observeForScreen(notification::kNetWorkDidConnect, weak, WhileScreen::alive,
                                        &PersonalCenterVC::netWorkstatusChangedWithNote);
    refreshObserver_ = observeForScreen(notification::kDonotRequestRefresh, weak, WhileScreen::alive,
                                        &PersonalCenterVC::settingIsRefresh);
    // The page shows the account whose key it asked for: another sign-in gets the page afresh.
    signInObserver_ = observeForScreen(RequestManager::kSignInDidChange, weak, WhileScreen::alive,
                                       &PersonalCenterVC::loadPage);
    loadPage();
}

void PersonalCenterVC::loadPage() {
    webView()->loadRequest(URLRequest::withURL(pageAddress()));
}

void PersonalCenterVC::viewWillAppear(bool animated) {
    WebViewContainerVC::viewWillAppear(animated);
    auto nav = navigationController();
    // front() on an empty vector is undefined, so emptiness is checked first. Without a navigation
    // controller the screen counts as pushed, and setLeftBarButtonItem then returns at once.
    const bool isRoot =
        nav && !nav->viewControllers().empty() && nav->viewControllers().front().get() == this;
    if (isRoot) {
        auto unread = VKUnreadMessagesManager::shareUnreadMessageManager();
        unread->setUnReadGroupCount(0);
        unread->setTabBarBadgeWithItem(3);
        webView()->setHeight(Screen::height() - 101);
        setHeadBar();
    } else {
        setLeftBarButtonItem();
    }
}

void PersonalCenterVC::setHeadBar() {
    auto nav = navigationController();
    if (!nav) return;
    // Lets gestureRecognizerShouldBegin below decide whether a swipe back may start.
    nav->interactivePopGestureRecognizer()->setDelegate(weakAs<PersonalCenterVC>());
    auto bar = nav->navigationBar();
    bar->setBarTintColor(WnsUtils::colorWithHexString("#212121"));
    bar->setTitleColor(Color::white());
    bar->setTitleFont(Font::systemFont(18));
    bar->setAlpha(1);
    nav->setNavigationBarHidden(false);
}

void PersonalCenterVC::setLeftBarButtonItem() {
    auto nav = navigationController();
    if (!nav) return;
    auto bar = nav->navigationBar();
    bar->setBarTintColor(WnsUtils::colorWithHexString("#212121"));
    bar->setAlpha(1);
    nav->setNavigationBarHidden(false);
    const double W = Screen::width();
    navigationItem()->setLeftBarButtonItem(backBarButtonItem(W == 320 ? 13 : W == 375 ? 14 : 15));
}

// Refuses the swipe while the stack holds a single controller, as there is nothing beneath it to
// go back to; with two or more it may begin.
bool PersonalCenterVC::gestureRecognizerShouldBegin(GestureRecognizer&) {
    auto nav = navigationController();
    return !(nav && nav->viewControllers().size() == 1);
}

void PersonalCenterVC::callBack() {
    popScreen();
}

void PersonalCenterVC::viewDidAppear(bool animated) {
    WebViewContainerVC::viewDidAppear(animated);
    if (!isRequestJsMethod_) webView()->evaluateJavaScript("kweb.doEvent()");
}

void PersonalCenterVC::viewDidDisappear(bool animated) {
    WebViewContainerVC::viewDidDisappear(animated);
    // A notice that arrives before the screen goes away is wiped here, so it takes one between
    // disappearing and the next appearance to hold back the script call.
    isRequestJsMethod_ = false;
}

void PersonalCenterVC::settingIsRefresh() {
    isRequestJsMethod_ = true;
}

void PersonalCenterVC::netWorkstatusChangedWithNote(const Notification& note) {
    // Other values of "connect" leave the page as it is.
    if (note.text("connect") == "1") loadPage();
}
