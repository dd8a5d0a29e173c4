#pragma once
// The navigation controller of every tab and of the publish menu: a pan anywhere on a pushed screen
// takes the user one screen back (the platform's edge swipe is switched off); on a tab's root the
// pan does not begin.

#include "platform/ui/gesture.h"
#include "platform/ui/navigation_controller.h"

class MyNavigationController : public platform::NavigationController,
                               public platform::GestureRecognizerDelegate {
  public:
    using NavigationController::NavigationController;
    std::string className() const override { return "MyNavigationController"; }
    void viewDidLoad() override;

    // NO while exactly one controller is on the stack.
    bool gestureRecognizerShouldBegin(platform::GestureRecognizer& recognizer) override;

    // The full-screen back pan (null until the view has loaded).
    const std::shared_ptr<platform::PanGestureRecognizer>& backPan() const { return backPan_; }

  private:
    std::shared_ptr<platform::PanGestureRecognizer> backPan_;
};
