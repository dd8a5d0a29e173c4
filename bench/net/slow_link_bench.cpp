// A 2.3 MB picture down and up through a slow mobile link (20 kB/s on loopback) with the HTTP
// client's own 60 s timeout on the system clock: each transfer takes nearly two minutes and must
// complete, since its bytes never stop moving. "completed" is 1 when it did; the time is real time.

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/net/http_client.h"
#include "tests/net/throttled_server.h"

namespace {

constexpr size_t kPictureBytes = 2300 * 1000;
constexpr size_t kLinkBytesPerSecond = 20 * 1000;

std::string picture() {
    std::mt19937 engine(5);
    std::string bytes(kPictureBytes, '\0');
    for (auto& c : bytes) c = static_cast<char>(engine() & 0xFF);
    return bytes;
}

void transfer(benchmark::State& state, bool upload) {
    auto& loop = platform::RunLoop::main();
    loop.adoptCurrentThread();
    loop.useSystemClock();
    const std::string bytes = picture();
    for (auto _ : state) {
        testsupport::ThrottledServer link(kLinkBytesPerSecond);
        link.setReplyBody(bytes);
        platform::Settings::shared().set(platform::Settings::kApiBaseAddress, link.url("/"));
        bool done = false, completed = false;
        auto ok = [&](const platform::HttpResponse& response) {
            completed = upload || response.body == bytes;
            done = true;
        };
        auto failed = [&](const platform::Error& error) {
            state.SkipWithError(("the transfer failed: " + error.description).c_str());
            done = true;
        };
        auto& client = platform::HttpClient::shared();
        if (upload)
            client.postMultipart(link.url("/api/test/Upload.ashx?action=app1"), {},
                                 {{"File", "test0.png", "image/png", bytes}}, ok, failed);
        else
            client.get(link.url("/big.png"), {}, ok, failed);
        loop.runUntil([&] { return done; }, 600);
        state.counters["completed"] = completed ? 1 : 0;
        state.counters["transfer_over_timeout"] =
            static_cast<double>(kPictureBytes) / kLinkBytesPerSecond / client.timeout();
    }
}

void BM_SlowLinkDownload(benchmark::State& state) {
    transfer(state, false);
}
void BM_SlowLinkUpload(benchmark::State& state) {
    transfer(state, true);
}
BENCHMARK(BM_SlowLinkDownload)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_SlowLinkUpload)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
