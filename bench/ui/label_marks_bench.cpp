// A label of outside text sized to fit and laid out, with Pango, as an encyclopedia entry's field is:
// any number of lines, the screen's width. Texts: a short name (the reference), 15 MB of Chinese, and
// one letter carrying 15 MB of combining marks, which take no room and join one cluster. Each costs
// what the label shows: a screenful of lines, or one letter and the marks a real cluster has.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/ui/label.h"
#include "platform/ui/screen.h"

namespace {

using namespace platform;

constexpr size_t kHugeBytes = 15 * 1000 * 1000;

std::string shortName() {
    return "吡虫啉";
}
std::string chinese15MB() {
    std::string text;
    while (text.size() < kHugeBytes) text += "防治蚜虫、飞虱、蓟马等刺吸式口器害虫。";
    return text;
}
std::string marks15MB() {
    std::string text = "x";
    while (text.size() < kHugeBytes) text += "\xCC\x81";  // U+0301, combining acute accent
    return text;
}

void BM_LabelOfOutsideText(benchmark::State& state, std::string (*make)()) {
    Screen::setSize({375, 667});
    const std::string text = make();
    for (auto _ : state) {
        auto label = View::create<Label>(Rect(20, 0, 335, 0));
        label->setNumberOfLines(0);
        label->setFont(Font::systemFont(14));
        label->setText(text);
        label->sizeToFit();
        benchmark::DoNotOptimize(label->textLayout().lines.size());
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK_CAPTURE(BM_LabelOfOutsideText, shortName, shortName)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LabelOfOutsideText, chinese15MB, chinese15MB)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_LabelOfOutsideText, marks15MB, marks15MB)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
