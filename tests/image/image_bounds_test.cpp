// Pictures whose decoding would cost out of proportion to their bytes are refused by every decoder:
// more pixels than their bytes and a screen's size account for, or a progressive JPEG passing over its
// pixels again and again (one scan repeated). Ordinary pictures, large ones included, still decode.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/image/image.h"
#include "tests/image/image_samples.h"
#include "tests/image/jpeg_samples.h"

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

TEST(ImageBounds, PicturesOutOfProportionToTheirBytesAreRefused) {
    const int floorSide = 2048;  // Image::kShownPixels: a screen's worth, whatever the bytes
    ASSERT_EQ(int64_t(floorSide) * floorSide, Image::kShownPixels);
    // A few kB that decode to 64 MB.
    const std::string pngBomb = imagetest::flatPng(4096, 4096);
    ASSERT_LT(pngBomb.size(), 80u * 1000);
    const std::string flatProgressivePastIt =
        imagetest::progressiveJpeg(*picture(floorSide + 256, floorSide, false), 80);
    ASSERT_GT(int64_t(floorSide + 256) * floorSide,
              int64_t(flatProgressivePastIt.size()) * Image::kPixelsPerEncodedByte);
    const std::string flatProgressive = imagetest::progressiveJpeg(*picture(1024, 1024, false), 80);
    const std::string smallProgressive = imagetest::progressiveJpeg(*picture(64, 64, false), 80);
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
        {"a progressive jpeg with one scan repeated 2,000 times",
         imagetest::withScanRepeated(flatProgressive, 2000), false},
        {"a small progressive jpeg with one scan repeated 100 times",
         imagetest::withScanRepeated(smallProgressive, 100), true},
        {"a small progressive jpeg past the library's scan limit",
         imagetest::withScanRepeated(smallProgressive, Image::kMaxScans), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(bool(Image::decode(c.bytes)), c.decodes) << c.bytes.size() << " bytes";
        EXPECT_EQ(bool(Image::decodePartial(c.bytes)), c.decodes);
        EXPECT_EQ(bool(Image::thumbnail(c.bytes, 100, 100)), c.decodes);
    }
    // The repeated scans cost their few bytes each, not the pixels they pass over.
    EXPECT_LT(imagetest::withScanRepeated(flatProgressive, 2000).size(), 200u * 1000);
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
