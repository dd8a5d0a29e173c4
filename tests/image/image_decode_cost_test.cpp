// What decoding a picture costs beyond its pixels: text chunks of a PNG are skipped unread, however
// far they would inflate; a JPEG is decoded only as large as it is shown; and the memory a decode
// will hold is told from the header alone. Ordinary pictures come out as they always did.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/image/image.h"
#include "tests/image/child_run.h"
#include "tests/image/image_samples.h"
#include "tests/image/jpeg_samples.h"

using platform::Image;
using platform::ImagePtr;

namespace {

TEST(ImageDecodeCost, APngsTextChunksAreNeitherInflatedNorKept) {
    const ImagePtr picture = imagetest::gradient(24, 16);
    const std::string png = picture->encodePNG();
    // 40 chunks of 6 kB, each inflating to 6 MB: libpng would inflate and keep 240 MB.
    for (bool international : {false, true}) {
        SCOPED_TRACE(international ? "iTXt" : "zTXt");
        const std::string bomb = imagetest::withCompressedText(png, 40, 6'000'000, international);
        ASSERT_LT(bomb.size(), 300u * 1000);
        const imagetest::ChildRun run = imagetest::runInChild([&] {
            const ImagePtr decoded = Image::decode(bomb);
            return decoded && decoded->rgba() == picture->rgba();
        });
        EXPECT_TRUE(run.result) << "the picture under the text shows as it is";
        EXPECT_GE(run.peakMiB, 0);
        EXPECT_LT(run.peakMiB, 32) << "the text was inflated";
    }
}

TEST(ImageDecodeCost, APictureWithLargeMetadataStillShows) {
    const ImagePtr picture = imagetest::gradient(64, 48);
    const std::string png = picture->encodePNG();
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"zTXt inflating past libpng's own limit", imagetest::withCompressedText(png, 3, 9'000'000)},
        {"iTXt", imagetest::withCompressedText(png, 2, 100'000, true)},
        {"a small zTXt", imagetest::withCompressedText(png, 1, 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ImagePtr decoded = Image::decode(c.bytes);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->rgba(), picture->rgba());
        const ImagePtr partial = Image::decodePartial(c.bytes);
        ASSERT_TRUE(partial);
        EXPECT_EQ(partial->rgba(), picture->rgba());
        EXPECT_TRUE(Image::thumbnail(c.bytes, 10, 10));
    }
}

// A w x h picture of smooth shapes, so that its scaled decode can be compared with a scaled copy.
ImagePtr shapes(int w, int h) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(128 + 100 * std::sin(x * 0.01));
            p[1] = uint8_t(128 + 100 * std::cos(y * 0.013));
            p[2] = uint8_t((x + y) * 255 / (w + h));
            p[3] = 255;
        }
    return Image::fromPixels(w, h, std::move(px));
}

TEST(ImageDecodeCost, AJpegIsDecodedAsLargeAsItIsShownAndKeepsItsSizeInPoints) {
    const ImagePtr picture = shapes(1600, 1200);
    const struct {
        const char* what;
        std::string bytes;
    } kinds[] = {
        {"baseline", picture->encodeJPEG(0.9)},
        {"progressive", imagetest::progressiveJpeg(*picture, 90)},
    };
    const struct {
        int shownWidth, shownHeight;
        int width, height;  // the decoder's smallest scale n/8 that covers both
    } cases[] = {
        {200, 100, 200, 150},     // 1/8
        {150, 150, 200, 150},     // 1/8: the height decides
        {390, 10, 400, 300},      // 2/8
        {750, 560, 800, 600},     // 4/8
        {1500, 600, 1600, 1200},  // whole: 7/8 falls short of the width
        {0, 0, 1600, 1200},       // any size: whole
        {4000, 4000, 1600, 1200}  // more than the picture: whole
    };
    for (const auto& kind : kinds)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(kind.what) + " shown at " + std::to_string(c.shownWidth) + " x " +
                         std::to_string(c.shownHeight));
            const ImagePtr shown = Image::decodeShown(kind.bytes, c.shownWidth, c.shownHeight);
            ASSERT_TRUE(shown);
            EXPECT_EQ(shown->pixelWidth(), c.width);
            EXPECT_EQ(shown->pixelHeight(), c.height);
            EXPECT_DOUBLE_EQ(shown->width(), 1600);
            EXPECT_NEAR(shown->height(), 1200, 1e-9);
            // The same picture as the whole one scaled to its size.
            const ImagePtr whole = Image::decode(kind.bytes);
            EXPECT_LT(imagetest::meanColorError(*whole->scaledTo(c.width, c.height), *shown), 3.0);
        }
}

TEST(ImageDecodeCost, AnOrdinaryPictureShownAtItsOwnSizeDecodesExactlyAsBefore) {
    const ImagePtr picture = shapes(800, 600);
    for (const std::string& bytes :
         {picture->encodeJPEG(0.8), imagetest::progressiveJpeg(*picture, 80), picture->encodePNG()}) {
        const ImagePtr whole = Image::decode(bytes);
        ASSERT_TRUE(whole);
        for (auto [w, h] : {std::pair{750, 562}, std::pair{800, 600}, std::pair{701, 526}}) {
            const ImagePtr shown = Image::decodeShown(bytes, w, h);
            ASSERT_TRUE(shown);
            EXPECT_EQ(shown->rgba(), whole->rgba()) << w << " x " << h;
            EXPECT_EQ(shown->scale(), 1.0);
        }
    }
}

TEST(ImageDecodeCost, TheMemoryOfADecodeIsToldFromTheHeader) {
    const ImagePtr picture = shapes(1024, 768);
    const std::string baseline = picture->encodeJPEG(0.8);
    const std::string progressive = imagetest::fewScanProgressiveJpeg(*picture, 80);
    const int64_t pixels = 1024LL * 768 * 4;
    // A progressive picture keeps every coefficient of every block (here three full-resolution
    // components of 128 blocks by 96, 64 coefficients of two bytes each) whatever its output size.
    const int64_t coefficients = 3LL * 128 * 96 * 64 * 2;
    EXPECT_EQ(Image::decodeMemory(baseline), pixels);
    EXPECT_EQ(Image::decodeMemory(baseline, 128, 96), 128 * 96 * 4);
    EXPECT_EQ(Image::decodeMemory(progressive), pixels + coefficients);
    EXPECT_EQ(Image::decodeMemory(progressive, 256, 192), 256 * 192 * 4 + coefficients);
    EXPECT_EQ(Image::decodeMemory(picture->encodePNG()), pixels);
    EXPECT_EQ(Image::decodeMemory(picture->encodePNG(), 10, 10), pixels);  // a PNG decodes whole
    // No picture, a cut header, and one the decoders refuse: nothing to hold.
    EXPECT_EQ(Image::decodeMemory("GIF89a"), 0);
    EXPECT_EQ(Image::decodeMemory(baseline.substr(0, 40)), 0);
    EXPECT_EQ(Image::decodeMemory(picture->encodePNG().substr(0, 20)), 0);
    EXPECT_EQ(Image::decodeMemory(imagetest::flatPng(4096, 4096)), 0);
}

}  // namespace
