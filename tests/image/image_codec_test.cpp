// PNG and JPEG decoding and encoding: round trips, other JPEG colour spaces, and bytes that are not
// a whole picture.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

// clang-format off
#include <cstdio>  // before jpeglib.h
#include <jpeglib.h>
// clang-format on

#include "platform/image/image.h"
#include "tests/image/image_samples.h"
#include "tests/image/jpeg_samples.h"

using platform::Image;
using platform::ImagePtr;
using platform::Rgba;

namespace {

// Every alpha value and colours that a premultiplying codec would change.
ImagePtr translucentSample() {
    const int w = 32, h = 16;
    std::vector<uint8_t> px(w * h * 4);
    for (int i = 0; i < w * h; ++i) {
        px[i * 4 + 0] = uint8_t(i * 7);
        px[i * 4 + 1] = uint8_t(255 - i);
        px[i * 4 + 2] = uint8_t(i * 13 + 5);
        px[i * 4 + 3] = uint8_t(i % 256);
    }
    return Image::fromPixels(w, h, std::move(px));
}

// A JPEG straight from libjpeg, for colour spaces our encoder never writes.
std::string encodeRaw(int w, int h, int components, J_COLOR_SPACE space, const std::vector<uint8_t>& samples,
                      bool adobeMarker = true) {
    return imagetest::rawJpeg(w, h, components, space, samples.data(), {.adobeMarker = adobeMarker});
}

// Whatever the content says, only the encoder's settings differ: the pixels come back as they were.
TEST(ImageCodec, PngRoundTripIsExact) {
    for (const auto content : {Image::PngContent::picture, Image::PngContent::screen})
        for (ImagePtr original : {translucentSample(), imagetest::gradient(37, 21)}) {
            const std::string png = original->encodePNG(content);
            ASSERT_FALSE(png.empty());
            ImagePtr back = Image::decode(png);
            ASSERT_TRUE(back);
            EXPECT_EQ(back->pixelWidth(), original->pixelWidth());
            EXPECT_EQ(back->pixelHeight(), original->pixelHeight());
            EXPECT_EQ(back->rgba(), original->rgba());
        }
}

// A screenshot-sized picture: mostly flat colour with some busy rows, as a screen is.
TEST(ImageCodec, PngOfAScreenIsExactCompactAndKeepsAlphaOnlyWhenThereIsSome) {
    const int w = 750, h = 1334;
    std::vector<uint8_t> rgba(size_t(w) * h * 4, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (y % 90 < 20 && (x * 7 + y * 3) % 11 < 4) {
                uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
                p[0] = uint8_t(x);
                p[1] = uint8_t(y);
                p[2] = uint8_t(x ^ y);
            }
    ImagePtr opaque = Image::fromPixels(w, h, rgba, 2.0);
    ASSERT_TRUE(opaque);
    const std::string png = opaque->encodePNG(Image::PngContent::screen);
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(uint8_t(png[25]), 2) << "an opaque picture is written as RGB";
    EXPECT_LT(png.size(), rgba.size() / 10) << "compressed";
    ImagePtr back = Image::decode(png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rgba(), opaque->rgba());

    rgba[(size_t(h / 2) * w + 5) * 4 + 3] = 128;  // one half-clear pixel
    ImagePtr translucent = Image::fromPixels(w, h, rgba, 2.0);
    const std::string withAlpha = translucent->encodePNG(Image::PngContent::screen);
    ASSERT_GT(withAlpha.size(), 33u);
    EXPECT_EQ(uint8_t(withAlpha[25]), 6) << "RGBA";
    back = Image::decode(withAlpha);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rgba(), translucent->rgba());
}

TEST(ImageCodec, JpegRoundTripIsCloseAndQualityTradesSize) {
    ImagePtr original = imagetest::gradient(120, 80);
    const std::string best = original->encodeJPEG(1.0);
    const std::string low = original->encodeJPEG(0.3);
    ASSERT_FALSE(best.empty());
    ASSERT_FALSE(low.empty());
    EXPECT_LT(low.size(), best.size());

    ImagePtr fromBest = Image::decode(best);
    ImagePtr fromLow = Image::decode(low);
    ASSERT_TRUE(fromBest && fromLow);
    EXPECT_EQ(fromBest->pixelWidth(), 120);
    EXPECT_EQ(fromBest->pixelHeight(), 80);
    EXPECT_FALSE(fromBest->hasAlpha());
    EXPECT_LT(imagetest::meanColorError(*original, *fromBest), 2.0);
    EXPECT_LT(imagetest::meanColorError(*original, *fromLow), 8.0);
    EXPECT_GE(imagetest::meanColorError(*original, *fromLow),
              imagetest::meanColorError(*original, *fromBest));
}

TEST(ImageCodec, JpegDrawsTranslucentPixelsOverBlack) {
    ImagePtr halfRed = Image::filled(16, 16, Rgba{255, 0, 0, 128});
    ImagePtr back = Image::decode(halfRed->encodeJPEG(1.0));
    ASSERT_TRUE(back);
    const Rgba p = back->pixelAt(8, 8);
    EXPECT_NEAR(p.r, 128, 4);
    EXPECT_LE(p.g, 4);
    EXPECT_LE(p.b, 4);
    EXPECT_EQ(p.a, 255);
}

TEST(ImageCodec, JpegQualityOutsideRangeStillEncodes) {
    ImagePtr img = imagetest::gradient(8, 8);
    for (double q : {-1.0, 0.0, 2.0, std::nan("")}) EXPECT_TRUE(Image::decode(img->encodeJPEG(q))) << q;
}

TEST(ImageCodec, DecodesGreyAndCmykJpegs) {
    const int w = 8, h = 8;
    std::vector<uint8_t> grey(w * h, 200);
    ImagePtr g = Image::decodeJPEG(encodeRaw(w, h, 1, JCS_GRAYSCALE, grey));
    ASSERT_TRUE(g);
    EXPECT_NEAR(g->pixelAt(3, 3).r, 200, 2);
    EXPECT_NEAR(g->pixelAt(3, 3).b, 200, 2);
    EXPECT_EQ(g->pixelAt(3, 3).a, 255);

    // Full cyan and nothing else is (0, 255, 255). Files with an Adobe marker keep CMYK inverted
    // (as Photoshop writes them); files without one keep it as is.
    for (bool adobe : {true, false}) {
        const uint8_t ink = adobe ? 0 : 255, none = adobe ? 255 : 0;
        std::vector<uint8_t> cmyk(w * h * 4);
        for (int i = 0; i < w * h; ++i) {
            cmyk[i * 4 + 0] = ink;
            cmyk[i * 4 + 1] = none;
            cmyk[i * 4 + 2] = none;
            cmyk[i * 4 + 3] = none;
        }
        ImagePtr c = Image::decodeJPEG(encodeRaw(w, h, 4, JCS_CMYK, cmyk, adobe));
        ASSERT_TRUE(c) << adobe;
        const Rgba p = c->pixelAt(4, 4);
        EXPECT_LE(p.r, 3) << adobe;
        EXPECT_GE(p.g, 252) << adobe;
        EXPECT_GE(p.b, 252) << adobe;
    }
}

TEST(ImageCodec, DecodeTellsFormatsBySignature) {
    ImagePtr img = imagetest::gradient(10, 6);
    EXPECT_TRUE(Image::decode(img->encodePNG()));
    EXPECT_TRUE(Image::decode(img->encodeJPEG(0.5)));
    // The specific decoders refuse the other format.
    EXPECT_FALSE(Image::decodePNG(img->encodeJPEG(0.5)));
    EXPECT_FALSE(Image::decodeJPEG(img->encodePNG()));
}

TEST(ImageCodec, BrokenBytesGiveNoImage) {
    ImagePtr img = imagetest::gradient(320, 240);  // large enough that a cut lands in the pixel data
    const std::string png = img->encodePNG();
    const std::string jpeg = img->encodeJPEG(0.8);

    std::string pngBadCrc = png;
    pngBadCrc[png.size() / 2] ^= 0x5a;  // inside the compressed data: its checksum no longer matches

    // A valid JPEG whose frame header claims 65000 x 65000 pixels.
    std::string jpegHuge = jpeg;
    for (size_t i = 0; i + 8 < jpegHuge.size(); ++i) {
        if (uint8_t(jpegHuge[i]) == 0xFF && uint8_t(jpegHuge[i + 1]) == 0xC0) {
            jpegHuge[i + 5] = char(0xFD);
            jpegHuge[i + 6] = char(0xE8);
            jpegHuge[i + 7] = char(0xFD);
            jpegHuge[i + 8] = char(0xE8);
            break;
        }
    }
    ASSERT_NE(jpegHuge, jpeg);

    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "<html>not found</html>"},
        {"png signature only", png.substr(0, 8)},
        {"png cut in half", png.substr(0, png.size() / 2)},
        {"png missing its last bytes", png.substr(0, png.size() - 20)},
        {"png with a damaged chunk", pngBadCrc},
        {"jpeg start marker only", jpeg.substr(0, 3)},
        {"jpeg header only", jpeg.substr(0, 200)},
        {"jpeg cut in half", jpeg.substr(0, jpeg.size() / 2)},
        {"jpeg claiming a huge frame", jpegHuge},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Image::decode(c.bytes)) << c.what;
        EXPECT_FALSE(Image::decodePNG(c.bytes)) << c.what;
        EXPECT_FALSE(Image::decodeJPEG(c.bytes)) << c.what;
    }
}

TEST(ImageCodec, FromPixelsChecksItsInput) {
    EXPECT_FALSE(Image::fromPixels(2, 2, std::vector<uint8_t>(15)));
    EXPECT_FALSE(Image::fromPixels(0, 2, {}));
    EXPECT_FALSE(Image::fromPixels(Image::kMaxSide + 1, 1, std::vector<uint8_t>((Image::kMaxSide + 1) * 4)));
    ImagePtr ok = Image::fromPixels(2, 1, {1, 2, 3, 4, 5, 6, 7, 8}, 2.0, "pair");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->pixelAt(1, 0), (Rgba{5, 6, 7, 8}));
    EXPECT_EQ(ok->pixelAt(2, 0), Rgba{});  // outside
    EXPECT_DOUBLE_EQ(ok->width(), 1.0);
    EXPECT_DOUBLE_EQ(ok->height(), 0.5);
    EXPECT_EQ(ok->name(), "pair");
}

}  // namespace

namespace {

// A single-scan JPEG with its scan repeated before the end marker: libjpeg fails with "expected
// end of image" only after every row was read, so its error jump leaves the decoder mid-way.
std::string withRepeatedScan(const std::string& jpeg) {
    return imagetest::withScanRepeated(jpeg, 1);
}

}  // namespace

// The CMYK row buffer used to be a local of the function holding setjmp, so this picture leaked it
// (the sanitizer build reports the leak).
TEST(ImageCodec, BrokenCmykJpegGivesNoImageAndLeaksNothing) {
    const int w = 16, h = 16;
    std::vector<uint8_t> cmyk(w * h * 4, 90);
    const std::string broken = withRepeatedScan(encodeRaw(w, h, 4, JCS_CMYK, cmyk));
    ASSERT_FALSE(broken.empty());
    EXPECT_FALSE(Image::decodeJPEG(broken));
    EXPECT_FALSE(Image::thumbnail(broken, 4, 4));
    // The same damage on an RGB picture fails the same way.
    EXPECT_FALSE(Image::decodeJPEG(withRepeatedScan(imagetest::gradient(16, 16)->encodeJPEG(0.8))));
}

TEST(ImageCodec, JpegDecodesAtTheSmallestScaleThatCoversTheTarget) {
    const std::string jpeg = imagetest::gradient(800, 600)->encodeJPEG(0.9);
    const struct {
        int coverWidth, coverHeight;
        int width, height;
    } cases[] = {
        {0, 0, 800, 600},    {100, 100, 200, 150}, {100, 75, 100, 75},   {101, 75, 200, 150},
        {10, 400, 600, 450}, {800, 600, 800, 600}, {2000, 10, 800, 600},
    };
    for (const auto& c : cases) {
        ImagePtr image = Image::decodeJPEGCovering(jpeg, c.coverWidth, c.coverHeight);
        ASSERT_TRUE(image) << c.coverWidth << "x" << c.coverHeight;
        EXPECT_EQ(image->pixelWidth(), c.width) << c.coverWidth << "x" << c.coverHeight;
        EXPECT_EQ(image->pixelHeight(), c.height) << c.coverWidth << "x" << c.coverHeight;
    }

    // The thumbnail from the scaled decode looks like the one from the full decode.
    ImagePtr fast = Image::thumbnail(jpeg, 100, 100);
    ImagePtr full = Image::decode(jpeg)->aspectFill(100, 100);
    ASSERT_TRUE(fast && full);
    ASSERT_EQ(fast->pixelWidth(), 100);
    ASSERT_EQ(fast->pixelHeight(), 100);
    for (int y = 5; y < 100; y += 30)
        for (int x = 5; x < 100; x += 30) {
            EXPECT_NEAR(fast->pixelAt(x, y).r, full->pixelAt(x, y).r, 12) << x << "," << y;
            EXPECT_NEAR(fast->pixelAt(x, y).g, full->pixelAt(x, y).g, 12) << x << "," << y;
        }
    EXPECT_TRUE(Image::thumbnail(imagetest::gradient(50, 40)->encodePNG(), 10, 10));
    EXPECT_FALSE(Image::thumbnail(jpeg, 0, 10));
}
