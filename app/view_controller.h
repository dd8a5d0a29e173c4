#pragma once
// The home screen, the root of the "首页" tab.

#include "app/root_view_controller.h"

class ViewController : public RootViewController {
  public:
    std::string className() const override { return "ViewController"; }
    void viewDidLoad() override;
};
