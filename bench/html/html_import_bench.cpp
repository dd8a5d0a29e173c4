// A 20 kB article body (Chinese paragraphs, a few font sizes, ten sized pictures) imported from HTML
// and laid out at the article cell's width: the work of opening an article. And a 500 kB body that
// is one tag of distinct attributes, parsed as an article body (imported) and as a page whose title
// the web view reads, against an ordinary 500 kB body of short paragraphs (goal: ≤ 100 ms).

#include <benchmark/benchmark.h>

#include <string>

#include "platform/html/html_document.h"
#include "platform/ui/text/html_import.h"
#include "platform/ui/text/text.h"

namespace {

using namespace platform;

std::string makeBody() {
    const std::string sentence = "玉米大斑病多在抽雄后发生，叶片上出现长梭形病斑，<b>及时喷药</b>可以控制。";
    std::string body;
    int picture = 0;
    while (body.size() < 20 * 1024) {
        body += "<p>";
        for (int i = 0; i < 4; ++i) body += sentence;
        body += "</p><p><font size=\"4\">要点：</font>轮作倒茬，<br>合理密植。</p>";
        if (picture < 10 && body.size() > size_t(picture + 1) * 1900)
            body += "<p><img src=\"https://img.example.cn/article/" + std::to_string(picture++) +
                    ".jpg\" width=\"300\" height=\"200\"></p>";
    }
    return body;
}

void BM_ImportAndLayOutArticle20kB(benchmark::State& state) {
    const std::string body = makeBody();
    PangoMeasurer pango;
    TextLayoutOptions options;
    options.width = 345;
    options.font = Font::systemFont(15);
    const HtmlImportOptions import{.baseFont = Font::systemFont(15), .maxImageWidth = 345};
    pango.boundingSize(AttributedString("玉米"), options);  // font set-up once, outside the timing
    double height = 0;
    size_t pictures = 0;
    for (auto _ : state) {
        const HtmlImport imported = importHTML(body, import);
        height = pango.boundingSize(imported.text, options).height;
        pictures = imported.images.size();
        benchmark::DoNotOptimize(height);
    }
    state.counters["body_bytes"] = double(body.size());
    state.counters["pictures"] = double(pictures);
    state.counters["height"] = height;
}
BENCHMARK(BM_ImportAndLayOutArticle20kB)->Unit(benchmark::kMillisecond);

void BM_ImportArticle20kB(benchmark::State& state) {
    const std::string body = makeBody();
    for (auto _ : state) benchmark::DoNotOptimize(importHTML(body).text.length());
}
BENCHMARK(BM_ImportArticle20kB)->Unit(benchmark::kMillisecond);

// One <div> holding attributes a0="" a1="" … up to 500 kB, and some text.
std::string makeTagOfAttributes() {
    std::string body = "<div";
    for (size_t i = 0; body.size() < 500 * 1000; ++i) body += " a" + std::to_string(i) + "=\"\"";
    return body + ">玉米大斑病</div>";
}

// Short paragraphs up to 500 kB.
std::string makeOrdinary500kB() {
    std::string body;
    while (body.size() < 500 * 1000) body += "<p class=\"c\">玉米大斑病<b>及时喷药</b></p>";
    return body;
}

void BM_ParseTagOfAttributes500kB(benchmark::State& state) {
    const std::string body = state.range(0) ? makeTagOfAttributes() : makeOrdinary500kB();
    for (auto _ : state) {
        const HtmlDocument document(body);
        benchmark::DoNotOptimize(document.root());
    }
    state.counters["bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_ParseTagOfAttributes500kB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportTagOfAttributes500kB(benchmark::State& state) {
    const std::string body = state.range(0) ? makeTagOfAttributes() : makeOrdinary500kB();
    for (auto _ : state) benchmark::DoNotOptimize(importHTML(body).text.length());
}
BENCHMARK(BM_ImportTagOfAttributes500kB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
