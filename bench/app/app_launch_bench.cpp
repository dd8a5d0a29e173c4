// The app's launch, headless, against the bundled sample API server on loopback: the application
// delegate's did-finish-launching (unread counts, chat-app and push registration, the reachability
// watch, the window with the tab bar controller) up to the home screen laid out in a 375 × 667
// window. Each iteration starts from a fresh application and fresh shared objects in one app home;
// "signed in" launches with a login key, which also sends the two unread-count requests.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "shell/app_delegate.h"
#include "shell/custom_tab_bar_controller.h"
#include "platform/device/push_notifications.h"
#include "platform/foundation/app_folders.h"
#include "platform/foundation/console.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/reachability.h"
#include "platform/ui/application.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/window.h"
#include "platform/wechat/chat_app.h"
#include "service/request_manager.h"
#include "service/some_essential_words.h"
#include "service/user.h"
#include "service/vk_unread_messages_manager.h"
#include "tools/sample-server/sample_server.h"

namespace {

using namespace platform;

void resetApp() {
    Reachability::shared().stopMonitoring();
    Application::shared().reset();
    CustomTabBarController::resetSharedForTesting();
    VKUnreadMessagesManager::setTabBarControllerProvider(nullptr);
    RequestManager::resetSharedForTesting();
    RequestManager::setContextProvider(nullptr);
    User::resetSharedForTesting();
    SomeEssentialWords::resetSharedForTesting();
    VKUnreadMessagesManager::resetSharedForTesting();
    PushNotifications::shared().reset();
    ChatApp::reset();
    Storyboard::removeAll();
}

void launchToHome(benchmark::State& state, bool signedIn) {
    const auto home = std::filesystem::temp_directory_path() / "yzt-bench-app-launch";
    std::filesystem::remove_all(home);
    AppFolders::setHome(home);
    RunLoop::main().adoptCurrentThread();
    setConsoleSink([](const std::string&) {});

    sampleserver::ServerOptions options;
    options.dataFolder = AppFolders::resources() / "sample-api";
    options.keepAlive = false;
    sampleserver::SampleServer server(options);
    if (!server.start()) {
        state.SkipWithError("the sample server could not start");
        return;
    }
    Settings::shared().set(Settings::kApiBaseAddress, server.baseUrl());
    Settings::shared().set(Settings::kReachabilityHost, "127.0.0.1:" + std::to_string(server.port()));
    Screen::setSize({375, 667});

    for (auto _ : state) {
        state.PauseTiming();
        resetApp();
        if (signedIn)
            UserDefaults::standard().setObject_forKey(std::string("0f3c9a51d2"), "uid");
        else
            UserDefaults::standard().removeObjectForKey("uid");
        state.ResumeTiming();

        auto delegate = std::make_shared<AppDelegate>();
        Application::shared().launch(delegate);
        auto window = delegate->window();
        window->layoutIfNeeded();
        auto home = CustomTabBarController::shareWithMessagesManager()->viewControllers().at(0);
        benchmark::DoNotOptimize(home->view()->frame());

        state.PauseTiming();
        // Let the replies of this launch come in before the next one starts.
        RunLoop::main().runUntil([] { return false; }, 0.05);
        state.ResumeTiming();
    }
    resetApp();
    server.stop();
    setConsoleSink(nullptr);
    Settings::shared().clearOverrides();
    AppFolders::resetHome();
    std::filesystem::remove_all(home);
}

void BM_LaunchToHomeSignedOut(benchmark::State& state) {
    launchToHome(state, false);
}
void BM_LaunchToHomeSignedIn(benchmark::State& state) {
    launchToHome(state, true);
}

BENCHMARK(BM_LaunchToHomeSignedOut)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_LaunchToHomeSignedIn)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
