// The runner's commands beside held replies, on its embedded sample server, in this process: the same
// commands (a look at the texts, an expectation, half a second of waiting) timed with no reply held,
// then with 2,000 held requests of the app's HTTP client waiting for their release. A command should
// cost what it does, not what is held (per_command_ms).

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/app/bench_runner.h"
#include "platform/foundation/settings.h"
#include "platform/net/http_client.h"

namespace {

const char* const kCommands[] = {"texts", "expect 问专家", "wait 0.5"};
constexpr int kRounds = 20;

struct Session {
    Session() : run(withOpenFilesRaised("yzt-bench-held"), {"screen 375x667", "tap 问专家", "hold"}) {}
    // Each held request keeps a connection open at both of its ends in this process: the limit of open
    // files is raised before the runner starts.
    static std::string withOpenFilesRaised(const char* homeName) {
        rlimit files{};
        if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
            files.rlim_cur = files.rlim_max;
            setrlimit(RLIMIT_NOFILE, &files);
        }
        return homeName;
    }
    // Requests of the app's client until `count` are held; the next command waits until the server
    // holds them all.
    void holdUpTo(size_t count) {
        const std::string base = platform::Settings::shared().apiBaseAddress();
        while (requests.size() < count)
            requests.push_back(platform::HttpClient::shared().get(
                base + "/ashx/bench.ashx", {{"action", "held"}, {"n", std::to_string(requests.size())}},
                [](const platform::HttpResponse&) {}, [](const platform::Error&) {}));
        run.execute("texts");
    }
    benchrunner::BenchRunner run;
    std::vector<std::shared_ptr<platform::HttpRequestHandle>> requests;
};

Session& session() {
    static Session* one = new Session;  // lives to the end of the process
    return *one;
}

void BM_CommandsBesideHeldReplies(benchmark::State& state) {
    Session& s = session();
    if (!s.run.started) return state.SkipWithError("the runner's sample server could not start");
    s.holdUpTo(static_cast<size_t>(state.range(0)));
    const int failedBefore = s.run.runner->failures();
    double seconds = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        for (int round = 0; round < kRounds; ++round)
            for (const char* command : kCommands) s.run.execute(command);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        seconds += took;
        state.SetIterationTime(took);
    }
    const double commands = double(state.iterations()) * kRounds * std::size(kCommands);
    state.counters["per_command_ms"] = commands > 0 ? seconds * 1e3 / commands : 0;
    state.counters["held"] = static_cast<double>(platform::HttpClient::shared().inFlightCount());
    state.counters["failed_commands"] = s.run.runner->failures() - failedBefore;
}
BENCHMARK(BM_CommandsBesideHeldReplies)
    ->Arg(0)
    ->Arg(2000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
