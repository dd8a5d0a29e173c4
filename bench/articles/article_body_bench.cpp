// The article body's cost on the main thread, headless, with Pango text: a body of about 20 kB of
// Chinese HTML with 10 pictures converted (text rules and the restricted import) and laid out in the
// body label at 375 points; the same record filled into the body row again and measured, as the
// screen's table does on each reload (the body is made once, not on every fill: a refill costs a small
// share of one conversion), then laid out as the row is shown; and opening a 500 kB body of short
// lines (38,000 "<div>x</div>" lines): filled, measured and laid out. long_article_bench.cpp opens
// a sponsored article through the app; main() sets its long bodies against the short one.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "articles/vk_article_info_table_view_cell.h"
#include "bench/common/bench_ratios.h"
#include "platform/foundation/json.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

namespace {

using namespace platform;

std::string body() {
    const std::string paragraph =
        "<p>连续阴雨后，大棚番茄下部叶片先出现水浸状暗绿色病斑，湿度大时叶背长出白色霉层；"
        "青果上是褐色硬斑。发病前用代森锰锌保护，发病初期用烯酰吗啉或霜脲·锰锌，五到七天一次。</p>";
    std::string html;
    int pictures = 0;
    while (html.size() < 20 * 1024) {
        html += paragraph;
        if (pictures < 10 && html.size() > static_cast<size_t>(pictures + 1) * 1800)
            html += "<p><img src=\"http://127.0.0.1:8080/static/upload/art/blight-leaf-" +
                    std::to_string(pictures++) + ".jpg\"/></p>";
    }
    return html;
}

void BM_ConvertAndLayOutBody(benchmark::State& state) {
    RunLoop::main().adoptCurrentThread();
    Screen::setSize({375, 667});
    const Json html(body());
    auto label = std::make_shared<Label>();
    label->setNumberOfLines(0);
    for (auto _ : state) {
        HtmlImport imported = VKArticleInfoTableViewCell::transformhtmlString(html);
        label->setAttributedText(imported.text);
        benchmark::DoNotOptimize(label->sizeThatFits({345, 0}).height);
    }
    state.counters["bytes"] = static_cast<double>(html.get<std::string>().size());
}
BENCHMARK(BM_ConvertAndLayOutBody)->Unit(benchmark::kMillisecond);

void BM_FillAndMeasureBodyRow(benchmark::State& state) {
    RunLoop::main().adoptCurrentThread();
    Screen::setSize({375, 667});
    const Json article{{"title", "番茄晚疫病：连阴天后三天内必须用药"},
                       {"CreateDate", "2016-05-12T09:20:11"},
                       {"readcount", 2310},
                       {"isanswer", "0"},
                       {"iszancai", "0"},
                       {"IsThank", "0"},
                       {"contents", body()}};
    auto cell = VKArticleInfoTableViewCell::create();
    for (auto _ : state) {
        cell->setCellInfo(article);
        benchmark::DoNotOptimize(cell->fittingSize(375).height);
    }
}
BENCHMARK(BM_FillAndMeasureBodyRow)->Unit(benchmark::kMillisecond);

Json articleWithBody(std::string contents) {
    return Json{{"title", "番茄晚疫病：连阴天后三天内必须用药"},
                {"CreateDate", "2016-05-12T09:20:11"},
                {"readcount", 2310},
                {"isanswer", "0"},
                {"iszancai", "0"},
                {"IsThank", "0"},
                {"contents", std::move(contents)}};
}

// What the table does when the row first shows: fill, measure (fitting pass), lay out at the measured size.
void fillMeasureAndLayOut(const std::shared_ptr<VKArticleInfoTableViewCell>& cell, const Json& article) {
    cell->setCellInfo(article);
    const double height = cell->fittingSize(375).height;
    cell->setFrame(Rect(0, 0, 375, height));
    cell->layoutIfNeeded();
    benchmark::DoNotOptimize(height);
}

void BM_FillMeasureAndLayOutBodyRow(benchmark::State& state) {
    RunLoop::main().adoptCurrentThread();
    Screen::setSize({375, 667});
    const Json article = articleWithBody(body());
    auto cell = VKArticleInfoTableViewCell::create();
    for (auto _ : state) fillMeasureAndLayOut(cell, article);
}
BENCHMARK(BM_FillMeasureAndLayOutBodyRow)->Unit(benchmark::kMillisecond);

void BM_OpenLongBodyOfShortLines(benchmark::State& state) {
    RunLoop::main().adoptCurrentThread();
    Screen::setSize({375, 667});
    std::string lines;
    while (lines.size() < 500 * 1000) lines += "<div>x</div>\n";
    const Json article = articleWithBody(lines);
    for (auto _ : state) fillMeasureAndLayOut(VKArticleInfoTableViewCell::create(), article);
    state.counters["bytes"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_OpenLongBodyOfShortLines)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    // The goal is the long open itself (the table's figure, ≤ 100 ms); the pairs give the long body's
    // share of it over a short body opened the same way, in real and in CPU time.
    const std::string goal = "open ≤ 100 ms in all; this is the long body's share";
    const std::string shortOpen = "BM_OpenArticle/sample/iterations:20";
    std::vector<benchratios::Pair> pairs;
    // Filling the row again with the same record makes nothing again.
    pairs.push_back(
        benchratios::Pair("BM_FillAndMeasureBodyRow", "BM_ConvertAndLayOutBody", "≤ 0.1×").onCpuTime());
    for (const char* body : {"article500kB", "lines500kB"}) {
        const std::string longOpen = std::string("BM_OpenArticle/") + body + "/iterations:20";
        pairs.push_back(benchratios::Pair(longOpen, shortOpen, goal).asDifference());
        pairs.push_back(benchratios::Pair(longOpen, shortOpen, goal).asDifference().onCpuTime());
    }
    return benchratios::run(argc, argv, pairs);
}
