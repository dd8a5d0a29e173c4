/*
 * Shows an advertisement's page in the inherited web view and lets the reader share the
 * advertisement. A tap on the share button opens a sheet with this screen as its delegate; the
 * chosen tag comes back to shareView_AccessShareEventWithTag, which sends it on with the record's
 * fields. The address and the record have to be set before the view loads, since the page and
 * title are taken from them once, in viewDidLoad.
 */
#include "common/ad_browser.h"

#include "common/toast_helper.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "service/request_manager.h"

using namespace platform;

void AdBrowser::viewDidLoad() {
    WebViewContainerVC::viewDidLoad();
    setTitle(dataObj_ ? optionalStringMember(*dataObj_, "ProductName") : std::nullopt);
    webView()->scrollView()->setBounces(false);
    // Despite its name, htmlString_ is used as an address to request, not as markup.
    webView()->loadRequest(URLRequest::withURL(htmlString_));
    setLeftBarButtonItem();
}

void AdBrowser::setLeftBarButtonItem() {
    const double fontSize = barFontSizeForWidth(Screen::width());
    navigationItem()->setLeftBarButtonItem(backBarButtonItem(fontSize));
    auto shareButton = View::create<Button>(Rect(0, 0, 44, 22));
    shareButton->setTitle("分享");
    shareButton->setTitleColor(Color::white());
    shareButton->titleLabel()->setFont(Font::boldSystemFont(fontSize));
    shareButton->addTarget(weakAs<AdBrowser>(), ControlEvent::TouchUpInside, &AdBrowser::rquestShare);
    navigationItem()->setRightBarButtonItem(BarButtonItem::withCustomView(shareButton));
}

void AdBrowser::callBack() {
    popScreen();
}

void AdBrowser::rquestShare() {
    // The screen owns the sheet, so it gives itself only weakly, which avoids an ownership cycle.
    share_ = ShareView::showWithDelegate(weakAs<AdBrowser>());
}

void AdBrowser::shareView_AccessShareEventWithTag(ShareView&, int64_t tag) {
    // A missing, non-object or empty record ends in an error toast, with no request sent.
    if (!dataObj_ || !dataObj_->is_object() || dataObj_->empty()) {
        ToastHelper::showError_toView("暂不支持的分享类型", view());
        return;
    }
    const Json& ad = *dataObj_;
    RequestManager::shareWithMessagesManager()
        ->requestShareWithTitle_withDescription_withThumbImage_withUrl_withTag(
            optionalStringMember(ad, "ProductName"), optionalStringMember(ad, "abs"),
            optionalStringMember(ad, "cover"), optionalStringMember(ad, "link"), tag);
}
