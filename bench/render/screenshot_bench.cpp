// One screenshot as the runner's `shot` takes it: the ask-expert tab with a screen of stored
// questions in a 375 × 667 window, drawn at 2× (750 × 1334 pixels) and written as a PNG file.
// References in the same run: the drawing alone, and the same pixels encoded by libpng's simplified
// writer in one pass at its default settings.

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/common/bench_ratios.h"
#include "bench/common/bench_screen.h"
#include "platform/render/render.h"
#include "questions/emergency_vc.h"

namespace {

using namespace platform;

// The tab over a screen of stored questions.
struct ScreenFixture : benchscreen::ScreenBench {
    ScreenFixture() : ScreenBench("render") {
        const char* texts[] = {
            "大棚黄瓜叶片正面出现黄色多角形病斑，背面有灰黑色霉层，连着阴天扩散很快，这是霜霉病吗？",
            "小麦刚抽穗，穗子上爬满绿色小虫子，是蚜虫吗？现在打药会不会影响扬花？",
            "番茄果实上有褐色凹陷斑点，从果脐那里开始烂，是脐腐病还是早疫病？"};
        for (int i = 0; i < 12; ++i)
            benchscreen::insertQuestion(*context,
                                        {.name = "种植户" + std::to_string(i),
                                         .identities = std::to_string(i % 3),
                                         .identitiesName = "农户",
                                         .address = "山东 寿光",
                                         .text = texts[i % 3],
                                         .timeText = "2016-05-" + std::to_string(10 + i) + "T08:00:00",
                                         .pinned = "0",
                                         .replyCount = std::to_string(i),
                                         .isConcerned = "0"});
        if (!context->save()) throw std::runtime_error("the questions could not be stored");
        show(ViewControllerBase::create<EmergencyVC>());
    }
    ImagePtr draw() {
        RenderOptions options;
        options.scale = 2;
        return renderView(*window, options);
    }
};

void BM_Screenshot(benchmark::State& state) {
    ScreenFixture f;
    const auto file = f.home / "shot.png";
    for (auto _ : state) {
        ImagePtr picture = f.draw();
        if (!picture || !writePNG(*picture, file)) state.SkipWithError("no screenshot");
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
}
BENCHMARK(BM_Screenshot)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_DrawingOnly(benchmark::State& state) {
    ScreenFixture f;
    for (auto _ : state) {
        ImagePtr picture = f.draw();
        benchmark::DoNotOptimize(picture.get());
    }
}
BENCHMARK(BM_DrawingOnly)->Unit(benchmark::kMillisecond)->Iterations(20);

// libpng's simplified writer, one pass into a buffer big enough for any outcome, default settings.
void BM_LibpngDefaultEncode(benchmark::State& state) {
    ScreenFixture f;
    ImagePtr picture = f.draw();
    const int w = picture->pixelWidth(), h = picture->pixelHeight();
    const std::vector<uint8_t>& rgba = picture->rgba();
    std::vector<uint8_t> out(rgba.size() * 2 + 1024);
    png_alloc_size_t size = 0;
    for (auto _ : state) {
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        image.width = png_uint_32(w);
        image.height = png_uint_32(h);
        image.format = PNG_FORMAT_RGBA;
        size = out.size();
        if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr))
            state.SkipWithError("libpng failed");
    }
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_LibpngDefaultEncode)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    return benchratios::run(
        argc, argv, {{"BM_Screenshot/iterations:20", "BM_DrawingOnly/iterations:20", "screenshot ≤ 40 ms"}});
}
