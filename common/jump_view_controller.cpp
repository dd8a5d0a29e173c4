#include "common/jump_view_controller.h"

#include "common/notification_names.h"
#include "common/screen_observer.h"
#include "platform/foundation/color.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/url.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "service/wns_utils.h"

using namespace platform;

void JumpViewController::registerClass() {
    ClassRegistry::registerClass("JumpViewController", [](const Json& properties) {
        auto jump = ViewControllerBase::create<JumpViewController>();
        jump->setHtmlAddress(optionalStringMember(properties, "htmlAddress").value_or(""));
        return jump;
    });
}

void JumpViewController::viewDidLoad() {
    WebViewContainerVC::viewDidLoad();
    webView()->scrollView()->setBounces(false);
    // A dark strip behind the status bar.
    auto statusStrip = View::create<View>(Rect(0, 0, Screen::width(), 20));
    statusStrip->setBackgroundColor(WnsUtils::colorWithHexString("#212121"));
    view()->addSubview(statusStrip);
    webView()->loadRequest(URLRequest::withURL(htmlAddress_));
    // An empty custom view in place of the back button.
    navigationItem()->setLeftBarButtonItem(BarButtonItem::withCustomView(View::create<View>()));
}

void JumpViewController::viewWillAppear(bool animated) {
    WebViewContainerVC::viewWillAppear(animated);
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true);
    webView()->evaluateJavaScript("kweb.doEvent()");
}

void JumpViewController::webView_didFinishNavigation(WebView& webView, const WebNavigation&) {
    // The address is kept without the login key it may carry: the key lives only in its own file and
    // goes at sign-out (which also clears the kept address, RequestManager::saveUid).
    UserDefaults::standard().setObject_forKey(url::withoutParameter(webView.URL(), "key"), "urlString");
    if (webView.title() == "修改资料" && !refreshObserver_.active()) {
        refreshObserver_ = observeForScreen(notification::kRefreshPersonSetting, weakAs<JumpViewController>(),
                                            WhileScreen::alive, &JumpViewController::refreshPersonSetting);
    }
}

void JumpViewController::refreshPersonSetting() {
    webView()->evaluateJavaScript("kweb.doEvent()");
}
