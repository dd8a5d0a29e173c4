#pragma once
// The application: its delegate and lifecycle, its windows, the icon badge, the status bar, and the
// URLs it asks the system to open. The runner (or a test) drives the lifecycle through the trigger
// functions below; each calls the delegate the way the phone does.
//
//   Application::shared().launch(std::make_shared<AppDelegate>());
//   Application::shared().enterBackground();   // resign active, then did-enter-background
//   Application::shared().enterForeground();   // will-enter-foreground, then did-become-active

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/error.h"
#include "platform/foundation/json.h"
#include "platform/foundation/notification_center.h"

namespace platform {

class Application;
class Window;

enum class StatusBarStyle { Default, LightContent };
enum class ApplicationState { NotRunning, Active, Inactive, Background };

using LaunchOptions = std::map<std::string, std::string>;

class ApplicationDelegate {
  public:
    virtual ~ApplicationDelegate() = default;
    virtual bool didFinishLaunching(Application& app, const LaunchOptions& options) { return true; }
    virtual void applicationDidBecomeActive(Application& app) {}
    virtual void applicationWillResignActive(Application& app) {}
    virtual void applicationDidEnterBackground(Application& app) {}
    virtual void applicationWillEnterForeground(Application& app) {}
    virtual void applicationWillTerminate(Application& app) {}
    virtual void applicationDidReceiveMemoryWarning(Application& app) {}
    // A URL another app opened us with (the chat app's callback); returns whether it was handled.
    virtual bool openURL(Application& app, const std::string& url, const LaunchOptions& options) {
        return false;
    }
    // Pushes and the device token come only this way: PushNotifications (device/push_notifications.h)
    // hands them to the application, which passes them on here. `payload` is the push as sent.
    virtual void didReceiveRemoteNotification(Application& app, const Json& payload) {}
    // `token`: the raw bytes of the device token.
    virtual void didRegisterForRemoteNotifications(Application& app, const std::string& token) {}
    virtual void didFailToRegisterForRemoteNotifications(Application& app, const Error& error) {}
};

class Application {
  public:
    static constexpr const char* kMemoryWarningNotification =
        "UIApplicationDidReceiveMemoryWarningNotification";

    static Application& shared();

    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> d) { delegate_ = std::move(d); }
    ApplicationState state() const { return state_; }

    // --- lifecycle triggers ---
    // Sets the delegate, calls did-finish-launching and then did-become-active; returns the delegate's
    // answer.
    bool launch(std::shared_ptr<ApplicationDelegate> delegate, const LaunchOptions& options = {});
    void enterBackground();
    void enterForeground();
    void terminate();
    // Tells the delegate, posts kMemoryWarningNotification, then tells every controller in the windows.
    void receiveMemoryWarning();
    bool handleOpenURL(const std::string& url, const LaunchOptions& options = {});

    // --- windows ---
    std::vector<std::shared_ptr<Window>> windows() const;
    std::shared_ptr<Window> keyWindow() const;
    // Windows join when they become key (Window::makeKeyWindow); the application holds them weakly.
    void addWindow(const std::shared_ptr<Window>& window);

    // --- badge and status bar ---
    long applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(long n) { badge_ = n < 0 ? 0 : n; }
    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle s, bool animated = false) { statusBarStyle_ = s; }
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool h, bool animated = false) { statusBarHidden_ = h; }

    // --- opening URLs ---
    // Records the URL; a handler registered for its scheme (the chat app, the store) decides the
    // answer; http and https always open; any other scheme does not.
    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;
    void setURLSchemeHandler(const std::string& scheme, std::function<bool(const std::string& url)> handler);
    const std::vector<std::string>& openedURLs() const { return opened_; }

    // Back to a fresh, not-running application (tests).
    void reset();

  private:
    class PushForwarder;
    Application();
    ~Application();
    std::shared_ptr<ApplicationDelegate> delegate_;
    // The push service's one handler: it passes everything on to the delegate.
    std::shared_ptr<PushForwarder> pushForwarder_;
    ApplicationState state_ = ApplicationState::NotRunning;
    std::vector<std::weak_ptr<Window>> windows_;
    long badge_ = 0;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
    bool statusBarHidden_ = false;
    bool networkActivity_ = false;
    std::vector<std::string> opened_;
    std::map<std::string, std::function<bool(const std::string&)>> schemeHandlers_;
};

}  // namespace platform
