// The text work of laying out a table of 1,000 self-sizing cells, each with two labels of Chinese
// text (a title of up to two lines and a body with 5-point line spacing) in a 375-point-wide cell:
// both labels measured with Pango at the cell's text width. items_per_second is cells per second.
// The table view is not involved; this is the measuring a self-sizing cell asks for.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/ui/text/text.h"

namespace {

using namespace platform;

constexpr int kCells = 1000;
constexpr double kTextWidth = 375 - 2 * 15;

const char* const kPhrases[] = {
    "苹果树叶子发黄",     "边缘有褐色斑点",     "请问是什么病害",       "应该怎么防治",
    "用了多菌灵效果不好", "最近雨水比较多",     "大棚里湿度很高",       "黄瓜霜霉病初期症状",
    "建议喷施代森锰锌",   "间隔七天喷一次",     "注意通风降湿",         "葡萄果实开裂怎么办",
    "水稻稻瘟病防治方法", "番茄叶片卷曲发紫",   "可能是缺磷引起的",     "土壤pH值偏低",
    "每亩用量50克",       "兑水30公斤均匀喷雾", "专家您好，麻烦看一下", "谢谢！",
};
constexpr int kPhraseCount = sizeof kPhrases / sizeof kPhrases[0];

// Deterministic texts of varied length: titles of 2–5 phrases, bodies of 4–20.
std::string makeText(int seed, int minPhrases, int spread) {
    std::string text;
    const int count = minPhrases + (seed * 7 + 3) % spread;
    for (int i = 0; i < count; ++i) {
        text += kPhrases[(seed * 13 + i * 5) % kPhraseCount];
        text += i + 1 < count ? "，" : "。";
    }
    return text;
}

struct Cell {
    AttributedString title;
    AttributedString body;
};

std::vector<Cell> makeCells() {
    TextAttributes bodyAttrs;
    bodyAttrs.paragraphStyle = ParagraphStyle{5, TextAlignment::Natural, LineBreakMode::WordWrapping};
    std::vector<Cell> cells;
    cells.reserve(kCells);
    for (int i = 0; i < kCells; ++i)
        cells.push_back(
            {AttributedString(makeText(i, 2, 4)), AttributedString(makeText(i + 1, 4, 17), bodyAttrs)});
    return cells;
}

void BM_SelfSizingCellsPango(benchmark::State& state) {
    const std::vector<Cell> cells = makeCells();
    PangoMeasurer pango;
    TextLayoutOptions title;
    title.width = kTextWidth;
    title.font = Font::boldSystemFont(16);
    title.maximumNumberOfLines = 2;
    title.lineBreakMode = LineBreakMode::TruncatingTail;
    TextLayoutOptions body;
    body.width = kTextWidth;
    body.font = Font::systemFont(14);

    pango.boundingSize(cells[0].title, title);  // font set-up happens once, outside the timing
    double tableHeight = 0;
    for (auto _ : state) {
        tableHeight = 0;
        for (const Cell& cell : cells) {
            const Size t = pango.boundingSize(cell.title, title);
            const Size b = pango.boundingSize(cell.body, body);
            tableHeight += 10 + t.height + 8 + b.height + 10;
        }
        benchmark::DoNotOptimize(tableHeight);
    }
    state.SetItemsProcessed(state.iterations() * kCells);
    state.counters["table_height"] = tableHeight;
}
BENCHMARK(BM_SelfSizingCellsPango)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
