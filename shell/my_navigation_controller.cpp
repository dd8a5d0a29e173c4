#include "shell/my_navigation_controller.h"

using namespace platform;

void MyNavigationController::viewDidLoad() {
    NavigationController::viewDidLoad();
    // The platform's interactive pop is this controller's own transition; the full-screen pan
    // drives it, with this controller deciding when it may begin.
    auto edgeSwipe = interactivePopGestureRecognizer();
    backPan_ = std::make_shared<PanGestureRecognizer>();
    backPan_->addTarget(weakAs<MyNavigationController>(), &NavigationController::handleNavigationTransition);
    backPan_->setDelegate(weakAs<MyNavigationController>());
    view()->addGestureRecognizer(backPan_);
    edgeSwipe->setEnabled(false);
}

bool MyNavigationController::gestureRecognizerShouldBegin(GestureRecognizer&) {
    return viewControllers().size() != 1;
}
