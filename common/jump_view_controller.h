#pragma once
// Any server page by address, full screen without a navigation bar and without a back button; the
// page leaves through the bridge message "closeWebView". The address of the last page that finished
// loading is kept under the user-defaults key "urlString".

#include <string>

#include "common/web_view_container_vc.h"
#include "platform/foundation/notification_center.h"

class JumpViewController : public WebViewContainerVC {
  public:
    std::string className() const override { return "JumpViewController"; }
    // Registers the class by name, its page from the property "htmlAddress": the web screen base opens
    // pages through the registry, as it may not include its own subclass.
    static void registerClass();

    const std::string& htmlAddress() const { return htmlAddress_; }
    void setHtmlAddress(std::string address) { htmlAddress_ = std::move(address); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void webView_didFinishNavigation(platform::WebView& webView,
                                     const platform::WebNavigation& navigation) override;
    void refreshPersonSetting();

  private:
    std::string htmlAddress_;
    // Observing "refreshPersonSetting" once the profile editing page has shown; dropped on teardown.
    platform::ObserverToken refreshObserver_;
};
