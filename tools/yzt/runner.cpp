#include "tools/yzt/runner.h"

#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <variant>

#include "platform/device/photo_library.h"
#include "platform/foundation/app_folders.h"
#include "platform/foundation/date_format.h"
#include "platform/foundation/files.h"
#include "platform/foundation/full_disk.h"
#include "platform/foundation/json.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/user_defaults.h"
#include "platform/image/image.h"
#include "platform/net/http_client.h"
#include "platform/net/reachability.h"
#include "platform/net/url.h"
#include "platform/render/render.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/testing/driver.h"
#include "platform/ui/testing/settle.h"
#include "platform/ui/text/text_measurer.h"
#include "platform/ui/window.h"
#include "platform/web/web_view.h"
#include "platform/wechat/chat_app.h"
#include "tools/sample-server/sample_server.h"
#include "tools/yzt/app_entry.h"
#include "tools/yzt/command_line.h"
#include "tools/yzt/screen_commands.h"
#include "tools/yzt/store_holder.h"
#include "tools/yzt/target.h"

namespace yzt {

using namespace platform;

namespace {

// The script message handler the app's pages post to.
constexpr const char* kBridgeHandlerName = "yzt";
// What an `open` URL writes for the state of the last authorisation request.
constexpr const char* kStateMark = "<state>";

// The front-most visible web view in the tree (the last one drawn).
std::shared_ptr<WebView> frontWebView(const std::shared_ptr<View>& view) {
    if (!view || view->isHidden() || view->alpha() <= 0.01) return nullptr;
    const auto subviews = view->subviews();
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
        if (auto found = frontWebView(*it)) return found;
    return std::dynamic_pointer_cast<WebView>(view);
}

// Seconds as a script writes them: "10", "0.5".
std::string formatSeconds(double seconds) {
    std::ostringstream text;
    text << seconds;
    return text.str();
}

std::string joined(const std::vector<std::string>& lines, const std::string& separator) {
    std::string out;
    for (const auto& line : lines) out += (out.empty() ? "" : separator) + line;
    return out;
}

// Commands that act before the app launches (setup); every other command launches it first.
bool isSetupCommand(const std::string& word) {
    static const char* const setup[] = {
        "screen",       "clock",     "defaults",  "defaults-remove", "photo",       "document",
        "reply",        "hold",      "offline",   "online",          "hold-store",  "release-store",
        "settle-limit", "disk-full", "disk-room", "drop-reused",     "keep-reused", "setting"};
    for (const char* name : setup)
        if (word == name) return true;
    return false;
}

}  // namespace

bool Runner::scriptLaunchesApp(std::string_view script) {
    while (!script.empty()) {
        const size_t end = script.find('\n');
        const std::optional<CommandLine> command = parseCommandLine(script.substr(0, end));
        script = end == std::string_view::npos ? std::string_view() : script.substr(end + 1);
        if (!command) continue;
        if (command->word == "quit") return false;
        if (!isSetupCommand(command->word)) return true;
    }
    return false;
}

Runner::Runner(RunnerOptions options, std::ostream& out) : options_(std::move(options)), out_(out) {
    setScreenSettleLimit(options_.settleLimitSeconds);
    RunLoop& loop = RunLoop::main();
    loop.adoptCurrentThread();
    // The script moves time; it starts at the real time so that dates look like today (`clock`
    // sets another).
    clock_ = loop.useManualClock(SystemClock().now());
}

Runner::~Runner() {
    platform::testing::setRepliesOutReport({});
    stopObserving();
    if (server_) server_->stop();
}

namespace {
constexpr int kConnectionsToOwnServer = 256;
}  // namespace

bool Runner::start() {
    startObserving();
    // A command that gives up waiting names the requests whose replies did not come.
    platform::testing::setRepliesOutReport([this] { return requestsOut(); });
    Settings& settings = Settings::shared();
    if (settings.isSet(Settings::kApiBaseAddress)) {
        say("API server: " + settings.apiBaseAddress());
        return true;
    }
    sampleserver::ServerOptions serverOptions;
    serverOptions.dataFolder =
        options_.dataFolder.empty() ? AppFolders::resources() / "sample-api" : options_.dataFolder;
    if (!std::filesystem::is_directory(serverOptions.dataFolder)) {
        ++failures_;
        out_ << "error: no sample API data folder at " << serverOptions.dataFolder.string() << std::endl;
        return false;
    }
    // Connections stay open for the next request, as a real server keeps them (closed after a few
    // idle seconds), so that the app's requests meet reused connections as on a phone.
    serverOptions.keepAlive = true;
    serverOptions.maxConnections = options_.serverConnections;
    server_ = std::make_unique<sampleserver::SampleServer>(serverOptions);
    if (!server_->start()) {
        ++failures_;
        out_ << "error: the sample API server could not start on 127.0.0.1" << std::endl;
        server_.reset();
        return false;
    }
    settings.set(Settings::kApiBaseAddress, server_->baseUrl());
    // A script holds replies by the dozen, each on a connection of its own, and its settling counts
    // the requests out against those held: one waiting at the app behind held ones for a phone's few
    // connections would never reach the server to be held. Unless set otherwise, the app may open this
    // many to the runner's own server.
    if (!settings.isSet(Settings::kMaxConnectionsPerHost))
        settings.set(Settings::kMaxConnectionsPerHost, std::to_string(kConnectionsToOwnServer));
    say("sample API server: " + server_->baseUrl() + " (data " + serverOptions.dataFolder.string() + ")");
    return true;
}

void Runner::say(const std::string& message) {
    out_ << message << std::endl;
}

void Runner::fail(const std::string& message) {
    if (!commandFailed_) ++failures_;
    commandFailed_ = true;
    out_ << "error: line " << line_ << ": " << message << std::endl;
}

void Runner::ensureLaunched() {
    if (launched_) return;
    launched_ = true;
    // The fonts load on a worker while the app starts up, unless that began with the process.
    TextMeasurer::warmUpInBackground();
    app_ = makeAppUnderTest(
        [this](const std::string& line) { out_ << "app: " << masker_.text(line) << std::endl; });
    app_->launch();
    settle();
}

void Runner::relaunch() {
    // What the killed app printed and asked for so far is reported before it goes.
    reportEvents();
    app_->kill();
    app_.reset();
    // Replies held for the killed app go to requests nobody waits for any more; holding itself stays
    // on for the next app when the script asked for it.
    if (server_) server_->releaseAll();
    overlays_.clear();
    launched_ = false;
    say("the app was killed; launching it again");
    ensureLaunched();
}

std::shared_ptr<Window> Runner::window() {
    auto w = app_ ? app_->window() : nullptr;
    if (!w) fail("the app shows no window");
    return w;
}

platform::testing::Settled Runner::settle(bool waitForReplies, bool onTheWay) {
    // Held replies stay out until the script releases them. A cancelled request the server still
    // sees waiting is counted once its connection is closed, so that it is never taken for another.
    auto answered = [this] {
        HttpClient& client = HttpClient::shared();
        if (client.closingCount() > 0) return false;
        const long held = server_ ? static_cast<long>(server_->waitingCount()) : 0;
        return client.inFlightCount() <= held;
    };
    auto w = app_ ? app_->window() : nullptr;
    // A settling of this command that gave up (the driver's after a gesture, or an earlier one here)
    // is its failure, said once: what is left is run, and nothing is waited for again.
    if (platform::testing::settlingsGivenUp() != givenUpBefore_) commandUnsettled_ = true;
    const bool waits = !commandUnsettled_;
    const platform::testing::Settled settled =
        platform::testing::settle(w.get(), waitForReplies ? std::function<bool()>(answered) : nullptr,
                                  waits ? options_.settleLimitSeconds : 0);
    givenUpBefore_ = platform::testing::settlingsGivenUp();
    // On the way of a `wait`, a server that does not answer lets time go on, as it does for a user.
    if (!settled && onTheWay && settled.repliesOut) {
        watchOverlays();
        return settled;
    }
    // A command whose replies did not come in time has not done what it asked for: what the script
    // checks next would see the app before its replies, and the late ones would show under a later
    // command.
    if (!settled && waits)
        fail("the app was not done (settle limit " + formatSeconds(options_.settleLimitSeconds) +
             " s without progress; settle-limit sets more for a slow server): " + masker_.text(settled.busy));
    if (!settled) commandUnsettled_ = true;
    watchOverlays();
    return settled;
}

std::string Runner::requestsOut() {
    const HttpClient& client = HttpClient::shared();
    const long count = client.inFlightCount();
    std::string text = std::to_string(count) + " request(s) unanswered";
    if (server_) text += ", " + std::to_string(server_->waitingCount()) + " of them held";
    return text + platform::testing::namedRequests(client.inFlightRequests(platform::testing::kNamedRequests),
                                                   count);
}

void Runner::advanceClock(double seconds) {
    // Time passes: elapsed time, on which every timer and timeout runs, and the wall clock with it.
    // The settlings at each timer on the way run what falls due, bounded as they are.
    RunLoop& loop = RunLoop::main();
    const double end = loop.uptime() + seconds;
    const platform::testing::Settled settled = platform::testing::advanceSettled(
        seconds, [this](bool waitForReplies, bool last) { return settle(waitForReplies, !last); });
    if (settled) return;
    // Timers that kept falling due, said here; any other settling said its failure itself.
    if (!commandUnsettled_) {
        fail(settled.busy);
        commandUnsettled_ = true;
        givenUpBefore_ = platform::testing::settlingsGivenUp();
    }
    if (loop.uptime() >= end) return;
    clock_->advanceTo(end);
    settle();
}

bool Runner::needsServer(const std::string& command) {
    if (server_) return true;
    fail(command + " needs the bundled sample API server (the settings name another)");
    return false;
}

bool Runner::execute(const std::string& text, int lineNumber) {
    line_ = lineNumber;
    commandFailed_ = false;
    commandUnsettled_ = false;
    givenUpBefore_ = platform::testing::settlingsGivenUp();
    const std::optional<CommandLine> command = parseCommandLine(text);
    if (!command) return true;
    out_ << "> " << command->word << (command->argument.empty() ? "" : " " + command->argument) << std::endl;
    const std::string& word = command->word;
    const std::string& arg = command->argument;

    if (word == "quit") return false;
    if (terminated_) {
        fail("the app has terminated");
        return false;
    }
    if (!isSetupCommand(word)) ensureLaunched();

    using Handler = std::function<void()>;
    const std::map<std::string, Handler> handlers = {
        {"screen", [&] { cmdScreen(arg); }},
        {"tap", [&] { cmdTap(arg); }},
        {"press", [&] { cmdPress(arg); }},
        {"pan", [&] { cmdPan(arg); }},
        {"swipe-row", [&] { cmdSwipeRow(arg); }},
        {"type", [&] { cmdType(arg); }},
        {"key", [&] { cmdKey(arg); }},
        {"scroll", [&] { cmdScroll(arg); }},
        {"alert", [&] { cmdAlert(arg); }},
        {"wait", [&] { cmdWait(arg); }},
        {"dump", [&] { cmdDump(); }},
        {"texts", [&] { cmdTexts(); }},
        {"shot", [&] { cmdShot(arg); }},
        {"push", [&] { cmdPush(arg); }},
        {"open", [&] { cmdOpen(arg); }},
        {"bridge", [&] { cmdBridge(arg); }},
        {"open-screen", [&] { cmdOpenScreen(arg); }},
        {"expect", [&] { cmdExpect(arg, true); }},
        {"expect-no", [&] { cmdExpect(arg, false); }},
        {"expect-event", [&] { cmdExpectEvent(arg, true); }},
        {"expect-field", [&] { cmdExpectField(arg); }},
        {"expect-no-event", [&] { cmdExpectEvent(arg, false); }},
        {"offline", [&] { cmdOffline(true); }},
        {"online", [&] { cmdOffline(false); }},
        {"reply", [&] { cmdReply(arg); }},
        {"hold", [&] { cmdHold(); }},
        {"drop-reused", [&] { cmdDropReused(true); }},
        {"keep-reused", [&] { cmdDropReused(false); }},
        {"release", [&] { cmdRelease(arg); }},
        {"memory",
         [&] {
             app_->memoryWarning();
             say("memory warning delivered");
         }},
        {"disk-full",
         [&] {
             platform::setDiskFull(true);
             say("the disk is full: every file and store write fails");
         }},
        {"disk-room",
         [&] {
             if (arg.empty()) {
                 platform::setDiskFull(false);
                 return say("the disk has room again");
             }
             const auto bytes = parseNumber(arg);
             if (!bytes || *bytes < 0) return fail("disk-room takes a number of bytes, not \"" + arg + "\"");
             platform::setDiskRoom(static_cast<size_t>(*bytes));
             say("the disk has room for " + arg + " bytes of files");
         }},
        {"defaults", [&] { cmdDefaults(arg, false); }},
        {"defaults-remove", [&] { cmdDefaults(arg, true); }},
        {"photo", [&] { cmdPhoto(arg); }},
        {"setting", [&] { cmdSetting(arg); }},
        {"document", [&] { cmdDocument(arg); }},
        {"clock", [&] { cmdClock(arg); }},
        {"settle-limit", [&] { cmdSettleLimit(arg); }},
        {"hold-store", [&] { cmdHoldStore(arg); }},
        {"release-store", [&] { cmdReleaseStore(); }},
        {"background",
         [&] {
             app_->background();
             say("the app is in the background");
         }},
        {"foreground",
         [&] {
             app_->foreground();
             say("the app is in the foreground");
         }},
    };

    if (word == "relaunch") {
        relaunch();
        reportEvents();
        return true;
    }
    if (word == "terminate") {
        app_->terminate();
        settle();
        reportEvents();
        terminated_ = true;
        say("the app has terminated");
        return false;
    }
    auto handler = handlers.find(word);
    if (handler == handlers.end()) {
        fail("unknown command \"" + word + "\"");
        return true;
    }
    handler->second();
    settle();
    reportEvents();
    return true;
}

// --- setup ---

void Runner::cmdScreen(const std::string& arg) {
    if (launched_) return fail("screen must come before the app launches");
    auto size = parseScreenSize(arg);
    if (!size) return fail("screen needs a size such as 375x667, not \"" + arg + "\"");
    Screen::setSize({size->first, size->second});
    say("screen " + toString(Screen::size()));
}

void Runner::cmdClock(const std::string& arg) {
    auto when = parseDateTime(arg);
    std::optional<double> date;
    if (when) {
        DateComponents c;
        c.year = when->year;
        c.month = when->month;
        c.day = when->day;
        c.hour = when->hour;
        c.minute = when->minute;
        c.second = when->second;
        date = dateFromComponents(c);
    }
    if (!date)
        return fail("clock needs a local date and time such as 2016-05-03T08:00:00, not \"" + arg + "\"");
    // The wall clock alone, as a user or the network sets it: no time passes, so no timer, timeout
    // or countdown moves (`wait` moves them).
    clock_->set(*date);
    say("clock " + arg);
}

void Runner::cmdSettleLimit(const std::string& arg) {
    auto seconds = parseNumber(arg);
    if (!seconds || !(*seconds > 0) || *seconds > kLongestSettleLimitSeconds)
        return fail("settle-limit needs a number of seconds above 0 and at most " +
                    formatSeconds(kLongestSettleLimitSeconds) + ", not \"" + arg + "\"");
    options_.settleLimitSeconds = *seconds;
    setScreenSettleLimit(*seconds);
    say("each command waits at most " + formatSeconds(*seconds) + " s for its replies");
}

void Runner::cmdDefaults(const std::string& arg, bool remove) {
    UserDefaults& defaults = UserDefaults::standard();
    if (remove) {
        auto key = unquote(arg);
        if (!key || key->empty()) return fail("defaults-remove needs a key");
        defaults.removeObjectForKey(*key);
        return say("removed default " + *key);
    }
    auto words = splitWords(arg);
    if (!words || words->size() != 2)
        return fail("defaults needs a KEY and a VALUE (quote a value with spaces)");
    const std::string& key = (*words)[0];
    const std::string& value = (*words)[1];
    defaults.setObject_forKey(value, key);
    std::string shown = masker_.parameter(key, value);
    if (UserDefaults::isSecretKey(key) && shown == value) {
        masker_.remember(value, "<secret>");
        shown = "<secret>";
    }
    say("default " + key + " = " + shown);
}

void Runner::cmdPhoto(const std::string& arg) {
    auto words = splitWords(arg);
    if (!words || words->empty() || words->size() > 2)
        return fail("photo needs a FILE beside the script and, if not the saved photos, an ALBUM");
    std::filesystem::path file = (*words)[0];
    if (file.is_relative()) file = options_.scriptFolder / file;
    const std::string album = words->size() == 2 ? (*words)[1] : AssetsLibrary::kSavedPhotosFolder;
    // The album is one folder inside the library, never a path out of it.
    if (album.empty() || album == "." || album == ".." || album.find_first_of("/\\") != std::string::npos)
        return fail("photo needs an album name, not \"" + album + "\"");
    auto bytes = platform::readFile(file);
    if (!bytes || !Image::decode(*bytes)) return fail("photo cannot read a picture from " + file.string());
    const std::filesystem::path folder = AssetsLibrary::defaultFolder() / album;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::ofstream out(folder / file.filename(), std::ios::binary | std::ios::trunc);
    out << *bytes;
    out.close();
    if (ec || !out) return fail("photo cannot write into the album " + album);
    say("photo " + file.filename().string() + " in the album " + album);
}

void Runner::cmdSetting(const std::string& arg) {
    auto words = splitWords(arg);
    if (!words || words->size() != 2)
        return fail("setting needs a KEY and a VALUE (quote a value with spaces)");
    const std::string& key = (*words)[0];
    std::string value = (*words)[1];
    // The camera's picture is a file beside the script, as `photo` takes one.
    if (key == "cameraPictureFile" && std::filesystem::path(value).is_relative())
        value = (options_.scriptFolder / value).string();
    platform::Settings::shared().set(key, value);
    say("setting " + key + " = " + (*words)[1]);
}

void Runner::cmdDocument(const std::string& arg) {
    if (launched_) return fail("document must come before the app launches");
    auto words = splitWords(arg);
    if (!words || words->empty() || words->size() > 2)
        return fail("document needs a FILE beside the script and, if not its own, a NAME");
    std::filesystem::path file = (*words)[0];
    if (file.is_relative()) file = options_.scriptFolder / file;
    const std::string name = words->size() == 2 ? (*words)[1] : file.filename().string();
    // One file directly in Documents, never a path out of it.
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
        return fail("document needs a file name, not \"" + name + "\"");
    auto bytes = platform::readFile(file);
    if (!bytes) return fail("document cannot read " + file.string());
    std::ofstream out(AppFolders::documents() / name, std::ios::binary | std::ios::trunc);
    out << *bytes;
    out.close();
    if (!out) return fail("document cannot write " + name + " into the app's Documents folder");
    say("document " + name + " (the bytes of " + file.filename().string() + ")");
}

void Runner::cmdOffline(bool offline) {
    HttpClient::shared().setOffline(offline);
    Reachability::shared().forceStatus(offline ? Reachability::Status::NotReachable
                                               : Reachability::Status::Reachable);
    say(offline ? "the network is off" : "the network is on");
}

void Runner::cmdReply(const std::string& arg) {
    if (!needsServer("reply")) return;
    auto route = splitFirstWord(arg);
    auto rest = route ? splitFirstWord(route->second) : std::nullopt;
    if (!route || !rest) return fail("reply needs HANDLER ACTION STATUS|JSON|@FILE (ACTION - for none)");
    std::string handler = route->first;
    if (handler.front() != '/') handler = "/" + handler;
    const std::string action = rest->first == "-" ? "" : rest->first;
    const std::string& replyArgument = rest->second;

    sampleserver::Reply reply;
    std::string what;
    if (auto status = parseInt(replyArgument)) {
        if (*status < 100 || *status > 599) return fail("reply needs an HTTP status from 100 to 599");
        reply.status = *status;
        reply.body = "";
        what = "status " + replyArgument;
    } else if (replyArgument.front() == '@') {
        std::filesystem::path file = replyArgument.substr(1);
        if (file.is_relative()) file = options_.scriptFolder / file;
        // Sent from the file as the request comes: a page of megabytes is not copied into the runner.
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error) || !std::ifstream(file, std::ios::binary))
            return fail("reply cannot read " + file.string());
        reply.bodyFile = file;
        what = "the bytes of " + file.filename().string();
    } else {
        if (!parseJson(replyArgument))
            return fail("reply needs a status, JSON or @FILE, not " + replyArgument);
        reply.body = replyArgument;
        what = "the JSON given";
    }
    server_->setNextReply(handler, action, std::move(reply));
    say("the next reply of " + handler + (action.empty() ? "" : " action=" + action) + " is " + what);
}

void Runner::cmdDropReused(bool drop) {
    if (!needsServer(drop ? "drop-reused" : "keep-reused")) return;
    server_->dropReusedConnections(drop);
    say(drop ? "the server closes a reused connection after reading its request, with no reply"
             : "the server answers on reused connections");
}

void Runner::cmdHold() {
    if (!needsServer("hold")) return;
    server_->holdReplies(true);
    say("holding replies (each numbered in its http: event)");
}

void Runner::cmdRelease(const std::string& arg) {
    if (!needsServer("release")) return;
    if (arg == "all") {
        server_->holdReplies(false);
        return say("released every held reply; no longer holding");
    }
    auto index = parseInt(arg);
    if (!index) {
        // A held request named by what it asks: the first still waiting whose event shows the text.
        auto text = unquote(arg);
        if (!text || text->empty())
            return fail("release needs the number of a held reply, a text of its event, or all");
        takeRequests();
        for (const auto& [held, line] : heldLines_) {
            if (line.find(*text) == std::string::npos || !server_->isWaiting(held)) continue;
            server_->release(held);
            const std::string said = "released reply " + std::to_string(held) + ": " + line;
            heldLines_.erase(held);
            return say(said);
        }
        return fail("no held reply waits whose event contains \"" + *text + "\"");
    }
    if (*index < 0) return fail("release needs the number of a held reply or all, not \"" + arg + "\"");
    if (static_cast<size_t>(*index) >= server_->heldCount())
        return fail("no held reply " + arg + " (" + std::to_string(server_->heldCount()) + " held so far)");
    server_->release(static_cast<size_t>(*index));
    say("released reply " + arg);
}

// --- screen ---

void Runner::cmdTap(const std::string& arg) {
    std::string error;
    auto target = parseTarget(arg, &error);
    if (!target) return fail("tap " + error);
    auto w = window();
    if (!w) return;
    ScreenResult r = tapTarget(*w, *target);
    r.ok ? say(r.message) : fail(r.message);
}

void Runner::cmdPress(const std::string& arg) {
    auto parts = splitTrailingWords(arg, 1);
    auto seconds = parts ? parseNumber(parts->words[0]) : std::nullopt;
    if (!seconds || *seconds < 0) return fail("press needs a TARGET and SECONDS, not \"" + arg + "\"");
    std::string error;
    auto target = parseTarget(parts->target, &error);
    if (!target) return fail("press " + error);
    auto w = window();
    if (!w) return;
    ScreenResult r = pressTarget(*w, *target, *seconds, [this](double held) { advanceClock(held); });
    r.ok ? say(r.message) : fail(r.message);
}

void Runner::cmdPan(const std::string& arg) {
    auto w = window();
    if (!w) return;
    // "pan DX DY" pans from the middle of the window; "pan TARGET DX DY" from a view.
    if (auto delta = parseNumberPair(arg)) {
        ScreenResult r = panBy(*w, delta->first, delta->second);
        return r.ok ? say(r.message) : fail(r.message);
    }
    auto parts = splitTrailingWords(arg, 2);
    auto dx = parts ? parseNumber(parts->words[0]) : std::nullopt;
    auto dy = parts ? parseNumber(parts->words[1]) : std::nullopt;
    if (!dx || !dy) return fail("pan needs two numbers DX DY after an optional TARGET, not \"" + arg + "\"");
    std::string error;
    auto target = parseTarget(parts->target, &error);
    if (!target) return fail("pan " + error);
    ScreenResult r = panFromTarget(*w, *target, *dx, *dy);
    r.ok ? say(r.message) : fail(r.message);
}

void Runner::cmdSwipeRow(const std::string& arg) {
    auto parts = splitTrailingWords(arg, 1);
    if (!parts || (parts->words[0] != "left" && parts->words[0] != "right"))
        return fail("swipe-row needs a TARGET and left or right, not \"" + arg + "\"");
    std::string error;
    auto target = parseTarget(parts->target, &error);
    if (!target) return fail("swipe-row " + error);
    auto w = window();
    if (!w) return;
    ScreenResult r = swipeRow(*w, *target, parts->words[0] == "left");
    r.ok ? say(r.message) : fail(r.message);
}

void Runner::cmdType(const std::string& arg) {
    auto text = unquote(arg);
    if (!text || text->empty()) return fail("type needs the text to type");
    auto w = window();
    if (!w) return;
    ScreenResult r = typeText(*w, *text);
    r.ok ? say(r.message) : fail(r.message);
}

void Runner::cmdKey(const std::string& arg) {
    auto w = window();
    if (!w) return;
    ScreenResult r = pressKey(*w, arg);
    r.ok ? say(r.message) : fail(r.message);
}

void Runner::cmdScroll(const std::string& arg) {
    // "scroll ROW" (section 0) or "scroll SECTION ROW".
    long section = 0, row = 0;
    if (auto only = parseInt(arg)) {
        row = *only;
    } else {
        auto pair = splitFirstWord(arg);
        auto s = pair ? parseInt(pair->first) : std::nullopt;
        auto r = pair ? parseInt(pair->second) : std::nullopt;
        if (!s || !r) return fail("scroll needs [SECTION] ROW, not \"" + arg + "\"");
        section = *s;
        row = *r;
    }
    auto w = window();
    if (!w) return;
    ScreenResult r = scrollToRow(*w, section, row);
    r.ok ? say(r.message) : fail(r.message);
}

void Runner::cmdAlert(const std::string& arg) {
    auto title = unquote(arg);
    if (!title || title->empty()) return fail("alert needs the title of an action");
    auto w = window();
    if (!w) return;
    ScreenResult r = pressAlertAction(*w, *title);
    r.ok ? say(r.message) : fail(r.message);
}

void Runner::cmdWait(const std::string& arg) {
    auto seconds = parseNumber(arg);
    if (!seconds || *seconds < 0) return fail("wait needs a number of seconds, not \"" + arg + "\"");
    advanceClock(*seconds);
}

void Runner::cmdDump() {
    auto w = window();
    if (!w) return;
    out_ << dumpScreen(*w) << std::flush;
}

void Runner::cmdTexts() {
    auto w = window();
    if (!w) return;
    for (const auto& text : visibleTexts(*w)) say(text);
}

void Runner::cmdShot(const std::string& arg) {
    auto file = screenshotPath(options_.outDir, arg);
    if (!file)
        return fail("shot needs a file name ending in .png inside the output folder, not \"" + arg + "\"");
    auto w = window();
    if (!w) return;
    ImagePtr picture = renderView(*w);
    if (!picture) return fail("the screen could not be drawn");
    if (auto written = writePNG(*picture, *file); !written) return fail(written.error().description);
    say("wrote " + file->string());
}

// --- expectations ---

void Runner::cmdExpect(const std::string& arg, bool present) {
    const char* word = present ? "expect" : "expect-no";
    std::string error;
    auto target = parseTarget(arg, &error);
    if (!target) return fail(std::string(word) + " " + error);
    auto w = window();
    if (!w) return;
    const size_t found = findTargets(*w, *target).size();
    if (present && found == 0) {
        std::vector<std::string> shown = visibleTexts(*w);
        return fail("expected a " + target->describe() + "; the screen shows: " + joined(shown, " | "));
    }
    if (!present && found > 0)
        return fail("expected no " + target->describe() + ", but " + std::to_string(found) + " show");
    say(present ? "sees the " + target->describe() : "sees no " + target->describe());
}

void Runner::cmdExpectEvent(const std::string& arg, bool present) {
    const char* word = present ? "expect-event" : "expect-no-event";
    auto text = unquote(arg);
    if (!text || text->empty()) return fail(std::string(word) + " needs the text of an event");
    // What the command before it started has come in by now.
    reportEvents();
    std::vector<std::string> since;
    for (const auto& printed : recent_) since.push_back(printed.line);
    std::vector<std::string> matching;
    std::optional<size_t> matched;
    for (size_t i = 0; i < since.size(); ++i) {
        if (since[i].find(*text) == std::string::npos) continue;
        if (!matched) matched = i;
        matching.push_back(since[i]);
    }
    if (present && matched) {
        // The next expect-event looks at what came after the event matched here, and at the other
        // events of the same command, which may have come in either order.
        const size_t batch = recent_[*matched].batch;
        std::vector<PrintedEvent> left;
        for (size_t i = 0; i < recent_.size(); ++i)
            if (i != *matched && recent_[i].batch >= batch) left.push_back(std::move(recent_[i]));
        recent_ = std::move(left);
    }
    if (present && matching.empty())
        return fail("no event contains \"" + *text + "\" since the previous expect-event" +
                    (since.empty() ? " (there was none)" : "; there were: " + joined(since, " | ")));
    if (!present && !matching.empty())
        return fail("an event contains \"" + *text + "\": " + joined(matching, " | "));
    say(present ? "saw " + matching.front() : "saw no event with \"" + *text + "\"");
}

// --- the app from outside ---

void Runner::cmdPush(const std::string& arg) {
    std::optional<Json> payload = parseJson(arg);
    if (!payload || !payload->is_object()) return fail("push needs a JSON object, not " + arg);
    // The push service hands it to the application, which passes it to its delegate.
    if (!app_->push(*payload)) return fail("no app is running to receive the push");
    say("push delivered");
}

void Runner::cmdOpen(const std::string& arg) {
    if (arg.empty()) return fail("open needs a URL");
    // "<state>" stands for the state of the last authorisation request the chat app was handed: the
    // chat app returns it with its answer, and a script cannot know the fresh random value.
    std::string address = arg;
    if (address.find(kStateMark) != std::string::npos) {
        std::optional<std::string> state;
        for (const auto& request : ChatApp::sentRequests())
            if (auto* auth = std::get_if<ChatAuthRequest>(&request)) state = auth->state;
        if (!state) return fail("open: no authorisation request was sent, so there is no <state>");
        for (size_t at = address.find(kStateMark); at != std::string::npos;
             at = address.find(kStateMark, at + state->size()))
            address.replace(at, std::string(kStateMark).size(), url::encodeComponent(*state));
    }
    const bool handled = app_->open(address);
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
    // "-": the page the web view shows (its address, port included, is known only at run time); a
    // path: that path on the share-page host. An address other than the page's own is a frame inside
    // the page that shows it.
    std::string page = parts->first;
    if (page == "-")
        page = web->URL();
    else if (page.starts_with("/"))
        page = Settings::shared().sharePageHost() + page;
    if (!web->postScriptMessage(kBridgeHandlerName, *body, page))
        return fail(std::string("no script message handler \"") + kBridgeHandlerName + "\" took the message");
    say(std::string("message posted to \"") + kBridgeHandlerName + "\" from " + masker_.text(page));
}

// A screen that the app makes by class name (ClassRegistry), with its properties, pushed on the
// navigation stack on top as a screen of the app pushes one: the way to the screens no other screen
// opens.
void Runner::cmdOpenScreen(const std::string& arg) {
    auto parts = splitFirstWord(arg);
    const std::string className = parts ? parts->first : unquote(arg).value_or("");
    Json properties = Json::object();
    if (parts) {
        std::optional<Json> parsed = parseJson(parts->second);
        if (!parsed || !parsed->is_object())
            return fail("open-screen needs a JSON object of properties, not " + parts->second);
        properties = std::move(*parsed);
    }
    if (className.empty()) return fail("open-screen needs a class name");
    auto w = window();
    if (!w) return;
    auto screen = ClassRegistry::instantiate(className, properties);
    if (!screen) return fail("no screen of the class \"" + className + "\"");
    auto top = platform::testing::Driver(w).topViewController();
    auto nav = std::dynamic_pointer_cast<NavigationController>(top);
    if (!nav && top) nav = top->navigationController();
    auto from = nav ? nav->topViewController() : nullptr;
    if (!from) return fail("no navigation stack on screen");
    from->pushHidingBottomBar(screen);
    say("pushed " + className);
}

}  // namespace yzt
