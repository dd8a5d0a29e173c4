/*
 * Drives the application's lifecycle and relays system events to its delegate. Each trigger sets
 * the state before the callback that should observe it, except termination, which changes it
 * afterwards. Pushes arrive through a forwarder installed at launch, which looks up the current
 * delegate for each event. Windows are held weakly and gathered into strong references when they
 * are walked, as for a memory warning. Outgoing URLs are recorded and then decided by a handler
 * looked up by lower-case scheme.
 */
#include "platform/ui/application.h"

#include <algorithm>
#include <cctype>

#include "platform/device/push_notifications.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/menu_controller.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

namespace platform {

// Holds the application by reference, which works because the application owns it and is a
// process-wide singleton. The delegate is read at each event, so a replacement takes effect at
// once, and events with no delegate set are dropped. The local copy keeps the delegate alive
// through its callback.
class Application::PushForwarder : public RemoteNotificationHandler {
  public:
    explicit PushForwarder(Application& app) : app_(app) {}
    void didRegisterForRemoteNotificationsWithDeviceToken(const std::string& token) override {
        if (auto d = app_.delegate_) d->didRegisterForRemoteNotifications(app_, token);
    }
    void didFailToRegisterForRemoteNotificationsWithError(const Error& error) override {
        if (auto d = app_.delegate_) d->didFailToRegisterForRemoteNotifications(app_, error);
    }
    void didReceiveRemoteNotification(const Json& payload) override {
        if (auto d = app_.delegate_) d->didReceiveRemoteNotification(app_, payload);
    }

  private:
    Application& app_;
};

Application::Application() : pushForwarder_(std::make_shared<PushForwarder>(*this)) {}
Application::~Application() = default;

Application& Application::shared() {
    static Application app;
    return app;
}

bool Application::launch(std::shared_ptr<ApplicationDelegate> delegate, const LaunchOptions& options) {
    delegate_ = std::move(delegate);
    // Before did-finish-launching, which is where the app asks for its token.
    PushNotifications::shared().setHandler(pushForwarder_);
    // The delegate sees Inactive while it finishes launching and Active in the callback after it.
    // A false answer is returned to the caller but does not stop activation.
    state_ = ApplicationState::Inactive;
    bool ok = delegate_ ? delegate_->didFinishLaunching(*this, options) : true;
    state_ = ApplicationState::Active;
    if (delegate_) delegate_->applicationDidBecomeActive(*this);
    return ok;
}

void Application::enterBackground() {
    if (state_ == ApplicationState::Background) return;
    // One copy serves both callbacks, so the pair reaches the same delegate even if the first
    // callback replaces it.
    auto d = delegate_;
    state_ = ApplicationState::Inactive;
    if (d) d->applicationWillResignActive(*this);
    state_ = ApplicationState::Background;
    if (d) d->applicationDidEnterBackground(*this);
}

void Application::enterForeground() {
    // Only a backgrounded application can come forward; from another state this does nothing, so
    // no unpaired callbacks are sent.
    if (state_ != ApplicationState::Background) return;
    auto d = delegate_;
    state_ = ApplicationState::Inactive;
    if (d) d->applicationWillEnterForeground(*this);
    state_ = ApplicationState::Active;
    if (d) d->applicationDidBecomeActive(*this);
}

void Application::terminate() {
    auto d = delegate_;
    // The delegate still sees the previous state during this call. It stays set afterwards, as do
    // the windows; reset() is what drops them.
    if (d) d->applicationWillTerminate(*this);
    state_ = ApplicationState::NotRunning;
}

namespace {
void warnControllers(const std::shared_ptr<ViewControllerBase>& vc) {
    if (!vc) return;
    vc->didReceiveMemoryWarning();
    // Iterates over a copy because a controller may change its children while handling the
    // warning.
    for (auto& child : std::vector<std::shared_ptr<ViewControllerBase>>(vc->childViewControllers()))
        warnControllers(child);
    // Descends only from the controller that the presented one names as its presenter, so another
    // controller reporting the same presentation does not warn it again.
    auto presented = vc->presentedViewController();
    if (presented && presented->presentingViewController() == vc) warnControllers(presented);
}

std::string schemeOf(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos) return {};
    std::string s = url.substr(0, colon);
    // The unsigned char parameter matters: passing a negative char to tolower is undefined
    // behaviour.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}
}  // namespace

void Application::receiveMemoryWarning() {
    if (auto d = delegate_) d->applicationDidReceiveMemoryWarning(*this);
    NotificationCenter::defaultCenter().post(kMemoryWarningNotification);
    // windows() returns strong references, so a window released by a warned controller stays alive
    // until the loop ends.
    for (auto& w : windows()) warnControllers(w->rootViewController());
}

bool Application::handleOpenURL(const std::string& url, const LaunchOptions& options) {
    auto d = delegate_;
    return d ? d->openURL(*this, url, options) : false;
}

std::vector<std::shared_ptr<Window>> Application::windows() const {
    std::vector<std::shared_ptr<Window>> out;
    for (auto& w : windows_)
        if (auto s = w.lock()) out.push_back(s);
    return out;
}

std::shared_ptr<Window> Application::keyWindow() const {
    return Window::keyWindow();
}

void Application::addWindow(const std::shared_ptr<Window>& window) {
    // Drops dead entries and any earlier entry for this window, so a window that is added again
    // moves to the end instead of appearing twice.
    windows_.erase(std::remove_if(windows_.begin(), windows_.end(),
                                  [&](auto& w) { return w.expired() || w.lock() == window; }),
                   windows_.end());
    windows_.push_back(window);
}

bool Application::openURL(const std::string& url) {
    // Recorded before the decision, so refused URLs are listed too.
    opened_.push_back(url);
    std::string scheme = schemeOf(url);
    auto it = schemeHandlers_.find(scheme);
    // A registered handler comes before the default, so one set for "https" can refuse a URL that
    // would otherwise open.
    if (it != schemeHandlers_.end() && it->second) return it->second(url);
    return scheme == "http" || scheme == "https";
}

bool Application::canOpenURL(const std::string& url) const {
    std::string scheme = schemeOf(url);
    // A registered scheme counts without asking its handler, so openURL() may still return false
    // after a true answer here.
    return schemeHandlers_.count(scheme) > 0 || scheme == "http" || scheme == "https";
}

void Application::setURLSchemeHandler(const std::string& scheme,
                                      std::function<bool(const std::string&)> handler) {
    std::string s = scheme;
    // Stored in lower case to match schemeOf(); otherwise a handler set for "MyApp" would never be
    // found.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    // An empty handler unregisters the scheme, after which http and https fall back to opening.
    if (handler)
        schemeHandlers_[s] = std::move(handler);
    else
        schemeHandlers_.erase(s);
}

void Application::reset() {
    // No lifecycle callbacks are sent here. The push forwarder is kept and stays silent until a
    // new delegate is set.
    delegate_.reset();
    state_ = ApplicationState::NotRunning;
    windows_.clear();
    badge_ = 0;
    statusBarStyle_ = StatusBarStyle::Default;
    statusBarHidden_ = false;
    networkActivity_ = false;
    opened_.clear();
    schemeHandlers_.clear();
    Keyboard::reset();
    MenuController::shared().reset();
}

}  // namespace platform
