// A 20 kB article body (Chinese paragraphs, a few font sizes, ten sized pictures) imported from HTML
// and laid out at the article cell's width: the work of opening an article. And a 500 kB body that
// is one tag of distinct attributes, parsed as an article body (imported) and as a page whose title
// the web view reads, against an ordinary 500 kB body of short paragraphs (goal: ≤ 100 ms). And 500 kB
// of nesting behind markup that a bound reading tags otherwise than the parser once let through
// unbounded (a stray quote in a tag, a <noscript>, an abrupt comment), as an article body and as a page
// whose title is read (goal: ≤ 100 ms each).

#include <benchmark/benchmark.h>

#include <string>

#include "bench/common/bench_ratios.h"
#include "platform/html/html_document.h"
#include "platform/ui/text/html_import.h"
#include "platform/ui/text/text.h"
#include "platform/web/page_title.h"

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

// A title, then markup the bound once read otherwise than the parser, then nested blocks up to 500 kB.
const char* const kBefore[] = {"<p a\">", "<noscript>", "<!-->"};

std::string makeNestingBehind(int64_t shape) {
    std::string body = std::string("<title>农资</title><p>玉米大斑病</p>") + kBefore[shape];
    while (body.size() < 500 * 1000) body += "<div><font size=7>";
    return body + "正文";
}

void BM_ImportNestingBehind(benchmark::State& state) {
    const std::string body = makeNestingBehind(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(importHTML(body).text.length());
}
BENCHMARK(BM_ImportNestingBehind)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PageTitleNestingBehind(benchmark::State& state) {
    const std::string page = makeNestingBehind(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(pageTitleOfHTML(page));
}
BENCHMARK(BM_PageTitleNestingBehind)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    std::vector<benchratios::Pair> pairs;
    for (const char* shape : {"0", "1", "2"}) {
        pairs.push_back(benchratios::Pair(std::string("BM_ImportNestingBehind/") + shape + "/iterations:3",
                                          "BM_ImportTagOfAttributes500kB/0/iterations:3", "≤ 100 ms")
                            .asFigure());
        pairs.push_back(benchratios::Pair(std::string("BM_PageTitleNestingBehind/") + shape + "/iterations:3",
                                          "BM_ParseTagOfAttributes500kB/0/iterations:3", "≤ 100 ms")
                            .asFigure());
    }
    return benchratios::run(argc, argv, pairs);
}
