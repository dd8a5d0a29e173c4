#pragma once
// The root of the window: four tabs (首页, 问专家, 消息, 圈子), each in its own navigation controller,
// on the app's own tab bar with the plus button that presents the publish menu. One shared instance,
// made on first use (which may come before the window exists: the unread counters ask for its items).

#include <memory>
#include <string>

#include "platform/foundation/notification_center.h"
#include "platform/ui/tab_bar_controller.h"
#include "shell/zt_tab_bar.h"

class MyNavigationController;

class CustomTabBarController : public platform::TabBarController, public ZTTabBarDelegate {
  public:
    static std::shared_ptr<CustomTabBarController> shareWithMessagesManager();
    // Drops the shared instance (tests); the next call makes a new one.
    static void resetSharedForTesting();

    std::string className() const override { return "CustomTabBarController"; }
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

    // Styles the child's tab item and adds the child wrapped in a navigation controller.
    void addChildVc_title_image_selectedImage(const std::shared_ptr<platform::ViewControllerBase>& childVc,
                                              const std::string& title, const std::string& image,
                                              const std::string& selectedImage);
    // A styled navigation controller around `rootViewController`, its bar hidden.
    static std::shared_ptr<MyNavigationController> creatNavigationControllerWithViewController(
        const std::shared_ptr<platform::ViewControllerBase>& rootViewController);

    // Presents the publish menu in its own navigation controller.
    void tabBarDidClickPlusButton(ZTTabBar& tabBar) override;

    // The bar height for a screen width: 50 on 320, 52 on 375, 55 on any other.
    static double tabBarHeightForWidth(double width);

    // At a change of sign-in every tab but the one in front goes back to its root: a screen pushed
    // there (a chat room, a question, a wallet) was opened for the sign-in that ended. The roots let go
    // of it themselves; the tab in front is where the sign-in changed, and its screens stay.
    void popOtherTabsToTheirRoots();

  private:
    platform::ObserverToken signInObserver_;
};
