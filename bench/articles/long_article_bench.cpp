// Opening a sponsored article through the app, headless, with Pango text, against the bundled sample
// server on loopback: the screen pushed, its article request sent, the reply read and the header
// built, until the body's first part is laid out on screen. Bodies: the sample article's short body
// (the reference), a 500 kB article of Chinese paragraphs with pictures, and 500 kB of short lines
// ("<div>x</div>"). Then the cost of one "继续阅读": the next part made, laid out and the screen
// laid out again.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "articles/article_body_parts.h"
#include "articles/main_article_detail_vc.h"
#include "bench/common/bench_screen.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/json.h"
#include "platform/foundation/settings.h"
#include "platform/image/image_loader.h"
#include "platform/net/http_client.h"
#include "platform/net/reachability.h"
#include "platform/ui/button.h"
#include "tools/sample-server/sample_server.h"

namespace {

using namespace platform;

constexpr const char* kMaterialRoute = "/ashx/ad/ad_Material.ashx";
constexpr size_t kLongBodyBytes = 500 * 1000;

// 500 kB of farm-advice paragraphs with a picture after about every 5 kB.
std::string longArticleBody() {
    const std::string paragraph =
        "<p>连续阴雨后，大棚番茄下部叶片先出现水浸状暗绿色病斑，湿度大时叶背长出白色霉层；"
        "青果上是褐色硬斑。发病前用代森锰锌保护，发病初期用烯酰吗啉或霜脲·锰锌，五到七天一次。</p>";
    std::string html;
    int pictures = 0;
    while (html.size() < kLongBodyBytes) {
        html += paragraph;
        if (html.size() > static_cast<size_t>(pictures + 1) * 5000)
            html += "<p><img src=\"http://127.0.0.1:8080/static/upload/art/blight-leaf-" +
                    std::to_string(pictures++) + ".jpg\"/></p>";
    }
    return html;
}

// 500 kB of short lines, numbered at first.
std::string shortLinesBody() {
    std::string html;
    for (int n = 1; n <= 250; ++n) html += "<div>第" + std::to_string(n) + "行</div>\n";
    while (html.size() < kLongBodyBytes) html += "<div>x</div>\n";
    return html;
}

// The sample article's own body.
std::string sampleBody() {
    return "<p>晚疫病是番茄上危害最大的病害之一，阴雨连绵、昼暖夜凉的天气最易流行。</p><p>叶片上先出现暗绿色"
           "水浸状病斑，湿度大时叶背长出白色霉层；果实上是油浸状褐色硬斑。</p><p><img "
           "src=\"http://127.0.0.1:8080/static/upload/art/blight-fruit.jpg\" style=\"max-width: "
           "100%\"/></p><p>发病前用保护性药剂，如代森锰锌；发病初期换治疗性药剂，7天一次，连喷2到3次。</p>";
}

// The screen benchmarks' app (fresh home and store, 375 × 667) online against the sample server,
// which answers the article with `body`.
struct ArticleBench : benchscreen::ScreenBench {
    sampleserver::SampleServer server;
    std::shared_ptr<MainArticleDetailVC> screen;

    static sampleserver::ServerOptions options() {
        sampleserver::ServerOptions o;
        o.dataFolder = AppFolders::resources() / "sample-api";
        o.keepAlive = false;
        return o;
    }

    explicit ArticleBench(const std::string& body) : ScreenBench("articles"), server(options()) {
        if (!server.start()) return;
        Settings::shared().set(Settings::kApiBaseAddress, server.baseUrl());
        Settings::shared().set(Settings::kStaticResourceAddress, server.baseUrl() + "/static/");
        Reachability::shared().forceStatus(Reachability::Status::Reachable);
        server.setReply(
            kMaterialRoute, "show",
            writeJson(
                Json{{"code", 200}, {"datas", {{"cover", ""}, {"contents", body}, {"ad", Json::object()}}}}));
    }
    ~ArticleBench() {
        close();
        server.stop();
        Settings::shared().clearOverrides();
    }
    bool ready() const { return !server.baseUrl().empty(); }

    // The screen pushed, until its body's first part is laid out on screen.
    bool open() {
        screen = ViewControllerBase::create<MainArticleDetailVC>();
        screen->setArticleId(std::string("601"));
        screen->setArticleTitle(std::string("番茄晚疫病的识别与防治"));
        show(screen, false);
        if (!RunLoop::main().runUntil([&] { return screen->isLoaded(); }, 30)) return false;
        window->layoutIfNeeded();
        return true;
    }
    // Every reply of the open screen taken, then the screen gone.
    void close() {
        auto& loop = RunLoop::main();
        loop.runUntil([] { return HttpClient::shared().inFlightCount() == 0; }, 10);
        ImageLoader::shared().reset();
        window.reset();
        screen.reset();
        waitForGlobalQueue();
        loop.runUntilIdle();
    }
    // "继续阅读" tapped and the screen laid out again; false when no part is left.
    bool continueReading() {
        const auto& more = screen->bodyParts()->moreButton();
        if (!more || more->isHidden()) return false;
        more->sendActionsForControlEvents(ControlEvent::TouchUpInside);
        window->layoutIfNeeded();
        return true;
    }
};

void openArticle(benchmark::State& state, const std::string& body) {
    ArticleBench bench(body);
    if (!bench.ready()) return state.SkipWithError("the sample server could not start");
    for (auto _ : state) {
        if (!bench.open()) return state.SkipWithError("the article did not open");
        state.PauseTiming();
        state.counters["parts"] = static_cast<double>(bench.screen->bodyParts()->madeParts());
        bench.close();
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(body.size());
}

void BM_OpenArticle(benchmark::State& state, std::string (*body)()) {
    openArticle(state, body());
}
BENCHMARK_CAPTURE(BM_OpenArticle, sample, sampleBody)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(BM_OpenArticle, article500kB, longArticleBody)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_OpenArticle, lines500kB, shortLinesBody)->Unit(benchmark::kMillisecond)->Iterations(20);

// One "继续阅读" on the open long article; the screen opens again (untimed) when no part is left.
void BM_ContinueReading(benchmark::State& state, std::string (*body)()) {
    ArticleBench bench(body());
    if (!bench.ready()) return state.SkipWithError("the sample server could not start");
    if (!bench.open()) return state.SkipWithError("the article did not open");
    for (auto _ : state) {
        if (bench.continueReading()) continue;
        state.PauseTiming();
        bench.close();
        if (!bench.open()) return state.SkipWithError("the article did not open");
        state.ResumeTiming();
        bench.continueReading();
    }
}
BENCHMARK_CAPTURE(BM_ContinueReading, article500kB, longArticleBody)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);
BENCHMARK_CAPTURE(BM_ContinueReading, lines500kB, shortLinesBody)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

}  // namespace
