#pragma once
// The runner: starts the app headless and drives it from commands, one per line.
//
//   yzt::Runner runner(options, std::cout);
//   runner.execute("screen 375x667", 1);   // before launch
//   runner.execute("tap 首页", 2);          // launches the app first
//   runner.execute("expect ~登录成功", 3);   // fails the run when no such text shows
//   runner.execute("shot home.png", 4);    // into options.outDir
//   return runner.failures() ? 1 : 0;
//
// At start it reads the settings; when the API base address is not set it starts the bundled sample
// API server (data: the resources' sample-api folder, or options.dataFolder) on a free loopback port
// and points the settings at it. The main loop runs on a manual clock that only `wait` (and `press`)
// move. After every command the runner runs the loop until no work is queued and every request the
// app started has been answered (except replies the script holds), so the reply to a request the
// command started is in before the next command.
//
// Every command echoes as "> command"; results print as plain lines, what the app reports as
// "app: …", what the app did off screen as events ("http: …", "web: …", "chat: …", "url: …",
// "badge: …", "toast: …"), and a failed command as "error: line N: …" (execution goes on;
// failures() counts them). Login keys and secrets print as "<key>" and "<secret>".

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/testing/settle_loop.h"
#include "tools/yzt/masking.h"

namespace sampleserver {
class SampleServer;
struct RecordedRequest;
}  // namespace sampleserver

namespace platform {
class ManualClock;
class View;
class Window;
}  // namespace platform

namespace yzt {

class AppUnderTest;
class StoreHolder;

struct RunnerOptions {
    // Screenshots go here (created when needed).
    std::filesystem::path outDir = "out";
    // The sample API server's data folder; empty: the resources' sample-api folder.
    std::filesystem::path dataFolder;
    // Where `reply … @FILE` looks for a relative FILE (the script's folder).
    std::filesystem::path scriptFolder = ".";
    // Longest real time one command may wait with no progress for the app's requests to be answered
    // (and for its work to end); a command still waiting then fails, naming the requests
    // (`settle-limit` sets it from a script, --settle-limit from the command line).
    double settleLimitSeconds = 10;
    // Connections the sample server lets be open at once; 0: its own bound (half the process's
    // descriptors).
    unsigned serverConnections = 0;
};

class Runner {
  public:
    // The most a script or the command line may let one command wait (an hour).
    static constexpr double kLongestSettleLimitSeconds = 3600;
    Runner(RunnerOptions options, std::ostream& out);
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // Whether a script (its whole text) launches the app: a command other than the set-up ones comes
    // before any `quit`.
    static bool scriptLaunchesApp(std::string_view script);

    // Starts the sample server when the settings need it. False (with an error printed) when it can't.
    bool start();
    // Runs one command line (blank lines and "# comments" do nothing). Returns false once the runner
    // should read no more commands (quit, terminate).
    bool execute(const std::string& line, int lineNumber);
    // Commands that failed so far (each once, however many errors it printed).
    int failures() const { return failures_; }
    bool launched() const { return launched_; }
    // Requests the embedded sample server still keeps for the runner: those not printed yet.
    size_t requestsKept() const;

  private:
    void fail(const std::string& message);
    void say(const std::string& message);
    void ensureLaunched();
    // Ends the app as a kill does and launches a fresh one on the same home.
    void relaunch();
    std::shared_ptr<platform::Window> window();
    // Runs the loop until no work is queued and no request is in flight but held ones; a failure
    // of the command, naming what kept the app busy, when that takes longer than the settle limit.
    // Once a settling of the command has failed (here or in the driver), later ones run what is
    // ready and wait for nothing: a command fails once, after its limit. At a stop on the way of a
    // `wait` (`onTheWay`) replies that did not come are no failure: time goes on, and their timeouts
    // may end them; `waitForReplies` false waits for none.
    platform::testing::Settled settle(bool waitForReplies = true, bool onTheWay = false);
    // The requests in flight, named, for that failure.
    std::string requestsOut();
    // Moves the manual clock by `seconds`, stopping at each timer to let its work settle
    // (platform::testing::advanceSettled); once the command's settling failed, straight to the end.
    void advanceClock(double seconds);
    bool needsServer(const std::string& command);

    // --- events (runner_events.cpp) ---
    void startObserving();
    void stopObserving();
    // Notes overlays that show text (checked after every settle, so a short toast is seen too).
    void watchOverlays();
    // Prints the events since the last call and keeps them for expect-event.
    void reportEvents();
    void event(const std::string& line);
    // A request as its http: event shows it (secrets masked, no held number).
    std::string requestLine(const sampleserver::RecordedRequest& request);
    // Takes the requests the server recorded since the last look (the server then forgets them): their
    // events wait for the next report, and a held one's line is kept while it may still be released.
    void takeRequests();
    // Fails the command when the sample server turned connections away since the last look, naming
    // why (no descriptor left, over its bound): what failed on them is the runner's own shortage,
    // not the app's doing.
    void reportRefusals();

    // --- commands ---
    void cmdScreen(const std::string& arg);
    void cmdTap(const std::string& arg);
    void cmdPress(const std::string& arg);
    void cmdPan(const std::string& arg);
    void cmdSwipeRow(const std::string& arg);
    void cmdType(const std::string& arg);
    void cmdKey(const std::string& arg);
    void cmdScroll(const std::string& arg);
    void cmdAlert(const std::string& arg);
    void cmdWait(const std::string& arg);
    void cmdDump();
    void cmdTexts();
    void cmdShot(const std::string& arg);
    void cmdPush(const std::string& arg);
    void cmdOpen(const std::string& arg);
    void cmdBridge(const std::string& arg);
    void cmdOpenScreen(const std::string& arg);
    void cmdExpect(const std::string& arg, bool present);
    void cmdExpectEvent(const std::string& arg, bool present);
    void cmdExpectField(const std::string& arg);
    void cmdOffline(bool offline);
    void cmdReply(const std::string& arg);
    void cmdHold();
    void cmdDropReused(bool drop);
    void cmdRelease(const std::string& arg);
    void cmdDefaults(const std::string& arg, bool remove);
    void cmdPhoto(const std::string& arg);
    void cmdSetting(const std::string& arg);
    void cmdDocument(const std::string& arg);
    void cmdClock(const std::string& arg);
    void cmdSettleLimit(const std::string& arg);
    // Another process holding the store file locked (store_holder.cpp).
    void cmdHoldStore(const std::string& arg);
    void cmdReleaseStore();

    RunnerOptions options_;
    std::ostream& out_;
    std::unique_ptr<sampleserver::SampleServer> server_;
    std::unique_ptr<AppUnderTest> app_;
    std::shared_ptr<platform::ManualClock> clock_;
    std::unique_ptr<StoreHolder> storeHolder_;
    bool launched_ = false;
    bool terminated_ = false;
    int failures_ = 0;
    int line_ = 0;
    // The command being run printed an error already.
    bool commandFailed_ = false;
    // The command's settling failed, and platform::testing::settlingsGivenUp() when it began.
    bool commandUnsettled_ = false;
    uint64_t givenUpBefore_ = 0;

    Masker masker_;
    // Events heard from observers, waiting to be printed.
    std::vector<std::string> heard_;
    // Events printed after the one the previous expect-event matched, and those printed after the
    // same command as it: one command's requests reach the server in no fixed order.
    struct PrintedEvent {
        std::string line;
        size_t batch = 0;
    };
    std::vector<PrintedEvent> recent_;
    size_t batch_ = 0;
    // http: events of requests taken from the server and not printed yet.
    std::vector<std::string> requestEvents_;
    // The held requests that may still wait for their release, by number: their lines for `release TEXT`.
    std::map<size_t, std::string> heldLines_;
    // Each request field's value, whole, in the last request that carried it (events shorten them).
    std::map<std::string, std::string> lastFields_;
    size_t chatSeen_ = 0;
    size_t urlsSeen_ = 0;
    long badgeSeen_ = 0;
    // Overlays on screen with the text they showed when last seen.
    std::vector<std::pair<std::weak_ptr<platform::View>, std::string>> overlays_;
};

}  // namespace yzt
