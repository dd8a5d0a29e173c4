// Decode + scale of an 800 x 600 JPEG to a 100 x 100 aspect-fill thumbnail (full decode, then the
// scaled decode), the work of a list cell showing a server photo (and of the share thumbnail). The photo is
// made in code: smooth shapes with fine noise, so that it compresses like a photo rather than like a flat
// gradient.
// And pictures built to cost out of proportion to their bytes, against the decode of that photo: a
// progressive JPEG of one scan repeated 1,500 times (a few hundred kB), whole and as the first half of
// a download (the progressive path's step), and a PNG of a few kB that decodes to 256 MB (goal: each
// refused within the time of a few ordinary decodes, ≤ 100 ms).

#include <benchmark/benchmark.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench/common/bench_ratios.h"
#include "platform/image/image.h"
#include "tests/image/image_samples.h"
#include "tests/image/jpeg_samples.h"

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

// --- pictures out of proportion to their bytes ---

// A side x side flat grey progressive JPEG whose smallest scan (runs of empty blocks over the whole
// picture, a few bytes) is repeated 1,500 times before its end marker.
std::string makeRepeatedScanJpeg(int side) {
    const auto flatGrey =
        platform::Image::fromPixels(side, side, std::vector<uint8_t>(size_t(side) * side * 4, 128));
    return imagetest::withScanRepeated(imagetest::progressiveJpeg(*flatGrey, 75), 1500);
}

// 8192 x 8192 of one-bit grey stripes at zlib's best compression: a few kB that decode to 256 MB of RGBA.
std::string makePngBomb() {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, imagetest::detail::appendPngBytes, imagetest::detail::flushNoPngBytes);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, 8192, 8192, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    std::vector<png_byte> row(8192 / 8, 0x55);
    for (int y = 0; y < 8192; ++y) png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

void BM_RepeatedScanJpeg(benchmark::State& state) {
    const std::string bytes = makeRepeatedScanJpeg(int(state.range(0)));
    bool decoded = false;
    for (auto _ : state) decoded = bool(platform::Image::decode(bytes));
    state.counters["jpeg_bytes"] = double(bytes.size());
    state.counters["decoded"] = decoded;
}
BENCHMARK(BM_RepeatedScanJpeg)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)->Iterations(1);

// One step of the progressive path: the first half of the download decoded.
void BM_RepeatedScanJpegHalf(benchmark::State& state) {
    const std::string bytes = makeRepeatedScanJpeg(int(state.range(0)));
    const std::string half = bytes.substr(0, bytes.size() / 2);
    bool decoded = false;
    for (auto _ : state) decoded = bool(platform::Image::decodePartial(half));
    state.counters["decoded"] = decoded;
}
BENCHMARK(BM_RepeatedScanJpegHalf)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PngBomb(benchmark::State& state) {
    const std::string bytes = makePngBomb();
    bool decoded = false;
    for (auto _ : state) decoded = bool(platform::Image::decode(bytes));
    state.counters["png_bytes"] = double(bytes.size());
    state.counters["decoded"] = decoded;
}
BENCHMARK(BM_PngBomb)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    const char* goal = "≤ 100 ms, refused";
    std::vector<benchratios::Pair> pairs;
    for (const char* name : {"BM_RepeatedScanJpeg/1024/iterations:1", "BM_RepeatedScanJpeg/4096/iterations:1",
                             "BM_RepeatedScanJpegHalf/1024/iterations:1",
                             "BM_RepeatedScanJpegHalf/4096/iterations:1", "BM_PngBomb/iterations:1"})
        pairs.push_back(benchratios::Pair(name, "BM_DecodeJpeg800", goal).asFigure().onCpuTime());
    return benchratios::run(argc, argv, pairs);
}
