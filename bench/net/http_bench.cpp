// 1,000 sequential small GET requests through the HTTP client to the sample server on loopback;
// items_per_second is requests per second (start, reply, delivery on the main loop).

#include <benchmark/benchmark.h>

#include "platform/foundation/run_loop.h"
#include "platform/net/http_client.h"
#include "tools/sample-server/sample_server.h"

namespace {

// Sends one GET at a time: each round starts a request on the shared client, then runs the main
// loop on this thread until a callback sets `done`, so a round's time covers the whole trip.
constexpr int kRequests = 1000;

void BM_SequentialSmallGet(benchmark::State& state) {
    auto& loop = platform::RunLoop::main();
    loop.adoptCurrentThread();
    sampleserver::ServerOptions options;
    options.keepAliveSeconds = 1;
    sampleserver::SampleServer server(options);
    if (!server.start()) {
        // SkipWithError only marks the run as failed; the return is what leaves the function.
        state.SkipWithError("the sample server could not listen on 127.0.0.1");
        return;
    }
    server.setReply("/ashx/bbs_Card.ashx", "list", R"({"code":"200","datas":[{"ID":"1","title":"小麦"}]})");
    std::string address = server.baseUrl() + "/ashx/bbs_Card.ashx";
    auto& client = platform::HttpClient::shared();
    int failures = 0;
    for (auto _ : state) {
        bool done = false;
        client.get(
            address, {{"action", "list"}, {"page", "1"}, {"key", "bench"}},
            [&](const platform::HttpResponse& response) {
                benchmark::DoNotOptimize(response.body.data());
                done = true;
            },
            [&](const platform::Error&) {
                // A failed request ends its round too, so it is still timed and counted as an
                // item; the failures counter, a total over the rounds, reveals it.
                ++failures;
                done = true;
            });
        if (!loop.runUntil([&] { return done; }, 10)) {
            state.SkipWithError("a request did not complete");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["failures"] = failures;
    server.stop();
}
// Real time sets the rate, waiting included: 1,000 rounds in 0.5 s give 2,000 items per second.
BENCHMARK(BM_SequentialSmallGet)->Iterations(kRequests)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
