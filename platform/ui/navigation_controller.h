#pragma once
// A navigation controller: a stack of controllers, the top one shown under a navigation bar.
//
//   auto nav = ViewControllerBase::create<NavigationController>(root);
//   nav->pushViewController(detail, true);     // detail: viewDidLoad, then (animated) the will-calls
//                                              // now, the did-calls 0.35 s later on the loop clock
//   nav->popViewControllerAnimated(true);
//
// The stack changes at once. The top controller's view fills the area below the bar (the whole view
// when the bar is hidden); views leaving the screen leave the view tree when the transition ends.
// When the navigation controller is in a tab bar controller, a stack holding a controller with
// hidesBottomBarWhenPushed hides the tab bar. That is decided each time the stack changes (push, pop,
// set), from the flags at that moment, and holds until the next change.
//
// The interactive pop: interactivePopGestureRecognizer() is a pan over the whole view. It begins
// when its delegate agrees (without a delegate: when more than one controller is on the stack) and
// pops, animated, when it ends having moved right by a third of the width or at 500 points/s.
// handleNavigationTransition is that action, for an app that makes its own pan.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/text/font.h"
#include "platform/ui/view_controller.h"

namespace platform {

class Button;
class NavigationController;

// The bar at the top: 64 points high (the status bar's 20 included), the top item's title centred,
// its left items (or a back button) at the left, its right items at the right.
class NavigationBar : public View {
  public:
    static constexpr double kHeight = 64;
    static constexpr double kStatusBarHeight = 20;

    NavigationBar();
    std::string className() const override { return "NavigationBar"; }

    std::optional<Color> barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<Color> c);
    // Title text attributes.
    std::optional<Font> titleFont() const { return titleFont_; }
    void setTitleFont(std::optional<Font> f);
    std::optional<Color> titleColor() const { return titleColor_; }
    void setTitleColor(std::optional<Color> c);
    void setTranslucent(bool t) { translucent_ = t; }
    const std::string& backgroundImageName() const { return backgroundImageName_; }
    void setBackgroundImageNamed(std::string name) { backgroundImageName_ = std::move(name); }
    const std::string& shadowImageName() const { return shadowImageName_; }
    void setShadowImageNamed(std::string name) { shadowImageName_ = std::move(name); }

    // What the bar shows now: the label of the title (null with a title view), the back button (null
    // when the item has left items or there is nothing to go back to).
    std::shared_ptr<Label> titleLabel() const { return titleLabel_; }
    std::shared_ptr<Button> backButton() const { return backButton_; }
    // Rebuilds the bar's content from the top item (the navigation controller calls it).
    void showItems(const std::shared_ptr<NavigationItem>& top, const std::optional<std::string>& topTitle,
                   std::optional<std::string> backTitle, std::function<void()> backAction);
    void layoutSubviews() override;

  private:
    std::optional<Color> barTintColor_;
    std::optional<Font> titleFont_;
    std::optional<Color> titleColor_;
    bool translucent_ = true;
    std::string backgroundImageName_, shadowImageName_;
    std::shared_ptr<NavigationItem> item_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<View> titleView_;
    std::shared_ptr<Button> backButton_;
    std::vector<std::shared_ptr<View>> leftViews_, rightViews_;
};

class NavigationControllerDelegate {
  public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void willShowViewController(NavigationController& nav, ViewControllerBase& vc, bool animated) {}
    virtual void didShowViewController(NavigationController& nav, ViewControllerBase& vc, bool animated) {}
};

class NavigationController : public ViewControllerBase {
  public:
    explicit NavigationController(std::shared_ptr<ViewControllerBase> root = nullptr);
    ~NavigationController() override;
    std::string className() const override { return "NavigationController"; }

    const std::vector<std::shared_ptr<ViewControllerBase>>& viewControllers() const {
        return childViewControllers();
    }
    void setViewControllers(std::vector<std::shared_ptr<ViewControllerBase>> controllers,
                            bool animated = false);
    std::shared_ptr<ViewControllerBase> topViewController() const;

    // A controller already on the stack is ignored.
    void pushViewController(std::shared_ptr<ViewControllerBase> controller, bool animated);
    // Null (and nothing happens) with one controller on the stack.
    std::shared_ptr<ViewControllerBase> popViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<ViewControllerBase>> popToRootViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<ViewControllerBase>> popToViewController(
        const std::shared_ptr<ViewControllerBase>& controller, bool animated);

    std::shared_ptr<NavigationBar> navigationBar();
    // Whether the tab bar hides for the current stack (see above).
    bool hidesBottomBar() const { return hidesBottomBar_; }
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    std::shared_ptr<PanGestureRecognizer> interactivePopGestureRecognizer();
    // Pops when a pan ends far or fast enough to the right (see above).
    void handleNavigationTransition(GestureRecognizer& recognizer);

    std::weak_ptr<NavigationControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<NavigationControllerDelegate> d) { delegate_ = std::move(d); }

    // Without an item of its own: the root controller's.
    std::shared_ptr<TabBarItem> tabBarItem() override;

    void loadView() override;
    void viewDidLayoutSubviews() override;
    // Rebuilds the bar from the top item (after a screen changed its navigation item).
    void updateNavigationBar();

  protected:
    std::vector<std::shared_ptr<ViewControllerBase>> childrenForAppearance() const override;
    void placeShownChildViews() override;

  private:
    // Moves from the current stack to `stack`, with the appearance calls of a push or pop.
    void transitionTo(std::vector<std::shared_ptr<ViewControllerBase>> stack, bool animated);
    void layoutContent();
    Rect contentFrame() const;
    void notifyTabBar();
    void showTopItem();

    std::shared_ptr<NavigationBar> bar_;
    std::shared_ptr<PanGestureRecognizer> popPan_;
    std::shared_ptr<AppearanceTransition> transition_;
    std::weak_ptr<NavigationControllerDelegate> delegate_;
    bool barHidden_ = false;
    bool updatingBar_ = false;
    // Whether the tab bar hides for this stack, decided when the stack last changed (a screen that
    // clears its hide-on-push flag after pushing keeps the bar hidden for the pushed screen).
    bool hidesBottomBar_ = false;
};

}  // namespace platform
