/*
 * Builds the tab bar root from the screen width: the width picks icons, title style and bar
 * height, and each tab's screen is given its tab item before being wrapped in a navigation
 * controller. Loading the view adds the tabs, then installs the custom bar and starts listening
 * for sign-in changes. Later layout passes resize that bar, a sign-in change unwinds the tabs in
 * the background, and the plus button presents a screen over the tabs without becoming a tab
 * itself.
 */
#include "shell/custom_tab_bar_controller.h"

#include <array>

#include "app/view_controller.h"
#include "articles/publish_view_controller.h"
#include "common/personal_center_vc.h"
#include "common/screen_observer.h"
#include "messages/message_vc.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "service/request_manager.h"
#include "service/shared_instance.h"
#include "service/wns_utils.h"
#include "shell/my_navigation_controller.h"

using namespace platform;

namespace {

// A function-local static is built at the first call, so code that runs early can ask for the
// controller without depending on the initialisation order of other files.
SharedInstance<CustomTabBarController>& shared() {
    static SharedInstance<CustomTabBarController> instance;
    return instance;
}

// Normal and selected icon of each tab, in tab order.
struct TabIcons {
    std::array<std::string, 4> normal;
    std::array<std::string, 4> selected;
};

// Widths are matched exactly, not by range: 390 gets empty image names here, the fallback {11, -5}
// from titleStyle and a bar height of 55.
TabIcons tabIcons(double width) {
    if (width == 320)
        return {{"首页图标-拷贝-2", "问专家图标", "消息图标-拷贝-4", "圈子图标"},
                {"首页图标-拷贝", "问专家图标-拷贝-2", "消息图标-拷贝-2", "圈子图标-拷贝"}};
    if (width == 375 || width == 414) return {{"1-1", "2-1", "4-1", "3-1"}, {"1-2", "2-2", "4-2", "3-2"}};
    return {};  // other widths: no images
}

// Title size and vertical offset of the tab items, by screen width.
struct TitleStyle {
    double fontSize;
    double offset;
};

TitleStyle titleStyle(double width) {
    if (width == 320) return {9, -4};
    if (width == 375) return {11, -1};
    if (width == 414) return {12, -5};
    return {11, -5};
}

}  // namespace

std::shared_ptr<CustomTabBarController> CustomTabBarController::shareWithMessagesManager() {
    return shared().get([] { return ViewControllerBase::create<CustomTabBarController>(); });
}

// Whoever still holds the old shared_ptr keeps that instance alive; only later callers get the new
// one.
void CustomTabBarController::resetSharedForTesting() {
    shared().reset();
}

double CustomTabBarController::tabBarHeightForWidth(double width) {
    if (width == 320) return 50;
    if (width == 375) return 52;
    return 55;
}

void CustomTabBarController::viewDidLoad() {
    TabBarController::viewDidLoad();
    const TabIcons icons = tabIcons(Screen::width());

    addChildVc_title_image_selectedImage(ViewControllerBase::create<ViewController>(), "首页",
                                         icons.normal[0], icons.selected[0]);
    // Without the storyboard or its controller this tab is left out and the later tabs move up one
    // index, so 消息 becomes index 1. The icon indices are fixed per tab, so each remaining tab
    // keeps its own images.
    auto emergency = Storyboard::named("Emergency");
    auto emergencyVC = emergency ? emergency->instantiateViewControllerWithIdentifier("emergency") : nullptr;
    if (emergencyVC)
        addChildVc_title_image_selectedImage(emergencyVC, "问专家", icons.normal[1], icons.selected[1]);
    addChildVc_title_image_selectedImage(ViewControllerBase::create<MessageVC>(), "消息", icons.normal[2],
                                         icons.selected[2]);
    addChildVc_title_image_selectedImage(ViewControllerBase::create<PersonalCenterVC>(), "圈子",
                                         icons.normal[3], icons.selected[3]);

    auto bar = View::create<ZTTabBar>();
    bar->setDelegate(weakAs<CustomTabBarController>());
    setTabBar(bar);
    signInObserver_ = observeForScreen(RequestManager::kSignInDidChange, weakAs<CustomTabBarController>(),
                                       WhileScreen::alive, &CustomTabBarController::popOtherTabsToTheirRoots);
}

void CustomTabBarController::popOtherTabsToTheirRoots() {
    const auto& tabs = viewControllers();
    for (size_t i = 0; i < tabs.size(); ++i) {
        // The front tab is skipped by index, and a tab that is not a navigation controller is
        // passed over by the cast.
        if (i == selectedIndex()) continue;
        if (auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(tabs[i]))
            navigation->popToRootViewControllerAnimated(false);
    }
}

void CustomTabBarController::viewWillLayoutSubviews() {
    // The base class lays out first, so that the frame set below is the one that stays.
    TabBarController::viewWillLayoutSubviews();
    auto bar = tabBar();
    auto root = viewIfLoaded();
    if (!bar || !root) return;
    const double h = tabBarHeightForWidth(Screen::width());
    Rect frame = bar->frame();
    // Pins the bar to the bottom edge: on a 375-wide screen with a root 667 high, y is 667 - 52 =
    // 615.
    frame.origin.y = root->height() - h;
    frame.size.height = h;
    bar->setFrame(frame);
}

void CustomTabBarController::addChildVc_title_image_selectedImage(
    const std::shared_ptr<ViewControllerBase>& childVc, const std::string& title, const std::string& image,
    const std::string& selectedImage) {
    childVc->setTitle(title);
    auto item = childVc->tabBarItem();
    item->setTitle(title);
    item->setImageNamed(image);
    item->setSelectedImageNamed(selectedImage);
    item->setImageOriginal(true);

    const double width = Screen::width();
    const TitleStyle style = titleStyle(width);
    item->setTitlePositionAdjustment(Point(0, style.offset));
    // Only the message tab on a 375-wide screen gets a small image shift; the others are given
    // default insets.
    const bool messagesOn375 = width == 375 && std::dynamic_pointer_cast<MessageVC>(childVc) != nullptr;
    item->setImageInsets(messagesOn375 ? EdgeInsets(-0.3, 0, 0, 0) : EdgeInsets());
    const Font font = Font::systemFont(style.fontSize);
    item->setTitleTextAttributes(font, WnsUtils::colorWithHexString("#7a7e81"), false);
    item->setTitleTextAttributes(font, WnsUtils::colorWithHexString("#46bc62"), true);

    // The wrapper is what becomes the tab, which is why popOtherTabsToTheirRoots can cast the tabs
    // to navigation controllers.
    addChildViewController(creatNavigationControllerWithViewController(childVc));
}

std::shared_ptr<MyNavigationController> CustomTabBarController::creatNavigationControllerWithViewController(
    const std::shared_ptr<ViewControllerBase>& rootViewController) {
    auto nav = ViewControllerBase::create<MyNavigationController>(rootViewController);
    // The bar starts hidden but is styled all the same, ready for a screen that shows it.
    nav->setNavigationBarHidden(true);
    auto bar = nav->navigationBar();
    bar->setBarTintColor(WnsUtils::colorWithHexString("#212121"));
    bar->setTitleColor(Color::white());
    bar->setTitleFont(Font::systemFont(18));
    bar->setAlpha(1.0);
    return nav;
}

void CustomTabBarController::tabBarDidClickPlusButton(ZTTabBar&) {
    auto publish = ViewControllerBase::create<PublishViewController>();
    present(creatNavigationControllerWithViewController(publish), true);
}
