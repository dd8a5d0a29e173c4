// The app's launch, headless, against the bundled sample API server on loopback: the application
// delegate's did-finish-launching (unread counts, chat-app and push registration, the reachability
// watch, the window with the tab bar controller) up to the home screen laid out in a 375 × 667
// window. Each iteration starts from a fresh application and fresh shared objects in one app home;
// "signed in" launches with a login key, which also sends the two unread-count requests.
//
// The cold launches run each launch in a new process, as a user meets it: the program starts itself
// as a child that sets up as the runner does (app home, sample server, screen), launches, and
// reports the time from the launch to the first frame (the home screen laid out) and from its own
// start. The app home stays between runs, as on a device. The reference in the same run is a bare
// child that stops before the launch.
//
// The runner pair starts the runner (tools/yzt) with a script that launches the app, waits for the
// home screen to settle and quits, and with a bare `quit`: the first is the whole process from exec
// to the home screen settled (and its exit), with its peak memory; the second, in the same run, is
// the floor every run of the runner pays (loading its libraries, the sample server's start and stop).
//
// The page pairs start the runner with a script that opens a list whose first page the sample server
// answers with a page of 2,000 rows or one holding a 5 MB question, against the same script with a
// page of 20 ordinary rows: the difference is what the page's size costs, through the runner.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "bench/common/bench_ratios.h"
#include "bench/common/reply_pages.h"
#include "common/app_links.h"
#include "platform/device/push_notifications.h"
#include "platform/foundation/app_folders.h"
#include "platform/foundation/console.h"
#include "platform/foundation/json.h"
#include "platform/foundation/process_memory.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/reachability.h"
#include "platform/ui/application.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/text/text_measurer.h"
#include "platform/ui/window.h"
#include "platform/wechat/chat_app.h"
#include "service/request_manager.h"
#include "service/some_essential_words.h"
#include "service/user.h"
#include "service/vk_unread_messages_manager.h"
#include "shell/app_delegate.h"
#include "shell/custom_tab_bar_controller.h"
#include "tools/sample-server/sample_server.h"

namespace {

using namespace platform;

void resetApp() {
    Reachability::shared().stopMonitoring();
    Application::shared().reset();
    CustomTabBarController::resetSharedForTesting();
    VKUnreadMessagesManager::setBadgeSink(nullptr);
    AppLinks::setTabBarSource(nullptr);
    RequestManager::resetSharedForTesting();
    RequestManager::setContextProvider(nullptr);
    User::resetSharedForTesting();
    SomeEssentialWords::resetSharedForTesting();
    VKUnreadMessagesManager::resetSharedForTesting();
    PushNotifications::shared().reset();
    ChatApp::reset();
    Storyboard::removeAll();
}

// The bundled sample API, each connection closed after its reply.
sampleserver::ServerOptions bundledServerOptions() {
    sampleserver::ServerOptions options;
    options.dataFolder = AppFolders::resources() / "sample-api";
    options.keepAlive = false;
    return options;
}

void launchToHome(benchmark::State& state, bool signedIn) {
    const auto home = std::filesystem::temp_directory_path() / "yzt-bench-app-launch";
    std::filesystem::remove_all(home);
    AppFolders::setHome(home);
    RunLoop::main().adoptCurrentThread();
    setConsoleSink([](const std::string&) {});

    sampleserver::SampleServer server(bundledServerOptions());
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

// --- cold launches, one process each ---

extern "C" char** environ;
std::string gSelf;  // this program, for the children

int64_t monotonicNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t threadCpuNanoseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// What the kernel reports of a process that ended.
struct ProcessUsage {
    double cpuMilliseconds = 0;  // user and system, all threads
    double minorFaults = 0;      // pages first touched: what the memory advice changes, whatever the load
};

// Runs `argv` with its standard output into `out` (when given), standard error dropped, `home` as
// YZT_HOME; returns its exit status, or -1, and what it used.
int runProcess(const std::vector<std::string>& args, const std::filesystem::path& home, std::string* out,
               ProcessUsage* used) {
    int pipeFds[2] = {-1, -1};
    if (out && ::pipe(pipeFds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("YZT_HOME=", 0) != 0 && entry.rfind("YZT_API_BASE=", 0) != 0) env.push_back(entry);
    }
    env.push_back("YZT_HOME=" + home.string());
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (out) {
        ::close(pipeFds[1]);
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
            out->append(buffer, static_cast<size_t>(n));
        ::close(pipeFds[0]);
    }
    if (spawned != 0) return -1;
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid) return -1;
    used->cpuMilliseconds = (double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec)) * 1e3 +
                            (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) * 1e-3;
    used->minorFaults = double(usage.ru_minflt);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The child: "bare" stops before the launch; "in" and "out" launch signed in or signed out.
int launchChild(const std::string& mode) {
    const int64_t started = monotonicNanoseconds();
    // As the runner starts with a script that launches the app.
    if (mode != "bare") TextMeasurer::warmUpInBackground();
    RunLoop::main().adoptCurrentThread();
    setConsoleSink([](const std::string&) {});
    sampleserver::SampleServer server(bundledServerOptions());
    if (!server.start()) return 3;
    Settings::shared().set(Settings::kApiBaseAddress, server.baseUrl());
    Screen::setSize({375, 667});
    int64_t launched = monotonicNanoseconds(), firstFrame = launched;
    int64_t cpuAtLaunch = threadCpuNanoseconds(), cpuAtFrame = cpuAtLaunch;
    if (mode != "bare") {
        launched = monotonicNanoseconds();
        cpuAtLaunch = threadCpuNanoseconds();
        auto delegate = std::make_shared<AppDelegate>();
        Application::shared().launch(delegate);
        delegate->window()->layoutIfNeeded();
        firstFrame = monotonicNanoseconds();
        cpuAtFrame = threadCpuNanoseconds();
    }
    std::printf("%lld %lld %lld %lld\n", static_cast<long long>(started), static_cast<long long>(launched),
                static_cast<long long>(firstFrame), static_cast<long long>(cpuAtFrame - cpuAtLaunch));
    std::fflush(stdout);
    // A clean exit: the app's pending work is dropped, the server stops.
    server.stop();
    return 0;
}

// A home whose defaults say signed in ("in") or out, kept for the benchmark's runs.
std::filesystem::path childHome(const std::string& mode) {
    const auto home = std::filesystem::temp_directory_path() /
                      ("yzt-bench-cold-" + mode + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    AppFolders::setHome(home);
    RunLoop::main().adoptCurrentThread();
    if (mode == "in")
        UserDefaults::standard().setObject_forKey(std::string("0f3c9a51d2"), "uid");
    else
        UserDefaults::standard().removeObjectForKey("uid");
    UserDefaults::standard().synchronize();
    AppFolders::resetHome();
    return home;
}

// Time: launch to first frame (real). Counters: the main thread's CPU time over the same stretch,
// real time from the process's own start and from the spawn, and the whole process's CPU time.
void coldLaunch(benchmark::State& state, const std::string& mode) {
    const auto home = childHome(mode);
    double fromStart = 0, fromExec = 0, launchCpu = 0, processCpu = 0;
    for (auto _ : state) {
        std::string out;
        ProcessUsage used;
        const int64_t spawned = monotonicNanoseconds();
        if (runProcess({gSelf, "--launch-child", mode}, home, &out, &used) != 0) {
            state.SkipWithError("the child failed");
            break;
        }
        long long started = 0, launched = 0, frame = 0, mainCpu = 0;
        std::istringstream(out) >> started >> launched >> frame >> mainCpu;
        state.SetIterationTime(double(frame - launched) * 1e-9);
        fromStart += double(frame - started) * 1e-6;
        fromExec += double(frame - spawned) * 1e-6;
        launchCpu += double(mainCpu) * 1e-6;
        processCpu += used.cpuMilliseconds;
    }
    const double n = double(std::max<int64_t>(1, state.iterations()));
    state.counters["launch_cpu_ms"] = launchCpu / n;
    state.counters["start_to_frame_ms"] = fromStart / n;
    state.counters["exec_to_frame_ms"] = fromExec / n;
    state.counters["process_cpu_ms"] = processCpu / n;
    std::filesystem::remove_all(home);
}

void BM_ColdLaunchToFirstFrameSignedOut(benchmark::State& state) {
    coldLaunch(state, "out");
}
void BM_ColdLaunchToFirstFrameSignedIn(benchmark::State& state) {
    coldLaunch(state, "in");
}
void BM_ColdProcessWithoutLaunch(benchmark::State& state) {
    coldLaunch(state, "bare");
}

BENCHMARK(BM_ColdLaunchToFirstFrameSignedOut)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_ColdLaunchToFirstFrameSignedIn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_ColdProcessWithoutLaunch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// --- the runner, whole process ---

// `files` are written beside the script (name, bytes). The app home stays between the runs (as on a
// device) unless `freshHome`. `settings`, when given, is the app home's settings file.
void runner(benchmark::State& state, const std::string& script,
            const std::vector<std::pair<std::string, std::string>>& files = {}, bool freshHome = false,
            const std::string& settings = {}) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("yzt-bench-runner-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto file = folder / "script.yzt";
    std::ofstream(file) << script;
    for (const auto& [name, bytes] : files) std::ofstream(folder / name, std::ios::binary) << bytes;
    const auto home = folder / "home";
    // The runner writes its own peak (ru_maxrss of a child spawned from this large process would count
    // this process's size).
    const auto peakFile = folder / "peak";
    ::setenv("YZT_PEAK_MEMORY_FILE", peakFile.c_str(), 1);
    double processCpu = 0, minorFaults = 0, peakMiB = 0;
    for (auto _ : state) {
        if (freshHome) std::filesystem::remove_all(home);
        if (!settings.empty()) {
            std::filesystem::create_directories(home);
            std::ofstream(home / "settings.json") << settings;
        }
        const auto begin = std::chrono::steady_clock::now();
        ProcessUsage used;
        if (runProcess({YZT_RUNNER_PATH, "--script", file.string(), "--out", (folder / "out").string()}, home,
                       nullptr, &used) != 0) {
            state.SkipWithError("the runner failed");
            break;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        processCpu += used.cpuMilliseconds;
        minorFaults += used.minorFaults;
        double peakKiB = 0;
        if (!(std::ifstream(peakFile) >> peakKiB)) {
            state.SkipWithError("the runner wrote no peak");
            break;
        }
        peakMiB = std::max(peakMiB, peakKiB / 1024);
    }
    const double n = double(std::max<int64_t>(1, state.iterations()));
    state.counters["process_cpu_ms"] = processCpu / n;
    state.counters["minor_faults"] = minorFaults / n;
    // The highest of the iterations: the goal bounds every launch.
    state.counters["peak_rss_mib"] = peakMiB;
    ::unsetenv("YZT_PEAK_MEMORY_FILE");
    std::filesystem::remove_all(folder);
}

void BM_RunnerLaunchScript(benchmark::State& state) {
    runner(state, "expect 首页\nquit\n");
}
void BM_RunnerBareQuit(benchmark::State& state) {
    runner(state, "quit\n");
}

// The launch and five screenshots of the home screen: what a `shot` costs in a scenario, drawing
// and the PNG file included.
void BM_RunnerFiveShots(benchmark::State& state) {
    runner(state, "expect 首页\nshot 1.png\nshot 2.png\nshot 3.png\nshot 4.png\nshot 5.png\nquit\n");
}

BENCHMARK(BM_RunnerLaunchScript)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_RunnerFiveShots)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_RunnerBareQuit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// The same launch against a hostile server on the same machine: every API request answered with a
// gzip body of about 10 kB that inflates to 10 MB of empty lists (`[[],[],…]`), each refused as an
// unreadable reply.
void BM_RunnerLaunchGzipReplies(benchmark::State& state) {
    sampleserver::SampleServer server(bundledServerOptions());
    if (!server.start()) {
        state.SkipWithError("the sample server could not start");
        return;
    }
    sampleserver::Reply packed;
    packed.body = "[";
    while (packed.body.size() < 10u << 20) packed.body += "[],";
    packed.body.back() = ']';
    packed.gzip = true;
    server.setEveryReply(packed);
    Json settings = {{Settings::kApiBaseAddress, server.baseUrl()},
                     {Settings::kStaticResourceAddress, server.baseUrl() + "/static/"}};
    runner(state, "expect 首页\nquit\n", {}, false, writeJson(settings, false));
    server.stop();
}
BENCHMARK(BM_RunnerLaunchGzipReplies)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// --- a page's reply through the runner, whole process ---
// The runner launches the app signed in on a fresh app home, the sample server answers the list's
// first page with the page given, the list's tab is opened and the page's rows are seen on it; each
// page beside its twin of 20 ordinary rows in the same run. The difference is what the page's size costs on
// its way (the runner reading the file and the sample server sending it included).

const char* const kSignedIn = "screen 375x667\ndefaults uid sample-login-key-10001\ndefaults UID 10001\n";

void questionPageThroughRunner(benchmark::State& state, replypages::Page page) {
    runner(state,
           std::string(kSignedIn) +
               "reply ashx/bbs_Card.ashx/ listios @page.json\ntap 问专家\nexpect "
               "~大棚黄瓜叶片正面出现黄色多角形病斑\nquit\n",
           {{"page.json", replypages::questionPage(page)}}, true);
}
void noticesPageThroughRunner(benchmark::State& state, replypages::Page page) {
    runner(state,
           std::string(kSignedIn) +
               "reply ashx/sys/sys_message.ashx list @page.json\ntap 消息\nwait 1\ntap 通知\nwait 1\nexpect "
               "~植保站王工\nquit\n",
           {{"page.json", replypages::noticesPage(page)}}, true);
}

BENCHMARK_CAPTURE(questionPageThroughRunner, ordinary, replypages::Page::ordinary)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(questionPageThroughRunner, hugeQuestion, replypages::Page::hugeQuestion)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(questionPageThroughRunner, manyRows, replypages::Page::manyRows)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(noticesPageThroughRunner, ordinary, replypages::Page::ordinary)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(noticesPageThroughRunner, manyRows, replypages::Page::manyRows)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

static std::string pageThroughRunner(const std::string& list, const std::string& page) {
    return list + "PageThroughRunner/" + page + "/iterations:10/manual_time";
}

int main(int argc, char** argv) {
    // The process as the runner sets its up (the cold launches' children included).
    platform::keepFreedMemoryForReuse();
    if (argc == 3 && std::string(argv[1]) == "--launch-child") return launchChild(argv[2]);
    gSelf = std::filesystem::canonical("/proc/self/exe").string();
    const std::string out = "BM_ColdLaunchToFirstFrameSignedOut/iterations:15/manual_time";
    const std::string in = "BM_ColdLaunchToFirstFrameSignedIn/iterations:15/manual_time";
    const std::string script = "BM_RunnerLaunchScript/iterations:15/manual_time";
    const std::string bare = "BM_RunnerBareQuit/iterations:15/manual_time";
    return benchratios::run(
        argc, argv,
        {benchratios::Pair(out, in, "signed out ≈ signed in"),
         benchratios::Pair(out, in, "signed out ≈ signed in").onCounter("launch_cpu_ms"),
         benchratios::Pair(script, bare, "≤ 100 ms").asFigure(),
         benchratios::Pair(script, bare, "≤ 37 MiB").asFigure().onCounter("peak_rss_mib"),
         benchratios::Pair("BM_RunnerLaunchGzipReplies/iterations:5/manual_time", script,
                           "the launch's, plus the bodies in flight")
             .asFigure()
             .onCounter("peak_rss_mib"),
         benchratios::Pair(script, bare, "≤ 60 ms").asDifference(),
         benchratios::Pair("BM_RunnerFiveShots/iterations:15/manual_time", script, "≤ 40 ms a screenshot")
             .asDifferenceEach(5),
         benchratios::Pair(script, bare, "≤ 60 ms").asDifference().onCounter("process_cpu_ms"),
         benchratios::Pair(pageThroughRunner("question", "hugeQuestion"),
                           pageThroughRunner("question", "ordinary"), "≤ 100 ms")
             .asDifference(),
         benchratios::Pair(pageThroughRunner("question", "manyRows"),
                           pageThroughRunner("question", "ordinary"), "≤ 100 ms")
             .asDifference(),
         benchratios::Pair(pageThroughRunner("notices", "manyRows"), pageThroughRunner("notices", "ordinary"),
                           "≤ 100 ms")
             .asDifference()});
}
