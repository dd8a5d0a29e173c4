#pragma once
// A tab bar controller: child controllers, one shown at a time above a tab bar.
//
//   auto tabs = ViewControllerBase::create<TabBarController>();
//   tabs->addChildViewController(nav);           // its tabBarItem() becomes the bar's next item
//   tabs->setTabBar(View::create<MyTabBar>());   // an app's own bar replaces the default
//   tabs->setSelectedIndex(1);                   // will/did-disappear on the old tab, will/did-appear
//                                                // on the new one, all in the call
//
// The selected child's view fills the space above the bar (the whole view while the bar is hidden
// for a pushed screen). The bar keeps the height it has (49 by default) and sits at the bottom.

#include <memory>
#include <vector>

#include "platform/ui/tab_bar.h"
#include "platform/ui/view_controller.h"

namespace platform {

class TabBarController;

class TabBarControllerDelegate {
  public:
    virtual ~TabBarControllerDelegate() = default;
    virtual bool tabBarControllerShouldSelect(TabBarController& tabs, ViewControllerBase& vc) { return true; }
    virtual void tabBarControllerDidSelect(TabBarController& tabs, ViewControllerBase& vc) {}
};

class TabBarController : public ViewControllerBase {
  public:
    TabBarController();
    std::string className() const override { return "TabBarController"; }

    const std::vector<std::shared_ptr<ViewControllerBase>>& viewControllers() const {
        return childViewControllers();
    }
    void setViewControllers(std::vector<std::shared_ptr<ViewControllerBase>> controllers);
    // Adds a tab (plain containment calls made for you).
    void addChildViewController(std::shared_ptr<ViewControllerBase> child) override;

    size_t selectedIndex() const { return selectedIndex_; }
    // Out-of-range indexes are ignored.
    void setSelectedIndex(size_t index);
    std::shared_ptr<ViewControllerBase> selectedViewController() const;

    std::shared_ptr<TabBar> tabBar() const { return tabBar_; }
    // Installs another bar (an app's subclass) with the same items and selection.
    void setTabBar(std::shared_ptr<TabBar> bar);
    // Shows or hides the bar for the selected tab's navigation stack (hidesBottomBarWhenPushed).
    void updateTabBarVisibility();

    std::weak_ptr<TabBarControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<TabBarControllerDelegate> d) { delegate_ = std::move(d); }

    void loadView() override;

  protected:
    std::vector<std::shared_ptr<ViewControllerBase>> childrenForAppearance() const override;
    void placeShownChildViews() override { showSelectedView(); }

  private:
    void layoutContent();
    void syncItems();
    void showSelectedView();
    bool userSelected(size_t index);
    bool barHiddenForStack() const;

    std::shared_ptr<TabBar> tabBar_;
    size_t selectedIndex_ = 0;
    std::weak_ptr<TabBarControllerDelegate> delegate_;
};

}  // namespace platform
