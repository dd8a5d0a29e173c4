// Decode + scale of an 800 x 600 JPEG to a 100 x 100 aspect-fill thumbnail (full decode, then the
// scaled decode), the work of a list cell showing a server photo (and of the share thumbnail). The photo is
// made in code: smooth shapes with fine noise, so that it compresses like a photo rather than like a flat
// gradient.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/image/image.h"

namespace {

std::string makePhotoJpeg() {
    const int w = 800, h = 600;
    std::vector<uint8_t> px(size_t(w) * h * 4);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> noise(-12, 12);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double leaf = 0.5 + 0.5 * std::sin(x * 0.021) * std::cos(y * 0.017);
            const double light = 0.5 + 0.5 * std::sin((x + y) * 0.004);
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(std::clamp(int(60 + 120 * light) + noise(random), 0, 255));
            p[1] = uint8_t(std::clamp(int(90 + 150 * leaf) + noise(random), 0, 255));
            p[2] = uint8_t(std::clamp(int(40 + 60 * (1 - leaf)) + noise(random), 0, 255));
            p[3] = 255;
        }
    return platform::Image::fromPixels(w, h, std::move(px))->encodeJPEG(0.8);
}

const std::string& photo() {
    static const std::string bytes = makePhotoJpeg();
    return bytes;
}

void BM_DecodeAndScaleJpeg800To100(benchmark::State& state) {
    const std::string& bytes = photo();
    for (auto _ : state) {
        platform::ImagePtr image = platform::Image::decode(bytes);
        platform::ImagePtr thumb = image->aspectFillSquare(100);
        benchmark::DoNotOptimize(thumb->rgba().data());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["jpeg_bytes"] = double(bytes.size());
}
BENCHMARK(BM_DecodeAndScaleJpeg800To100)->Unit(benchmark::kMillisecond);

// The same thumbnail with the JPEG decoded only at the scale it needs (here 1/4: 200 x 150).
void BM_JpegThumbnail800To100(benchmark::State& state) {
    const std::string& bytes = photo();
    for (auto _ : state) {
        platform::ImagePtr thumb = platform::Image::thumbnail(bytes, 100, 100);
        benchmark::DoNotOptimize(thumb->rgba().data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_JpegThumbnail800To100)->Unit(benchmark::kMillisecond);

// The two halves, to see where the time goes.
void BM_DecodeJpeg800(benchmark::State& state) {
    const std::string& bytes = photo();
    for (auto _ : state) benchmark::DoNotOptimize(platform::Image::decode(bytes));
}
BENCHMARK(BM_DecodeJpeg800)->Unit(benchmark::kMillisecond);

void BM_DecodeJpeg800Covering100(benchmark::State& state) {
    const std::string& bytes = photo();
    for (auto _ : state) benchmark::DoNotOptimize(platform::Image::decodeJPEGCovering(bytes, 100, 100));
}
BENCHMARK(BM_DecodeJpeg800Covering100)->Unit(benchmark::kMillisecond);

void BM_Scale800To100(benchmark::State& state) {
    platform::ImagePtr image = platform::Image::decode(photo());
    for (auto _ : state) benchmark::DoNotOptimize(image->aspectFillSquare(100));
}
BENCHMARK(BM_Scale800To100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
