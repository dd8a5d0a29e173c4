// Pictures whose decoding would cost out of proportion to their bytes are refused by every decoder:
// more pixels than their bytes and a screen's size account for, or a progressive JPEG passing over its
// pixels again and again (one scan repeated). Ordinary pictures, large ones included, still decode.

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

// clang-format off
#include <cstdio>  // before jpeglib.h
#include <jpeglib.h>
// clang-format on

#include "platform/image/image.h"
#include "tests/image/image_samples.h"

using platform::Image;
using platform::ImagePtr;

namespace {

// A w x h picture: flat grey (compresses to almost nothing) or noise (hardly compresses).
ImagePtr picture(int w, int h, bool noise) {
    std::vector<uint8_t> px(size_t(w) * h * 4, 128);
    std::mt19937 random(99);
    for (size_t i = 0; i < px.size(); ++i)
        if (i % 4 == 3)
            px[i] = 255;
        else if (noise)
            px[i] = uint8_t(random());
    return Image::fromPixels(w, h, std::move(px));
}

// A progressive JPEG straight from libjpeg, scans in its own order.
std::string progressiveJpeg(const Image& image) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(image.pixelWidth());
    cinfo.image_height = JDIMENSION(image.pixelHeight());
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 80, TRUE);
    jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row =
            const_cast<uint8_t*>(&image.rgba()[size_t(cinfo.next_scanline) * image.pixelWidth() * 4]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string out(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return out;
}

// The JPEG with its smallest scan (a few bytes: runs of empty blocks over the whole picture) repeated
// `times` more times before the end marker; each repeat makes the decoder pass over every block.
std::string withScanRepeated(const std::string& jpeg, int times) {
    std::vector<size_t> starts;
    for (size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (uint8_t(jpeg[i]) == 0xFF && uint8_t(jpeg[i + 1]) == 0xDA) starts.push_back(i);
    const size_t end = jpeg.size() - 2;  // the end marker
    size_t smallest = 0;
    for (size_t k = 0; k < starts.size(); ++k) {
        const size_t next = k + 1 < starts.size() ? starts[k + 1] : end;
        const size_t best = smallest + 1 < starts.size() ? starts[smallest + 1] : end;
        if (next - starts[k] < best - starts[smallest]) smallest = k;
    }
    const size_t next = smallest + 1 < starts.size() ? starts[smallest + 1] : end;
    const std::string scan = jpeg.substr(starts[smallest], next - starts[smallest]);
    std::string out = jpeg.substr(0, end);
    for (int i = 0; i < times; ++i) out += scan;
    return out + jpeg.substr(end);
}

TEST(ImageBounds, PicturesOutOfProportionToTheirBytesAreRefused) {
    const int floorSide = 2048;  // Image::kShownPixels: a screen's worth, whatever the bytes
    ASSERT_EQ(int64_t(floorSide) * floorSide, Image::kShownPixels);
    // A few kB that decode to 64 MB.
    const std::string pngBomb = imagetest::flatPng(4096, 4096);
    ASSERT_LT(pngBomb.size(), 80u * 1000);
    const std::string flatProgressivePastIt = progressiveJpeg(*picture(floorSide + 256, floorSide, false));
    ASSERT_GT(int64_t(floorSide + 256) * floorSide,
              int64_t(flatProgressivePastIt.size()) * Image::kPixelsPerEncodedByte);
    const std::string flatProgressive = progressiveJpeg(*picture(1024, 1024, false));
    const std::string smallProgressive = progressiveJpeg(*picture(64, 64, false));
    const struct {
        const char* what;
        std::string bytes;
        bool decodes;
    } cases[] = {
        {"a flat png of a screen's size", imagetest::flatPng(floorSide, floorSide), true},
        {"a flat png past it", imagetest::flatPng(floorSide + 256, floorSide), false},
        {"a png of 4096 x 4096 in a few kB", pngBomb, false},
        {"a flat progressive jpeg past it", flatProgressivePastIt, false},
        {"a noisy jpeg past it (its bytes account for it)",
         picture(floorSide + 256, floorSide, true)->encodeJPEG(0.8), true},
        {"a progressive jpeg", flatProgressive, true},
        {"a progressive jpeg with one scan repeated 2,000 times", withScanRepeated(flatProgressive, 2000),
         false},
        {"a small progressive jpeg with one scan repeated 100 times", withScanRepeated(smallProgressive, 100),
         true},
        {"a small progressive jpeg past the library's scan limit",
         withScanRepeated(smallProgressive, Image::kMaxScans), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(bool(Image::decode(c.bytes)), c.decodes) << c.bytes.size() << " bytes";
        EXPECT_EQ(bool(Image::decodePartial(c.bytes)), c.decodes);
        EXPECT_EQ(bool(Image::thumbnail(c.bytes, 100, 100)), c.decodes);
    }
    // The repeated scans cost their few bytes each, not the pixels they pass over.
    EXPECT_LT(withScanRepeated(flatProgressive, 2000).size(), 200u * 1000);
}

TEST(ImageBounds, TheAllowanceGrowsWithTheBytesUpToTheDecodersLimit) {
    EXPECT_EQ(Image::pixelsAllowed(0), Image::kShownPixels);
    EXPECT_EQ(Image::pixelsAllowed(1000), Image::kShownPixels);
    EXPECT_EQ(Image::pixelsAllowed(100'000), 100'000 * Image::kPixelsPerEncodedByte);
    EXPECT_EQ(Image::pixelsAllowed(size_t(1) << 40), Image::kMaxPixels);
    EXPECT_EQ(Image::scansAllowed(0, 64 * 64), Image::kMaxScans);
    EXPECT_EQ(Image::scansAllowed(0, Image::kShownPixels), Image::kShownPictureScans);
    EXPECT_EQ(Image::scansAllowed(4'000'000, 12'000'000),
              4'000'000 * Image::kScanPixelsPerEncodedByte / 12'000'000);
}

}  // namespace
