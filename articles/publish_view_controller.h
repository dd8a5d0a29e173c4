#pragma once
// The publish menu that the tab bar's plus button presents in its own navigation controller. It
// dismisses itself on "DismissPresentViewController".

#include "platform/foundation/notification_center.h"
#include "platform/ui/view_controller.h"

class PublishViewController : public platform::ViewControllerBase {
  public:
    std::string className() const override { return "PublishViewController"; }
    void viewDidLoad() override;

  private:
    platform::ObserverToken dismissObserver_;
};
