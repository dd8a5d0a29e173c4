#pragma once
// The root view of a container controller: its layout pass places the container's parts (bars and
// the child's view) between the controller's will/did-layout hooks.

#include <functional>

#include "platform/ui/view.h"

namespace platform {

class ControllerRootView : public View {
  public:
    ControllerRootView(const Rect& frame, std::function<void()> layout)
        : View(frame), layout_(std::move(layout)) {}
    std::string className() const override { return "ControllerRootView"; }
    void layoutSubviews() override {
        View::layoutSubviews();
        if (layout_) layout_();
    }

  private:
    std::function<void()> layout_;
};

}  // namespace platform
