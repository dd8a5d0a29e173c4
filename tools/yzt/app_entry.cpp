#include "tools/yzt/app_entry.h"

#include "platform/device/push_notifications.h"
#include "platform/foundation/console.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/image/image_loader.h"
#include "platform/net/http_client.h"
#include "platform/ui/application.h"
#include "platform/ui/responder.h"
#include "platform/ui/window.h"
#include "shell/app_delegate.h"
#include "shell/launch_state.h"

namespace yzt {

using namespace platform;

namespace {

// An app made of an application delegate, driven through the platform's application object.
class DelegateApp : public AppUnderTest {
  public:
    explicit DelegateApp(std::shared_ptr<ApplicationDelegate> delegate) : delegate_(std::move(delegate)) {}
    void launch() override { Application::shared().launch(delegate_); }
    // Through the push service, as the device delivers it: the launched application forwards it to
    // its delegate.
    bool push(const Json& payload) override { return PushNotifications::shared().deliver(payload); }
    bool open(const std::string& url) override { return Application::shared().handleOpenURL(url); }
    void background() override { Application::shared().enterBackground(); }
    void foreground() override { Application::shared().enterForeground(); }
    void terminate() override { Application::shared().terminate(); }
    void kill() override {
        // Nothing the killed process started answers it any more.
        HttpClient::shared().cancelAll();
        RunLoop::main().reset();
        ImageLoader::shared().reset();
        if (auto responder = Responder::currentFirstResponder()) responder->forceResignFirstResponder();
        // Every shared object starts afresh in the next process, as the composition root makes it.
        Application::shared().reset();
        resetSharedObjectsForNextLaunch();
        delegate_.reset();
        // The defaults as the files hold them (each turn of the loop wrote its changes).
        UserDefaults::standard().reload();
    }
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
