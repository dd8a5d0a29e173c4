// A long session of the runner on its embedded sample server, in this process: a round opens a
// question and an article and goes back each time. One row times the first round, the other the 250th
// (after 249 untimed): a command should cost what it does, not what came before it. rss_mib is the
// process's resident memory after the timed round.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/app/bench_runner.h"

namespace {

// Every round starts and ends on the ask-expert tab's question list (its title 问专家, the tab bar
// shown). The question opens on the screen titled 问题, the article on the one titled 文章.
const char* const kRound[] = {
    "tap ~大棚黄瓜叶片正面出现黄色多角形病斑",    "expect 问题", "tap 返回", "expect 问专家", "tap ~技术文章",
    "tap ~番茄晚疫病：连阴天后三天内必须用药",    "expect 文章", "tap 返回", "expect 问专家", "tap ~最新问题",
    "expect ~大棚黄瓜叶片正面出现黄色多角形病斑",
};

double residentMiB() {
    std::ifstream status("/proc/self/statm");
    long pages = 0, resident = 0;
    status >> pages >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct Session {
    Session()
        : run("yzt-bench-session",
              {"screen 375x667", "defaults uid sample-login-key-10001", "defaults UID 10001", "tap 问专家"}) {
    }
    void round() {
        for (const char* command : kRound) run.execute(command);
        ++rounds;
    }
    benchrunner::BenchRunner run;
    int rounds = 0;
};

Session& session() {
    static Session* one = new Session;  // lives to the end of the process, as a user's session would
    return *one;
}

void BM_LongSessionRound(benchmark::State& state) {
    Session& s = session();
    if (!s.run.started) return state.SkipWithError("the runner's sample server could not start");
    const int round = static_cast<int>(state.range(0));
    for (auto _ : state) {
        while (s.rounds < round - 1) s.round();
        const auto begin = std::chrono::steady_clock::now();
        s.round();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    }
    state.counters["rss_mib"] = residentMiB();
    state.counters["failed_commands"] = s.run.runner->failures();
}
BENCHMARK(BM_LongSessionRound)
    ->Arg(1)
    ->Arg(250)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
