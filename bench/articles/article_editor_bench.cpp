// Opening the article editor on one's own article (编辑), headless, with Pango text: the article set
// as the edit manager holds it after "编辑", the editor pushed and laid out, its body imported and
// put in the text view. Articles: the sample article's body (the reference), 100,000 short lines, and
// one letter carrying 100 kB and 1 MB of combining marks. The text view lays out only the blocks it
// shows of any of them, so each opens at about the reference's cost plus the import of its bytes.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "articles/article_editor_scenes.h"
#include "articles/vk_new_article_view_controller.h"
#include "bench/common/bench_screen.h"
#include "platform/foundation/run_loop.h"
#include "platform/image/image_loader.h"
#include "platform/ui/storyboard.h"
#include "service/vk_edit_article_manager.h"

namespace {

using namespace platform;

std::string sampleArticle() {
    return "<p>晚疫病是番茄上危害最大的病害之一，阴雨连绵、昼暖夜凉的天气最易流行。</p><p>叶片上先出现暗绿色"
           "水浸状病斑，湿度大时叶背长出白色霉层；果实上是油浸状褐色硬斑。</"
           "p><p>发病前用保护性药剂，如代森锰锌；"
           "发病初期换治疗性药剂，7天一次，连喷2到3次。</p>";
}

std::string lines100k() {
    std::string html;
    for (int n = 0; n < 100000; ++n) html += "<p>第" + std::to_string(n) + "行</p>";
    return html;
}

std::string marksOf(size_t bytes) {
    std::string html = "x";
    while (html.size() < bytes) html += "\xCC\x81";  // U+0301, combining acute accent
    return html;
}
std::string marks100kB() {
    return marksOf(100 * 1000);
}
std::string marks1MB() {
    return marksOf(1000 * 1000);
}

void BM_OpenArticleEditor(benchmark::State& state, std::string (*article)()) {
    const std::string html = article();
    benchscreen::ScreenBench bench("article-editor");
    registerArticleEditorScenes();
    for (auto _ : state) {
        auto edit = VKEditArticleManager::shareEditArticleManager();
        edit->setIsReEditArticle(true);
        edit->setArticleID(std::string("1208"));
        edit->setArticleTitle(std::string("番茄晚疫病的识别与防治"));
        edit->setArticleInfoHTML(html);
        edit->setCoverImageArr({});
        auto editor = Storyboard::named("Emergency")->instantiateViewControllerWithIdentifier("newArt");
        bench.show(editor);
        state.PauseTiming();
        ImageLoader::shared().reset();
        bench.window.reset();
        editor.reset();
        RunLoop::main().runUntilIdle();
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(html.size());
}
BENCHMARK_CAPTURE(BM_OpenArticleEditor, sample, sampleArticle)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_OpenArticleEditor, lines100k, lines100k)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_OpenArticleEditor, marks100kB, marks100kB)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_OpenArticleEditor, marks1MB, marks1MB)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
