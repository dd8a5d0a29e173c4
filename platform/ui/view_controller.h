#pragma once
// View controllers: a lazily loaded view and the appearance calls the phone makes, in its order.
//
//   class MyScreen : public ViewControllerBase {
//   public:
//       std::string className() const override { return "MyScreen"; }
//       void viewDidLoad() override { ViewControllerBase::viewDidLoad(); … build subviews of view() … }
//   };
//   auto screen = ViewControllerBase::create<MyScreen>();
//
// view() loads on first use: loadView() (a plain view over the screen, unless overridden or set with
// setView) then viewDidLoad(). Appearance:
//   - a transition calls viewWillDisappear on the controller leaving and viewWillAppear on the one
//     coming (in that order), then viewDidDisappear and viewDidAppear (in that order);
//   - animated: the will-calls and every state change (stack, views, presented chain) happen in the
//     call; the did-calls and the completion run kTransitionDuration later on the main loop's clock;
//   - not animated: all of it in the call;
//   - a controller only gets these calls while its container is on screen (in a visible window);
//     containers forward them to the children they show (a navigation controller to its top, a tab bar
//     controller to its selected child, a plain controller to all its children).
// A transition that starts while an earlier one of the same container is still running finishes the
// earlier one first, so will/did calls always pair up.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/responder.h"
#include "platform/ui/view.h"

namespace platform {

class NavigationController;
class NavigationItem;
class TabBarController;
class TabBarItem;
struct AppearanceTransition;

enum class AppearState { Disappeared, Appearing, Appeared, Disappearing };

enum class ModalPresentationStyle {
    FullScreen,      // the presenting controller disappears and its view leaves the window
    OverFullScreen,  // the presented view covers the screen; the one below stays (no appearance calls)
};

class ViewControllerBase : public Responder {
  public:
    // Seconds an animated push, pop, present or dismiss takes.
    static constexpr double kTransitionDuration = 0.35;

    template <class T = ViewControllerBase, class... Args>
    static std::shared_ptr<T> create(Args&&... args) {
        return std::make_shared<T>(std::forward<Args>(args)...);
    }

    ViewControllerBase();
    ~ViewControllerBase() override;
    // Class name for dumps and tests.
    virtual std::string className() const { return "ViewControllerBase"; }

    // --- view ---
    std::shared_ptr<View> view();
    std::shared_ptr<View> viewIfLoaded() const { return view_; }
    bool isViewLoaded() const { return view_ != nullptr; }
    void loadViewIfNeeded() { view(); }
    // Sets the view (before loading it replaces loadView's; viewDidLoad still runs on first view()).
    // Setting null unloads the view, as unloadView() does.
    void setView(std::shared_ptr<View> view);
    // Lets the view go: it leaves its superview, viewDidUnload runs, and the next view() loads a new
    // one and runs viewDidLoad again. Nothing happens while the controller is on screen.
    void unloadView();

    // --- lifecycle hooks (call the base first) ---
    virtual void loadView();
    virtual void viewDidLoad() {}
    // After unloadView(): drop what points into the old view.
    virtual void viewDidUnload() {}
    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void didReceiveMemoryWarning() {}
    virtual void willMoveToParentViewController(ViewControllerBase* parent) {}
    virtual void didMoveToParentViewController(ViewControllerBase* parent) {}

    // Appeared or appearing.
    bool isOnScreen() const {
        return appearState_ == AppearState::Appeared || appearState_ == AppearState::Appearing;
    }

    // --- title and bar items ---
    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title);
    std::shared_ptr<NavigationItem> navigationItem();
    // A navigation controller without an item of its own answers with its root's.
    virtual std::shared_ptr<TabBarItem> tabBarItem();
    void setTabBarItem(std::shared_ptr<TabBarItem> item);
    bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
    void setHidesBottomBarWhenPushed(bool h) { hidesBottomBarWhenPushed_ = h; }
    // Pushes `screen` on this controller's navigation stack with the tab bar hidden for as long as
    // `screen` stays on the stack: the flag goes on the pushed screen, not on this one, so pushes and
    // pops above it keep the bar hidden and popping it brings the bar back. False (and nothing
    // happens) without a screen or a navigation controller.
    bool pushHidingBottomBar(const std::shared_ptr<ViewControllerBase>& screen, bool animated = true);
    // This screen is the last one of its navigation stack (no screen is pushed over it); false
    // outside a navigation controller.
    bool isOnTop() const;

    // --- containers ---
    std::shared_ptr<ViewControllerBase> parentViewController() const;
    const std::vector<std::shared_ptr<ViewControllerBase>>& childViewControllers() const { return children_; }
    // Plain containment: the caller adds the child's view to its own and calls
    // child->didMoveToParentViewController(this).
    virtual void addChildViewController(std::shared_ptr<ViewControllerBase> child);
    // The nearest navigation controller / tab bar controller up the parent chain (this one excluded).
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;

    // --- modal presentation ---
    // Presented by the root of this controller's containers (the tab bar controller for a screen in a
    // tab). A root that already presents something ignores the call (and runs no completion).
    void present(std::shared_ptr<ViewControllerBase> controller, bool animated,
                 std::function<void()> completion = {});
    // On a presenting controller: dismisses what it presents (and everything above). On a presented
    // one: asks its presenting controller to dismiss it.
    void dismiss(bool animated, std::function<void()> completion = {});
    std::shared_ptr<ViewControllerBase> presentingViewController() const;
    std::shared_ptr<ViewControllerBase> presentedViewController() const;
    void setModalPresentationStyle(ModalPresentationStyle s) { modalStyle_ = s; }
    bool isBeingPresented() const;

    // Storyboard scene identifier this controller was made from ("" when code-built).
    const std::string& storyboardIdentifier() const { return storyboardIdentifier_; }
    void setStoryboardIdentifier(std::string id) { storyboardIdentifier_ = std::move(id); }

    std::shared_ptr<Responder> nextResponder() const override;

    // --- for containers (navigation, tabs, window) ---
    // Appearance calls, forwarded to childrenForAppearance(); each call is skipped when the controller
    // is already in or going to that state.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    // The controller whose presentations this one's go through: its topmost ancestor.
    std::shared_ptr<ViewControllerBase> presentationRoot();

  protected:
    // Which children get appearance calls along with this controller.
    virtual std::vector<std::shared_ptr<ViewControllerBase>> childrenForAppearance() const {
        return children_;
    }
    // Called as this controller starts to appear, before its children do: a container puts the views
    // of the children it shows back in its own view, loading again any that a child let go (a memory
    // warning) while it was off screen.
    virtual void placeShownChildViews() {}
    // Containers set their children's links.
    // Adds or removes a child without the containment hooks (containers call the hooks themselves).
    void adoptChild(std::shared_ptr<ViewControllerBase> child);
    void dropChild(const std::shared_ptr<ViewControllerBase>& child);
    // Called after the title changed (a navigation item, a tab item may follow it).
    virtual void titleDidChange() {}

  private:
    friend class NavigationController;
    friend class TabBarController;
    void dismissPresented(bool animated, std::function<void()> completion);

    std::shared_ptr<View> view_;
    bool viewDidLoadCalled_ = false;
    AppearState appearState_ = AppearState::Disappeared;
    bool lastAppearanceAnimated_ = false;
    std::optional<std::string> title_;
    std::shared_ptr<NavigationItem> navigationItem_;
    std::shared_ptr<TabBarItem> tabBarItem_;
    bool hidesBottomBarWhenPushed_ = false;
    // Raw, so that containers can link children from their constructors; a parent clears its
    // children's links when it lets them go or dies.
    ViewControllerBase* parent_ = nullptr;
    std::vector<std::shared_ptr<ViewControllerBase>> children_;
    std::shared_ptr<ViewControllerBase> presented_;
    std::weak_ptr<ViewControllerBase> presenting_;
    ModalPresentationStyle modalStyle_ = ModalPresentationStyle::FullScreen;
    bool beingPresented_ = false;
    std::shared_ptr<AppearanceTransition> modalTransition_;
    // Where a full-screen presentation took the presenting view from, to put it back on dismiss.
    std::weak_ptr<View> coveredSuperview_;
    size_t coveredIndex_ = 0;
    std::string storyboardIdentifier_;
};

// A running transition: the controllers that got their will-calls and wait for their did-calls.
// finish() makes the did-calls and runs the completion once; a timer calls it when animated.
struct AppearanceTransition {
    std::vector<std::shared_ptr<ViewControllerBase>> controllers;
    std::function<void()> beforeDidCalls;  // view changes that end the transition (views leaving)
    std::function<void()> completion;
    uint64_t timer = 0;
    bool finished = false;
    void finish();

    // Starts a transition: will-calls now (disappearing first), the rest at once or after the
    // duration. `pending` holds the container's running transition, which is finished first.
    static std::shared_ptr<AppearanceTransition> start(
        std::shared_ptr<AppearanceTransition>& pending,
        const std::vector<std::shared_ptr<ViewControllerBase>>& disappearing,
        const std::vector<std::shared_ptr<ViewControllerBase>>& appearing, bool animated,
        std::function<void()> beforeDidCalls, std::function<void()> completion);
};

}  // namespace platform
