/*
 * Shows the navigation bar for a tab's root screen and refuses the edge-swipe pop while the stack
 * holds exactly one controller, since nothing lies beneath it to return to.
 */
#include "common/root_view_controller.h"

#include "platform/ui/navigation_controller.h"

void RootViewController::viewDidLoad() {
    ViewControllerBase::viewDidLoad();
    setHeadBar();
}

void RootViewController::setHeadBar() {
    auto nav = navigationController();
    if (!nav) return;
    nav->interactivePopGestureRecognizer()->setDelegate(weakAs<RootViewController>());
    nav->setNavigationBarHidden(false);
}

bool RootViewController::gestureRecognizerShouldBegin(platform::GestureRecognizer&) {
    auto nav = navigationController();
    return !(nav && nav->viewControllers().size() == 1);
}
