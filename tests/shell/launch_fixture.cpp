/*
 * Brings the whole app up inside a test and takes it down again, so that one test's state does not
 * reach the next. A launch sets the screen size, starts the app through a fresh delegate, then
 * builds the driver on that delegate's window, so the driver exists only after a launch has
 * succeeded. A relaunch tears the same pieces down, keeps the names being recorded and launches
 * again. Posts and console lines collect in vectors shared with the callbacks that fill them.
 */
#include "tests/shell/launch_fixture.h"

#include "platform/device/location.h"
#include "platform/device/push_notifications.h"
#include "platform/foundation/console.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/http_client.h"
#include "platform/net/reachability.h"
#include "platform/ui/application.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/testing/settle.h"
#include "platform/ui/window.h"
#include "service/request_manager.h"
#include "service/some_essential_words.h"
#include "service/user.h"
#include "service/vk_edit_article_manager.h"
#include "service/vk_location_manager.h"
#include "service/vk_wallet_manager.h"
#include "shell/app_delegate.h"
#include "shell/custom_tab_bar_controller.h"
#include "shell/launch_state.h"

using namespace platform;

void LaunchTest::SetUp() {
    AppTest::SetUp();
    resetSharedObjects();
    Application::shared().reset();
    // The sink captures its own shared pointer to the lines instead of the fixture, so the vector
    // lives as long as the sink does.
    auto lines = console_;
    setConsoleSink([lines](const std::string& line) { lines->push_back(line); });
}

void LaunchTest::TearDown() {
    if (auto r = Responder::currentFirstResponder()) r->forceResignFirstResponder();
    observers_.clear();
    posts_->clear();
    ui_.reset();
    delegate_.reset();
    Reachability::shared().stopMonitoring();
    Reachability::shared().clearForcedStatus();
    Application::shared().reset();
    resetSharedObjects();
    setConsoleSink(nullptr);
    // Undoes a size chosen by launch(); 375 by 667 is also the default there.
    Screen::setSize({375, 667});
    AppTest::TearDown();
}

void LaunchTest::resetSharedObjects() {
    resetSharedObjectsForNextLaunch();
}

void LaunchTest::launch(Size screen) {
    Screen::setSize(screen);
    delegate_ = std::make_shared<AppDelegate>();
    // A failed assertion returns from this function only: the calling test runs on, with no driver
    // made.
    ASSERT_TRUE(Application::shared().launch(delegate_));
    ASSERT_TRUE(delegate_->window());
    ui_ = std::make_unique<platform::testing::Driver>(delegate_->window());
    ui_->runUntilIdle();
}

void LaunchTest::relaunch(Size screen) {
    HttpClient::shared().cancelAll();
    if (auto r = Responder::currentFirstResponder()) r->forceResignFirstResponder();
    ui_.reset();
    Application::shared().reset();
    resetSharedObjects();
    delegate_.reset();
    UserDefaults::standard().reload();
    // The kill removed every observer of the killed process, this test's recorders too: they are the
    // test's, and go on recording.
    observers_.clear();
    // recordPosts() appends to recorded_, so the loop walks a moved-out copy: with "A" and "B"
    // recorded, recorded_ starts empty and ends as "A", "B" again. Subscribing before launch()
    // also catches posts made during the launch, and earlier entries in posts_ stay.
    for (const std::string& name : std::vector<std::string>(std::move(recorded_))) recordPosts(name);
    launch(screen);
}

std::shared_ptr<CustomTabBarController> LaunchTest::tabs() {
    return CustomTabBarController::shareWithMessagesManager();
}

void LaunchTest::waitUntil(const std::function<bool()>& done, double seconds) {
    ASSERT_TRUE(runUntil(done, seconds)) << "timed out";
}

void LaunchTest::settle() {
    // Until the replies on their way have come in and been handled (held ones stay out).
    auto window = delegate_ ? delegate_->window() : nullptr;
    const auto settled = platform::testing::settle(
        window.get(), [this] { return repliesAnswered(); }, platform::testing::Driver::kSettleLimitSeconds);
    EXPECT_TRUE(settled) << "the app was not done: " << settled.busy;
}

void LaunchTest::recordPosts(const std::string& name) {
    recorded_.push_back(name);
    auto posts = posts_;
    // Recording the same name twice adds two observers, so one post is then listed twice.
    observers_.push_back(NotificationCenter::defaultCenter().addObserver(
        name, [posts, name](const Notification&) { posts->push_back(name); }));
}

std::string LaunchTest::toastText() {
    // Without a delegate, as before any launch, the key window is searched instead.
    auto window = delegate_ ? delegate_->window() : Window::keyWindow();
    auto overlay = window ? ProgressOverlay::overlayFor(window) : nullptr;
    return overlay ? overlay->labelText() : "";
}
