#pragma once
// The circle tab's root ("圈子"): the user page "/v1/user.html" of the share-page host in a web view.
// It hears "netWorkDidConnect" and loads the page again when the network comes back.

#include <memory>

#include "platform/foundation/notification_center.h"
#include "platform/ui/view_controller.h"

namespace platform {
class WebView;
}

class PersonalCenterVC : public platform::ViewControllerBase {
  public:
    std::string className() const override { return "PersonalCenterVC"; }
    void viewDidLoad() override;

    // The address of the page the tab shows.
    static std::string pageAddress();
    const std::shared_ptr<platform::WebView>& webView() const { return webView_; }

  private:
    void loadPage();
    std::shared_ptr<platform::WebView> webView_;
    platform::ObserverToken networkObserver_;
};
