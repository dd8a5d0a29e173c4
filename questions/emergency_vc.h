#pragma once
// The ask-expert tab's root ("问专家"), the scene "emergency" of the storyboard "Emergency". It
// refetches its question list on "reload" and hears "netWorkDidConnect".

#include "app/root_view_controller.h"
#include "platform/foundation/notification_center.h"

class EmergencyVC : public RootViewController {
  public:
    std::string className() const override { return "EmergencyVC"; }
    void viewDidLoad() override;

    // Asks for page 1 of the question feed of every circle.
    void reloadList();

  private:
    // Registered once, on the first load of the view, and kept for the screen's life.
    void observeNotifications();
    platform::ObserverToken reloadObserver_;
    platform::ObserverToken networkObserver_;
};
