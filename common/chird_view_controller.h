#pragma once
// The base of every native screen pushed onto a tab's navigation stack: a white view, the
// navigation bar shown whenever the screen comes on screen, and a back button "返回" in the bar's
// left slot. The button calls callBack(), which pops the screen; a subclass may replace callBack.

#include "platform/ui/view_controller.h"

class ChirdViewController : public platform::ViewControllerBase {
  public:
    std::string className() const override { return "ChirdViewController"; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Builds the back button and puts it into the navigation item's left slot.
    void setLeftBarButtonItem();
    // The back button's action: pops the navigation controller, animated.
    virtual void callBack();
};
