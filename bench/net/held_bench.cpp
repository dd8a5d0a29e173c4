// Replies held by the sample server: what 300 (and 1,000) held replies cost the process while they wait,
// beside an idle server, over the same real time (cpu_ms_per_s), and how long holding them took to set up
// (setup_ms: each request sent on its own connection until the server has held it).

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tools/sample-server/sample_server.h"

namespace {

double processCpuMilliseconds() {
    rusage used{};
    getrusage(RUSAGE_SELF, &used);
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(used.ru_utime) + ms(used.ru_stime);
}

int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

// state.range(0) replies held while the process is measured for 0.5 s of real time per iteration.
void BM_HeldRepliesWhileTheyWait(benchmark::State& state) {
    const auto held = static_cast<size_t>(state.range(0));
    sampleserver::SampleServer server;
    if (!server.start()) return state.SkipWithError("the sample server could not listen on 127.0.0.1");
    server.holdReplies(true);
    std::vector<int> clients;
    const auto setUp = std::chrono::steady_clock::now();
    for (size_t i = 0; i < held; ++i) {
        const int fd = connectTo(server.port());
        if (fd < 0) return state.SkipWithError("no connection");
        const std::string request = "GET /ashx/x.ashx?action=held" + std::to_string(i) +
                                    " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) < 0) return state.SkipWithError("send");
        clients.push_back(fd);
    }
    if (!server.waitForHeld(held, 120)) return state.SkipWithError("the replies were not all held");
    const double setUpMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - setUp).count();
    double cpu = 0, real = 0;
    for (auto _ : state) {
        const double cpuBefore = processCpuMilliseconds();
        const auto begin = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // A look at every held reply, as the runner's settling takes after each command.
        benchmark::DoNotOptimize(server.waitingCount());
        real += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        cpu += processCpuMilliseconds() - cpuBefore;
    }
    state.counters["cpu_ms_per_s"] = real > 0 ? cpu / real : 0;
    state.counters["setup_ms"] = setUpMs;
    server.releaseAll();
    for (int fd : clients) ::close(fd);
    server.stop();
}
BENCHMARK(BM_HeldRepliesWhileTheyWait)
    ->Arg(0)
    ->Arg(300)
    ->Arg(1000)
    ->Iterations(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
