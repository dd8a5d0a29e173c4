#pragma once
// An advertisement's page: the product name as title, a back button and a share button that sends
// the advertisement to the chat app.

#include <memory>
#include <optional>
#include <string>

#include "common/share_view.h"
#include "common/web_view_container_vc.h"

class AdBrowser : public WebViewContainerVC, public ShareViewDelegate {
  public:
    std::string className() const override { return "AdBrowser"; }

    // The page address (the advertisement's `link`).
    const std::string& htmlString() const { return htmlString_; }
    void setHtmlString(std::string v) { htmlString_ = std::move(v); }
    // The advertisement record: `ProductName`, `abs`, `cover`, `link`.
    const std::optional<platform::Json>& dataObj() const { return dataObj_; }
    void setDataObj(std::optional<platform::Json> v) { dataObj_ = std::move(v); }
    // The share sheet while it shows.
    const std::shared_ptr<ShareView>& share() const { return share_; }

    void viewDidLoad() override;
    void setLeftBarButtonItem();
    void callBack();
    void rquestShare();
    void shareView_AccessShareEventWithTag(ShareView& shareView, int64_t tag) override;
    void webView_didFinishNavigation(platform::WebView& webView,
                                     const platform::WebNavigation& navigation) override {}

  private:
    std::string htmlString_;
    std::optional<platform::Json> dataObj_;
    std::shared_ptr<ShareView> share_;
};
