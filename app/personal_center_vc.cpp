/*
 * Shows one web page that fills the controller's view, and loads it again on a network notice.
 */
#include "app/personal_center_vc.h"

#include "platform/foundation/settings.h"
#include "platform/ui/color.h"
#include "platform/web/web_view.h"

using namespace platform;

std::string PersonalCenterVC::pageAddress() {
    return Settings::shared().sharePageHost() + "/v1/user.html";
}

void PersonalCenterVC::viewDidLoad() {
    ViewControllerBase::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    webView_ = View::create<WebView>(view()->bounds(), WebViewConfiguration());
    webView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    view()->addSubview(webView_);
    loadPage();

    // A repeated viewDidLoad must not add a second observer, or one notice would load the page
    // twice.
    if (networkObserver_.active()) return;
    // Held weakly so that the observer's callback does not keep the controller alive.
    std::weak_ptr<PersonalCenterVC> weak = weakAs<PersonalCenterVC>();
    networkObserver_ =
        NotificationCenter::defaultCenter().addObserver("netWorkDidConnect", [weak](const Notification& n) {
            auto self = weak.lock();
            // Other values of "connect" leave the current page alone.
            if (self && n.text("connect") == "1") self->loadPage();
        });
}

void PersonalCenterVC::loadPage() {
    webView_->loadRequest(URLRequest::withURL(pageAddress()));
}
