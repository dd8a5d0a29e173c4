// Decode + scale of an 800 x 600 JPEG to a 100 x 100 aspect-fill thumbnail (full decode, then the
// scaled decode), the work of a list cell showing a server photo (and of the share thumbnail). The photo is
// made in code: smooth shapes with fine noise, so that it compresses like a photo rather than like a flat
// gradient.
// And pictures built to cost out of proportion to their bytes, against the decode of that photo: a
// progressive JPEG of one scan repeated 1,500 times (a few hundred kB), whole and as the first half of
// a download (the progressive path's step), and a PNG of a few kB that decodes to 256 MB (goal: each
// refused within the time of a few ordinary decodes, ≤ 100 ms).
// And, each run once in a child process for its time and the peak memory it adds: a PNG of 2 x 2
// pixels under compressed text chunks that inflate to gigabytes, and an 8192 x 8192 progressive JPEG
// of 1.7 MB, whole as the loader decoded it before, at a list cell's size as it does now, and three of
// them at once, before on three threads and now through the loader's decode budget.
// And the photo library's grid: twelve 256-pixel tiles of a 12-megapixel photo, decoded whole then
// scaled (before) and at the decoder's scale near the tile (now), against tiles of the 800 x 600 photo.

#include <benchmark/benchmark.h>
#include <png.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "bench/common/bench_ratios.h"
#include "platform/foundation/run_loop.h"
#include "platform/image/image.h"
#include "platform/image/image_loader.h"
#include "tests/image/child_run.h"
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

// The same photo as the loader decodes it now for a cell showing it at 375 x 281 points at scale 2:
// the whole picture, exactly as before (goal: no slower).
void BM_DecodeJpeg800Shown(benchmark::State& state) {
    const std::string& bytes = photo();
    for (auto _ : state) benchmark::DoNotOptimize(platform::Image::decodeShown(bytes, 750, 562));
}
BENCHMARK(BM_DecodeJpeg800Shown)->Unit(benchmark::kMillisecond);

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

// --- hostile pictures: time and peak memory ---

// One run of `decode` in a child process: its time and the peak memory it adds.
void hostile(benchmark::State& state, const std::string& bytes, const std::function<bool()>& decode) {
    imagetest::ChildRun run;
    for (auto _ : state) {
        run = imagetest::runInChild(decode);
        state.SetIterationTime(run.milliseconds / 1000);
    }
    state.counters["encoded_kb"] = double(bytes.size()) / 1000;
    state.counters["decoded"] = run.result;
    state.counters["peak_mib"] = run.peakMiB;
    state.counters["cpu_ms"] = run.cpuMilliseconds;
}

// `count` decodes of `bytes` shown at `shown`, as the loader runs them: on its workers, within its
// decode budget, the main loop running until all are back.
bool decodeThroughLoader(const std::string& bytes, int count, platform::ShownPixels shown) {
    std::atomic<int> decoded{0};
    int back = 0;
    for (int i = 0; i < count; ++i)
        platform::ImageLoader::shared().decodeInBackground(
            bytes, shown,
            [&] { decoded += bool(platform::Image::decodeShown(bytes, shown.width, shown.height)); },
            [&] { ++back; });
    platform::RunLoop::main().runUntil([&] { return back == count; }, 600);
    return decoded == count;
}

// A 2 x 2 PNG with 150 zTXt chunks of 7.7 kB, each inflating to 7.9 MB (1.16 MB in all).
const std::string& textChunkPng() {
    static const std::string bytes = imagetest::withCompressedText(
        platform::Image::filled(2, 2, {90, 160, 60, 255})->encodePNG(), 150, 7'900'000);
    return bytes;
}

// 8.8 MB of zTXt chunks each inflating past libpng's own limit of 8 MB a chunk.
const std::string& textChunkPngPastLimit() {
    static const std::string bytes = imagetest::withCompressedText(
        platform::Image::filled(2, 2, {90, 160, 60, 255})->encodePNG(), 1115, 8'100'000);
    return bytes;
}

void BM_TextChunkPng(benchmark::State& state) {
    const std::string& bytes = textChunkPng();
    hostile(state, bytes, [&] { return bool(platform::Image::decode(bytes)); });
}
BENCHMARK(BM_TextChunkPng)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_TextChunkPngPastLimit(benchmark::State& state) {
    const std::string& bytes = textChunkPngPastLimit();
    hostile(state, bytes, [&] { return bool(platform::Image::decode(bytes)); });
}
BENCHMARK(BM_TextChunkPngPastLimit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// An 8192 x 8192 progressive JPEG of 1.7 MB: a photo-like picture in four scans, chroma at full
// resolution, so that the decoder keeps the coefficients of every block at once.
const std::string& largeProgressiveJpeg() {
    static const std::string bytes = [] {
        const int side = 8192;
        std::vector<uint8_t> px(size_t(side) * side * 4);
        std::mt19937 random(11);
        std::uniform_int_distribution<int> noise(-3, 3);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                uint8_t* p = &px[(size_t(y) * side + x) * 4];
                const double leaf = 0.5 + 0.5 * std::sin(x * 0.003) * std::cos(y * 0.002);
                p[0] = uint8_t(std::clamp(int(70 + 100 * leaf) + noise(random), 0, 255));
                p[1] = uint8_t(std::clamp(int(120 + 100 * leaf), 0, 255));
                p[2] = uint8_t(50 + (x + y) % 40);
                p[3] = 255;
            }
        const auto image = platform::Image::fromPixels(side, side, std::move(px));
        return imagetest::fewScanProgressiveJpeg(*image, 40);
    }();
    return bytes;
}

// What the loader did with it before: decoded whole, at full size.
void BM_LargeProgressiveJpegWhole(benchmark::State& state) {
    const std::string& bytes = largeProgressiveJpeg();
    hostile(state, bytes, [&] { return bool(platform::Image::decode(bytes)); });
}
BENCHMARK(BM_LargeProgressiveJpegWhole)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// What the loader does with it now: decoded at the size a list cell shows it (375 x 250 points at
// scale 2), 1/8 of the picture: 1024 x 1024.
void BM_LargeProgressiveJpegShown(benchmark::State& state) {
    const std::string& bytes = largeProgressiveJpeg();
    hostile(state, bytes, [&] { return decodeThroughLoader(bytes, 1, {750, 500}); });
}
BENCHMARK(BM_LargeProgressiveJpegShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Three of them decoded at once, each on a thread of its own (three question photos).
void BM_LargeProgressiveJpegWholeThreeAtOnce(benchmark::State& state) {
    const std::string& bytes = largeProgressiveJpeg();
    hostile(state, bytes, [&] {
        std::atomic<int> decoded{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < 3; ++i)
            threads.emplace_back([&] { decoded += bool(platform::Image::decode(bytes)); });
        for (auto& t : threads) t.join();
        return decoded == 3;
    });
}
BENCHMARK(BM_LargeProgressiveJpegWholeThreeAtOnce)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Three of them through the loader now: at the size shown, one at a time within its decode budget.
void BM_LargeProgressiveJpegShownThreeAtOnce(benchmark::State& state) {
    const std::string& bytes = largeProgressiveJpeg();
    hostile(state, bytes, [&] { return decodeThroughLoader(bytes, 3, {750, 500}); });
}
BENCHMARK(BM_LargeProgressiveJpegShownThreeAtOnce)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The ordinary photo of a list (800 x 600), before as the loader decoded it, whole, and now through the
// loader at the size a cell shows it (375 x 281 points at scale 2: the whole picture again). A child
// process's start weighs on these times: BM_DecodeJpeg800Shown compares the decodes themselves.
void BM_OrdinaryJpegWhole(benchmark::State& state) {
    hostile(state, photo(), [&] { return bool(platform::Image::decode(photo())); });
}
BENCHMARK(BM_OrdinaryJpegWhole)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_OrdinaryJpegShown(benchmark::State& state) {
    hostile(state, photo(), [&] { return decodeThroughLoader(photo(), 1, {750, 562}); });
}
BENCHMARK(BM_OrdinaryJpegShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// --- photo library tiles: a grid of large photos against a grid of small ones ---

// A 12-megapixel phone photo (4000 x 3000), made as makePhotoJpeg() makes its picture.
const std::string& phonePhotoJpeg() {
    static const std::string bytes = [] {
        const int w = 4000, h = 3000;
        std::vector<uint8_t> px(size_t(w) * h * 4);
        std::mt19937 random(5);
        std::uniform_int_distribution<int> noise(-12, 12);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double leaf = 0.5 + 0.5 * std::sin(x * 0.005) * std::cos(y * 0.004);
                uint8_t* p = &px[(size_t(y) * w + x) * 4];
                p[0] = uint8_t(std::clamp(int(60 + 120 * leaf) + noise(random), 0, 255));
                p[1] = uint8_t(std::clamp(int(90 + 150 * leaf) + noise(random), 0, 255));
                p[2] = uint8_t(std::clamp(int(40 + 60 * (1 - leaf)) + noise(random), 0, 255));
                p[3] = 255;
            }
        return platform::Image::fromPixels(w, h, std::move(px))->encodeJPEG(0.85);
    }();
    return bytes;
}

constexpr int kTilePhotos = 12;
constexpr int kTileSide = 256;  // the photo library's thumbnail side

// Twelve tiles of the photo, as the library made them before: each photo decoded whole, then scaled.
bool tilesWhole(const std::string& bytes) {
    for (int i = 0; i < kTilePhotos; ++i) {
        auto image = platform::Image::decode(bytes);
        if (!image || !image->scaledTo(kTileSide, kTileSide * image->pixelHeight() / image->pixelWidth()))
            return false;
    }
    return true;
}

// Twelve tiles as the library makes them now: decoded at the decoder's scale near the tile.
bool tilesFitted(const std::string& bytes) {
    for (int i = 0; i < kTilePhotos; ++i)
        if (!platform::Image::decodeFitting(bytes, kTileSide, kTileSide)) return false;
    return true;
}

void BM_TilesOfPhonePhotosWhole(benchmark::State& state) {
    hostile(state, phonePhotoJpeg(), [] { return tilesWhole(phonePhotoJpeg()); });
}
BENCHMARK(BM_TilesOfPhonePhotosWhole)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_TilesOfPhonePhotosFitted(benchmark::State& state) {
    hostile(state, phonePhotoJpeg(), [] { return tilesFitted(phonePhotoJpeg()); });
}
BENCHMARK(BM_TilesOfPhonePhotosFitted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The same grid of the list's 800 x 600 photo: what a grid of small photos costs.
void BM_TilesOfSmallPhotosFitted(benchmark::State& state) {
    hostile(state, photo(), [] { return tilesFitted(photo()); });
}
BENCHMARK(BM_TilesOfSmallPhotosFitted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    const char* goal = "≤ 100 ms, refused";
    std::vector<benchratios::Pair> pairs;
    for (const char* name : {"BM_RepeatedScanJpeg/1024/iterations:1", "BM_RepeatedScanJpeg/4096/iterations:1",
                             "BM_RepeatedScanJpegHalf/1024/iterations:1",
                             "BM_RepeatedScanJpegHalf/4096/iterations:1", "BM_PngBomb/iterations:1"})
        pairs.push_back(benchratios::Pair(name, "BM_DecodeJpeg800", goal).asFigure().onCpuTime());
    pairs.push_back(benchratios::Pair("BM_DecodeJpeg800Shown", "BM_DecodeJpeg800", "≤ 1.05").onCpuTime());
    // A grid of 12 MP photos costs about what a grid of small ones does, far less than whole decodes.
    pairs.push_back(benchratios::Pair("BM_TilesOfPhonePhotosFitted/iterations:3/manual_time",
                                      "BM_TilesOfSmallPhotosFitted/iterations:3/manual_time", "≤ 3"));
    pairs.push_back(benchratios::Pair("BM_TilesOfPhonePhotosFitted/iterations:3/manual_time",
                                      "BM_TilesOfPhonePhotosWhole/iterations:1/manual_time", "≤ 0.2"));
    return benchratios::run(argc, argv, pairs);
}
