// A text view of outside text, with Pango, as the article editor's body is: the text set, the view
// laid out, the caret taken to the end and a word typed there. Texts: a short article (the
// reference), 100,000 short lines, and one letter carrying 1 MB of combining marks. Each costs what
// the view shows (the blocks on the screen and near it) plus a pass over its bytes.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/foundation/text.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_view.h"

namespace {

using namespace platform;

std::string shortArticle() {
    return "晚疫病是番茄上危害最大的病害之一。\n叶片上先出现暗绿色水浸状病斑。\n发病初期换治疗性药剂。";
}
std::string lines100k() {
    std::string text;
    for (int n = 0; n < 100000; ++n) text += "第" + std::to_string(n) + "行\n";
    return text;
}
std::string marks1MB() {
    std::string text = "x";
    while (text.size() < 1000 * 1000) text += "\xCC\x81";  // U+0301, combining acute accent
    return text;
}

void BM_TextViewOfOutsideText(benchmark::State& state, std::string (*make)()) {
    Screen::setSize({375, 667});
    const std::string text = make();
    for (auto _ : state) {
        auto view = View::create<TextView>(Rect(10, 120, 355, 480));
        view->setFont(Font::systemFont(15));
        view->setText(text);
        view->layoutIfNeeded();
        view->setSelectedRange({utf16Length(view->text()), 0});
        view->scrollCaretToVisible();
        view->layoutIfNeeded();
        view->insertText("再补一句");
        view->layoutIfNeeded();
        benchmark::DoNotOptimize(view->textLayout().lines.size());
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK_CAPTURE(BM_TextViewOfOutsideText, shortArticle, shortArticle)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextViewOfOutsideText, lines100k, lines100k)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_TextViewOfOutsideText, marks1MB, marks1MB)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
