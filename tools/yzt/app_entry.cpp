#include "tools/yzt/app_entry.h"

#include "platform/device/push_notifications.h"
#include "platform/ui/application.h"
#include "platform/ui/window.h"
#include "app/app_delegate.h"
#include "platform/foundation/console.h"

namespace yzt {

using namespace platform;

namespace {

// A push payload as the application delegate receives it: every member as its stored text.
UserInfo userInfoFrom(const Json& payload) {
    UserInfo info;
    for (auto it = payload.begin(); it != payload.end(); ++it) info[it.key()] = describe(it.value());
    return info;
}

// An app made of an application delegate, driven through the platform's application object.
class DelegateApp : public AppUnderTest {
  public:
    explicit DelegateApp(std::shared_ptr<ApplicationDelegate> delegate) : delegate_(std::move(delegate)) {}
    void launch() override { Application::shared().launch(delegate_); }
    void push(const Json& payload) override {
        // The push service's handler when the app registered one, else the application delegate.
        if (!PushNotifications::shared().deliver(payload))
            Application::shared().deliverRemoteNotification(userInfoFrom(payload));
    }
    bool open(const std::string& url) override { return Application::shared().handleOpenURL(url); }
    void background() override { Application::shared().enterBackground(); }
    void foreground() override { Application::shared().enterForeground(); }
    void terminate() override { Application::shared().terminate(); }
    void memoryWarning() override { Application::shared().receiveMemoryWarning(); }
    std::shared_ptr<Window> window() override { return Application::shared().keyWindow(); }

  private:
    std::shared_ptr<ApplicationDelegate> delegate_;
};

}  // namespace

std::unique_ptr<AppUnderTest> makeAppUnderTest(std::function<void(const std::string& line)> log) {
    // The app's console lines are what it reports to the runner.
    setConsoleSink(std::move(log));
    return std::make_unique<DelegateApp>(std::make_shared<AppDelegate>());
}

}  // namespace yzt
