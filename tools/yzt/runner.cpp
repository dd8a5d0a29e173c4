#include "tools/yzt/runner.h"

#include <chrono>
#include <ostream>
#include <thread>

#include "platform/device/push_notifications.h"
#include "platform/foundation/app_folders.h"
#include "platform/foundation/json.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/render/render.h"
#include "platform/ui/application.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "platform/web/web_view.h"
#include "tools/sample-server/sample_server.h"
#include "tools/yzt/app_entry.h"
#include "tools/yzt/command_line.h"
#include "tools/yzt/screen_commands.h"

namespace yzt {

using namespace platform;

namespace {

// The script message handler the app's pages post to.
constexpr const char* kBridgeHandlerName = "yzt";
// Longest real time one command may wait for the network to go quiet.
constexpr double kSettleLimitSeconds = 10;
// Timers one `wait` may fire before the runner calls it a runaway.
constexpr int kTimerLimit = 100000;

// A push payload as the application delegate receives it: every member as its stored text.
UserInfo userInfoFrom(const Json& payload) {
    UserInfo info;
    for (auto it = payload.begin(); it != payload.end(); ++it) info[it.key()] = describe(it.value());
    return info;
}

// The front-most visible web view in the tree (the last one drawn).
std::shared_ptr<WebView> frontWebView(const std::shared_ptr<View>& view) {
    if (!view || view->isHidden() || view->alpha() <= 0.01) return nullptr;
    const auto subviews = view->subviews();
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
        if (auto found = frontWebView(*it)) return found;
    return std::dynamic_pointer_cast<WebView>(view);
}

}  // namespace

Runner::Runner(RunnerOptions options, std::ostream& out) : options_(std::move(options)), out_(out) {
    RunLoop& loop = RunLoop::main();
    loop.adoptCurrentThread();
    // The script moves time; it starts at the real time so that dates look like today.
    loop.useManualClock(SystemClock().now());
}

Runner::~Runner() {
    if (server_) server_->stop();
}

bool Runner::start() {
    Settings& settings = Settings::shared();
    if (settings.isSet(Settings::kApiBaseAddress)) {
        say("API server: " + settings.apiBaseAddress());
        return true;
    }
    sampleserver::ServerOptions serverOptions;
    serverOptions.dataFolder = AppFolders::resources() / "sample-api";
    // Stopping waits for idle kept-alive connections; the runner should end as soon as its script does.
    serverOptions.keepAlive = false;
    server_ = std::make_unique<sampleserver::SampleServer>(serverOptions);
    if (!server_->start()) {
        ++failures_;
        out_ << "error: the sample API server could not start on 127.0.0.1" << std::endl;
        server_.reset();
        return false;
    }
    settings.set(Settings::kApiBaseAddress, server_->baseUrl());
    say("sample API server: " + server_->baseUrl() + " (data " + serverOptions.dataFolder.string() + ")");
    return true;
}

void Runner::say(const std::string& message) {
    out_ << message << std::endl;
}

void Runner::fail(const std::string& message) {
    ++failures_;
    out_ << "error: line " << line_ << ": " << message << std::endl;
}

void Runner::ensureLaunched() {
    if (launched_) return;
    launched_ = true;
    auto delegate =
        makeApplicationDelegate([this](const std::string& line) { out_ << "app: " << line << std::endl; });
    Application::shared().launch(delegate);
    settle();
}

std::shared_ptr<Window> Runner::window() {
    auto w = Application::shared().keyWindow();
    if (!w) fail("the app shows no window");
    return w;
}

void Runner::settle() {
    using Clock = std::chrono::steady_clock;
    RunLoop& loop = RunLoop::main();
    const auto quiet = std::chrono::duration<double>(options_.quietSeconds);
    const auto deadline = Clock::now() + std::chrono::duration<double>(kSettleLimitSeconds);
    auto lastWork = Clock::now();
    while (Clock::now() < deadline) {
        if (loop.runOnce()) {
            lastWork = Clock::now();
            continue;
        }
        if (Clock::now() - lastWork >= quiet) return;
        // Replies come from the HTTP client's thread in real time.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void Runner::advanceClock(double seconds) {
    RunLoop& loop = RunLoop::main();
    const double end = loop.now() + seconds;
    for (int fired = 0;; ++fired) {
        const double due = loop.nextTimerDue();
        if (due < 0 || due > end) break;
        if (fired == kTimerLimit) return fail("timers keep firing; stopped waiting");
        loop.advance(std::max(0.0, due - loop.now()));
        settle();
    }
    loop.advance(std::max(0.0, end - loop.now()));
    settle();
}

bool Runner::execute(const std::string& text, int lineNumber) {
    line_ = lineNumber;
    const std::optional<CommandLine> command = parseCommandLine(text);
    if (!command) return true;
    out_ << "> " << command->word << (command->argument.empty() ? "" : " " + command->argument) << std::endl;
    const std::string& word = command->word;
    const std::string& arg = command->argument;

    if (word == "quit") return false;
    if (word == "screen") {
        cmdScreen(arg);
        return true;
    }
    if (terminated_) {
        fail("the app has terminated");
        return false;
    }
    ensureLaunched();

    if (word == "tap") {
        cmdTap(arg);
    } else if (word == "type") {
        cmdType(arg);
    } else if (word == "pan") {
        cmdPan(arg);
    } else if (word == "scroll") {
        cmdScroll(arg);
    } else if (word == "alert") {
        cmdAlert(arg);
    } else if (word == "wait") {
        cmdWait(arg);
    } else if (word == "dump") {
        cmdDump();
    } else if (word == "shot") {
        cmdShot(arg);
    } else if (word == "push") {
        cmdPush(arg);
    } else if (word == "open") {
        cmdOpen(arg);
    } else if (word == "bridge") {
        cmdBridge(arg);
    } else if (word == "background") {
        Application::shared().enterBackground();
        say("the app is in the background");
    } else if (word == "foreground") {
        Application::shared().enterForeground();
        say("the app is in the foreground");
    } else if (word == "terminate") {
        Application::shared().terminate();
        settle();
        terminated_ = true;
        say("the app has terminated");
        return false;
    } else {
        fail("unknown command \"" + word + "\"");
        return true;
    }
    settle();
    return true;
}

void Runner::cmdScreen(const std::string& arg) {
    if (launched_) return fail("screen must come before the app launches");
    auto size = parseScreenSize(arg);
    if (!size) return fail("screen needs a size such as 375x667, not \"" + arg + "\"");
    Screen::setSize({size->first, size->second});
    say("screen " + toString(Screen::size()));
}

void Runner::cmdWait(const std::string& arg) {
    auto seconds = parseNumber(arg);
    if (!seconds || *seconds < 0) return fail("wait needs a number of seconds, not \"" + arg + "\"");
    advanceClock(*seconds);
}

void Runner::cmdShot(const std::string& arg) {
    auto file = screenshotPath(options_.outDir, arg);
    if (!file)
        return fail("shot needs a file name ending in .png inside the output folder, not \"" + arg + "\"");
    auto w = window();
    if (!w) return;
    ImagePtr picture = renderView(*w);
    if (!picture) return fail("the screen could not be drawn");
    std::string error;
    if (!writePNG(*picture, *file, &error)) return fail(error);
    say("wrote " + file->string());
}

void Runner::cmdPush(const std::string& arg) {
    std::optional<Json> payload = parseJson(arg);
    if (!payload || !payload->is_object()) return fail("push needs a JSON object, not " + arg);
    // The push service's handler when the app registered one, else the application delegate.
    if (!PushNotifications::shared().deliver(*payload))
        Application::shared().deliverRemoteNotification(userInfoFrom(*payload));
    say("push delivered");
}

void Runner::cmdOpen(const std::string& arg) {
    if (arg.empty()) return fail("open needs a URL");
    const bool handled = Application::shared().handleOpenURL(arg);
    say(handled ? "the app handled the URL" : "the app did not handle the URL");
}

void Runner::cmdBridge(const std::string& arg) {
    auto parts = splitFirstWord(arg);
    if (!parts) return fail("bridge needs a page address and a JSON message");
    std::optional<Json> body = parseJson(parts->second);
    if (!body) return fail("bridge needs a JSON message, not " + parts->second);
    auto w = window();
    if (!w) return;
    auto web = frontWebView(w);
    if (!web) return fail("no web view on screen");
    if (!web->postScriptMessage(kBridgeHandlerName, *body, parts->first))
        return fail(std::string("no script message handler \"") + kBridgeHandlerName + "\" took the message");
    say(std::string("message posted to \"") + kBridgeHandlerName + "\" from " + parts->first);
}

}  // namespace yzt

namespace yzt {

using namespace platform;

namespace {

std::string report(const ScreenResult& result) {
    return result.message;
}

}  // namespace

void Runner::cmdTap(const std::string& arg) {
    auto w = window();
    if (!w) return;
    ScreenResult r = tapTarget(*w, arg);
    r.ok ? say(report(r)) : fail(report(r));
}

void Runner::cmdType(const std::string& arg) {
    if (arg.empty()) return fail("type needs the text to type");
    auto w = window();
    if (!w) return;
    ScreenResult r = typeText(*w, arg);
    r.ok ? say(report(r)) : fail(report(r));
}

void Runner::cmdPan(const std::string& arg) {
    auto delta = parseNumberPair(arg);
    if (!delta) return fail("pan needs two numbers DX DY, not \"" + arg + "\"");
    auto w = window();
    if (!w) return;
    ScreenResult r = panBy(*w, delta->first, delta->second);
    r.ok ? say(report(r)) : fail(report(r));
}

void Runner::cmdScroll(const std::string& arg) {
    auto row = parseInt(arg);
    if (!row) return fail("scroll needs a row number, not \"" + arg + "\"");
    auto w = window();
    if (!w) return;
    ScreenResult r = scrollToRow(*w, *row);
    r.ok ? say(report(r)) : fail(report(r));
}

void Runner::cmdAlert(const std::string& arg) {
    if (arg.empty()) return fail("alert needs the title of an action");
    auto w = window();
    if (!w) return;
    ScreenResult r = pressAlertAction(*w, arg);
    r.ok ? say(report(r)) : fail(report(r));
}

void Runner::cmdDump() {
    auto w = window();
    if (!w) return;
    out_ << dumpScreen(*w) << std::flush;
}

}  // namespace yzt
