#pragma once
// The runner: starts the app headless and drives it from commands, one per line.
//
//   yzt::Runner runner(options, std::cout);
//   runner.execute("screen 375x667", 1);   // before launch
//   runner.execute("tap 首页", 2);          // launches the app first
//   runner.execute("shot home.png", 3);    // into options.outDir
//   return runner.failures() ? 1 : 0;
//
// At start it reads the settings; when the API base address is not set it starts the bundled sample
// API server (data: the resources' sample-api folder) on a free loopback port and points the settings
// at it. The main loop runs on a manual clock that only `wait` moves. After every command the runner
// takes what the network hands back: it runs the loop until no work has arrived for a short quiet
// spell of real time, so a reply to a request the command started is in before the next command.
//
// Every command echoes as "> command"; results print as plain lines, what the app reports as
// "app: …", and a failed command as "error: line N: …" (execution goes on; failures() counts them).

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

namespace sampleserver {
class SampleServer;
}

namespace platform {
class Window;
}

namespace yzt {

struct RunnerOptions {
    // Screenshots go here (created when needed).
    std::filesystem::path outDir = "out";
    // Real time the loop must stay quiet before a command counts as done.
    double quietSeconds = 0.06;
};

class Runner {
  public:
    Runner(RunnerOptions options, std::ostream& out);
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // Starts the sample server when the settings need it. False (with an error printed) when it can't.
    bool start();
    // Runs one command line (blank lines and "# comments" do nothing). Returns false once the runner
    // should read no more commands (quit, terminate).
    bool execute(const std::string& line, int lineNumber);
    // Commands that failed so far.
    int failures() const { return failures_; }
    bool launched() const { return launched_; }

  private:
    struct Command;
    void fail(const std::string& message);
    void say(const std::string& message);
    void ensureLaunched();
    std::shared_ptr<platform::Window> window();
    // Runs the loop until the network has been quiet for quietSeconds (at most a few seconds).
    void settle();
    // Moves the manual clock by `seconds`, stopping at each timer to let its work settle.
    void advanceClock(double seconds);

    void cmdScreen(const std::string& arg);
    void cmdTap(const std::string& arg);
    void cmdType(const std::string& arg);
    void cmdPan(const std::string& arg);
    void cmdScroll(const std::string& arg);
    void cmdAlert(const std::string& arg);
    void cmdWait(const std::string& arg);
    void cmdDump();
    void cmdShot(const std::string& arg);
    void cmdPush(const std::string& arg);
    void cmdOpen(const std::string& arg);
    void cmdBridge(const std::string& arg);

    RunnerOptions options_;
    std::ostream& out_;
    std::unique_ptr<sampleserver::SampleServer> server_;
    bool launched_ = false;
    bool terminated_ = false;
    int failures_ = 0;
    int line_ = 0;
};

}  // namespace yzt
