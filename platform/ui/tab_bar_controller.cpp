/*
 * Shows one child controller's view at a time above a tab bar and keeps the bar's items in step
 * with the children. Taps arrive through the bar's selectionHandler in userSelected, which asks
 * the delegate and then uses the same setSelectedIndex as code does. Changes to children,
 * selection or bar end in layoutContent, which does nothing until the root view is loaded, so tabs
 * can be set up earlier and loadView places them.
 */
#include "platform/ui/tab_bar_controller.h"

#include <algorithm>

#include "platform/ui/controller_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

namespace platform {

TabBarController::TabBarController() : tabBar_(std::make_shared<TabBar>()) {}

std::shared_ptr<ViewControllerBase> TabBarController::selectedViewController() const {
    auto& c = childViewControllers();
    return selectedIndex_ < c.size() ? c[selectedIndex_] : nullptr;
}

// Only the selected child is reported, so hidden tabs are left out of appearance changes.
std::vector<std::shared_ptr<ViewControllerBase>> TabBarController::childrenForAppearance() const {
    auto s = selectedViewController();
    if (!s) return {};
    return {s};
}

// Rebuilds the bar's items from the children in order, so that a button's index is also its
// child's index.
void TabBarController::syncItems() {
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (auto& c : childViewControllers()) items.push_back(c->tabBarItem());
    std::weak_ptr<TabBarController> weak =
        std::static_pointer_cast<TabBarController>(weak_from_this().lock());
    // The controller owns the bar and the bar owns this handler, so a strong capture would keep
    // both alive forever.
    tabBar_->selectionHandler = [weak](size_t index) {
        auto self = weak.lock();
        return self && self->userSelected(index);
    };
    tabBar_->setItems(items);
    if (auto s = selectedViewController()) tabBar_->setSelectedItem(s->tabBarItem());
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewControllerBase>> controllers) {
    auto old = selectedViewController();
    bool onScreen = isOnScreen();
    if (old && onScreen) old->beginAppearanceTransition(false, false);
    // Loops over a copy so that dropping children can't disturb the iteration.
    for (auto& c : std::vector<std::shared_ptr<ViewControllerBase>>(childViewControllers())) {
        if (auto v = c->viewIfLoaded(); v && v->superview() == viewIfLoaded()) v->removeFromSuperview();
        dropChild(c);
    }
    if (old && onScreen) old->endAppearanceTransition();
    for (auto& c : controllers) adoptChild(c);
    selectedIndex_ = 0;
    syncItems();
    showSelectedView();
    if (auto s = selectedViewController(); s && onScreen) {
        s->beginAppearanceTransition(true, false);
        s->endAppearanceTransition();
    }
}

void TabBarController::addChildViewController(std::shared_ptr<ViewControllerBase> child) {
    if (!child || child->parentViewController().get() == this) return;
    child->willMoveToParentViewController(this);
    adoptChild(child);
    syncItems();
    // The first child is the selected one, as the index starts at 0; later children wait until
    // they are selected.
    if (childViewControllers().size() == 1) showSelectedView();
    child->didMoveToParentViewController(this);
}

void TabBarController::setSelectedIndex(size_t index) {
    auto& c = childViewControllers();
    if (index >= c.size() || index == selectedIndex_) return;
    // Keeps this controller alive while the appearance callbacks below run.
    auto keep = sharedAs<TabBarController>();
    auto old = selectedViewController();
    auto next = c[index];
    // Loaded first, so the new view exists before its appearance begins.
    next->loadViewIfNeeded();
    bool onScreen = isOnScreen();
    // Both transitions begin before the views are swapped and end after it, the old child first
    // each time. Off screen, the swap happens without them.
    if (old && onScreen) old->beginAppearanceTransition(false, false);
    if (onScreen) next->beginAppearanceTransition(true, false);
    selectedIndex_ = index;
    if (old) {
        if (auto v = old->viewIfLoaded(); v && v->superview() == viewIfLoaded()) v->removeFromSuperview();
    }
    showSelectedView();
    tabBar_->setSelectedItem(next->tabBarItem());
    if (old && onScreen) old->endAppearanceTransition();
    if (onScreen) next->endAppearanceTransition();
}

// Tapping the tab already shown also returns true and reaches the delegate, though
// setSelectedIndex then changes nothing. Selecting from code doesn't consult the delegate.
bool TabBarController::userSelected(size_t index) {
    auto& c = childViewControllers();
    if (index >= c.size()) return false;
    auto vc = c[index];
    if (auto d = delegate_.lock()) {
        if (!d->tabBarControllerShouldSelect(*this, *vc)) return false;
    }
    setSelectedIndex(index);
    if (auto d = delegate_.lock()) d->tabBarControllerDidSelect(*this, *vc);
    return true;
}

void TabBarController::setTabBar(std::shared_ptr<TabBar> bar) {
    if (!bar || bar == tabBar_) return;
    auto root = viewIfLoaded();
    if (tabBar_ && tabBar_->superview()) tabBar_->removeFromSuperview();
    // Cuts the old bar off, so that taps on it no longer change this controller's selection.
    tabBar_->selectionHandler = nullptr;
    tabBar_ = std::move(bar);
    if (root) root->addSubview(tabBar_);
    syncItems();
    layoutContent();
}

void TabBarController::loadView() {
    std::weak_ptr<TabBarController> weak = weakAs<TabBarController>();
    auto root = std::make_shared<ControllerRootView>(Screen::bounds(), [weak] {
        if (auto self = weak.lock()) self->layoutContent();
    });
    setView(root);
    root->addSubview(tabBar_);
    syncItems();
    showSelectedView();
}

// Only a navigation controller that is itself the selected child can hide the bar.
bool TabBarController::barHiddenForStack() const {
    auto nav = std::dynamic_pointer_cast<NavigationController>(selectedViewController());
    return nav && nav->hidesBottomBar();
}

void TabBarController::updateTabBarVisibility() {
    layoutContent();
}

void TabBarController::showSelectedView() {
    auto root = viewIfLoaded();
    auto s = selectedViewController();
    if (!root || !s) return;
    auto v = s->view();
    // Inserted below the bar, so the bar stays on top.
    if (v->superview() != root) root->insertSubviewBelow(v, tabBar_);
    layoutContent();
}

// A bar of height 0 gets the default of 49. In a root 375 by 667 the bar then sits at y 618 and
// the child's view is 618 high, or 667 when the bar is hidden.
void TabBarController::layoutContent() {
    auto root = viewIfLoaded();
    if (!root) return;
    Rect b = root->bounds();
    double h = tabBar_->height() > 0 ? tabBar_->height() : TabBar::kDefaultHeight;
    bool hidden = barHiddenForStack();
    tabBar_->setFrame(Rect(0, b.height() - h, b.width(), h));
    tabBar_->setHidden(hidden);
    root->bringSubviewToFront(tabBar_);
    if (auto s = selectedViewController()) {
        if (auto v = s->viewIfLoaded(); v && v->superview() == root)
            v->setFrame(Rect(0, 0, b.width(), hidden ? b.height() : b.height() - h));
    }
}

}  // namespace platform
