#pragma once
// The base of the native tab roots (home, ask-expert, messages). The tab's navigation controller
// starts with its bar hidden; the root shows it, and it is the delegate of the navigation
// controller's interactive pop recogniser, which may begin only above the root.

#include "platform/ui/gesture.h"
#include "platform/ui/view_controller.h"

class RootViewController : public platform::ViewControllerBase, public platform::GestureRecognizerDelegate {
  public:
    std::string className() const override { return "RootViewController"; }
    void viewDidLoad() override;

    // Becomes the delegate of the navigation controller's interactive pop recogniser and shows the
    // navigation bar.
    void setHeadBar();
    // NO while the navigation stack holds exactly one controller.
    bool gestureRecognizerShouldBegin(platform::GestureRecognizer& recognizer) override;
};
