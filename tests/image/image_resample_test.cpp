// Scaling, aspect-fill crop and aspect fit.

#include <gtest/gtest.h>

#include "platform/image/image.h"
#include "tests/image/image_samples.h"

using platform::Image;
using platform::ImagePtr;
using platform::Rgba;

namespace {

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kClear{0, 0, 0, 0};

bool near(Rgba a, Rgba b, int tolerance = 1) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

// Every pixel of the rectangle has the colour.
::testing::AssertionResult allPixels(const Image& img, int x0, int y0, int x1, int y1, Rgba c, int tol = 1) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (!near(img.pixelAt(x, y), c, tol)) {
                Rgba p = img.pixelAt(x, y);
                return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is " << int(p.r)
                                                     << "," << int(p.g) << "," << int(p.b) << "," << int(p.a);
            }
    return ::testing::AssertionSuccess();
}

TEST(ImageResample, ScaledToGivesTheSizeAndKeepsFlatColour) {
    ImagePtr src = Image::filled(37, 23, Rgba{12, 200, 77, 255});
    for (auto [w, h] : {std::pair{10, 10}, {100, 7}, {37, 23}, {1, 1}, {200, 300}}) {
        ImagePtr out = src->scaledTo(w, h);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->pixelWidth(), w);
        EXPECT_EQ(out->pixelHeight(), h);
        EXPECT_DOUBLE_EQ(out->scale(), 1.0);
        EXPECT_TRUE(allPixels(*out, 0, 0, w, h, Rgba{12, 200, 77, 255}, 0)) << w << "x" << h;
    }
}

TEST(ImageResample, DownscaleAveragesEveryCoveredPixel) {
    // A one-pixel black and white checker: each output pixel must be mid grey, which point
    // sampling (all black or all white) would miss.
    std::vector<uint8_t> px(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t v = (x + y) % 2 ? 255 : 0;
            uint8_t* p = &px[(y * 64 + x) * 4];
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    ImagePtr out = Image::fromPixels(64, 64, std::move(px))->scaledTo(8, 8);
    ASSERT_TRUE(out);
    EXPECT_TRUE(allPixels(*out, 0, 0, 8, 8, Rgba{128, 128, 128, 255}, 3));
}

TEST(ImageResample, ClearPixelsLendNoColour) {
    // Left half opaque blue; right half clear but carrying red colour values.
    ImagePtr src = imagetest::bands(8, 8, {kBlue, Rgba{255, 0, 0, 0}});
    ImagePtr one = src->scaledTo(1, 1);
    ASSERT_TRUE(one);
    const Rgba p = one->pixelAt(0, 0);
    EXPECT_EQ(p.r, 0);
    EXPECT_EQ(p.b, 255);
    EXPECT_NEAR(p.a, 128, 2);
}

TEST(ImageResample, AspectFillKeepsTheCentre) {
    // Red | green green | blue: whatever the crop, the centre is green and the cut edges go.
    const struct {
        int srcW, srcH, w, h;
    } cases[] = {
        {200, 100, 100, 100},  // wide source, same height: the middle 100 columns remain
        {400, 100, 100, 50},   // half size
        {200, 100, 50, 50},
    };
    for (const auto& c : cases) {
        ImagePtr src = imagetest::bands(c.srcW, c.srcH, {kRed, kGreen, kGreen, kBlue});
        ImagePtr out = src->aspectFill(c.w, c.h);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->pixelWidth(), c.w);
        EXPECT_EQ(out->pixelHeight(), c.h);
        // The filter reaches a little past the cut, as drawing the scaled picture would: the edge
        // columns are mostly green, the rest exactly.
        EXPECT_TRUE(allPixels(*out, 1, 0, c.w - 1, c.h, kGreen, 1))
            << c.srcW << "x" << c.srcH << " -> " << c.w << "x" << c.h;
        EXPECT_GT(out->pixelAt(0, 0).g, 180);
        EXPECT_GT(out->pixelAt(c.w - 1, 0).g, 180);
    }

    // A tall source loses its top and bottom: rows red / green / green / blue, transposed.
    std::vector<uint8_t> px(50 * 200 * 4);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 50; ++x) {
            const Rgba c = y < 50 ? kRed : y < 150 ? kGreen : kBlue;
            uint8_t* p = &px[(y * 50 + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    ImagePtr tall = Image::fromPixels(50, 200, std::move(px));
    ImagePtr square = tall->aspectFillSquare(50);
    ASSERT_TRUE(square);
    EXPECT_TRUE(allPixels(*square, 0, 0, 50, 50, kGreen, 1));
}

TEST(ImageResample, AspectFillOfTheSameSizeIsACopy) {
    ImagePtr src = imagetest::gradient(40, 30);
    ImagePtr out = src->aspectFill(40, 30);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->rgba(), src->rgba());
}

TEST(ImageResample, AspectFillOfAPhotoToTheShareThumbnail) {
    // An 800 x 600 photo becomes a 100 x 100 JPEG at 0.3 that still decodes to 100 x 100.
    ImagePtr photo = imagetest::gradient(800, 600);
    ImagePtr thumb = photo->aspectFillSquare(100);
    ASSERT_TRUE(thumb);
    ImagePtr sent = Image::decode(thumb->encodeJPEG(0.3));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->pixelWidth(), 100);
    EXPECT_EQ(sent->pixelHeight(), 100);
    // The crop drops 100 source columns on each side: the left edge starts near red 32, not 0.
    EXPECT_NEAR(thumb->pixelAt(0, 50).r, 100 * 255 / 799, 4);
}

TEST(ImageResample, FittedInsideCentresWithClearMargins) {
    const struct {
        int srcW, srcH, w, h;
        int x0, y0, x1, y1;  // where the picture lands
    } cases[] = {
        {200, 100, 100, 100, 0, 25, 100, 75},
        {100, 200, 100, 100, 25, 0, 75, 100},
        {50, 50, 100, 60, 20, 0, 80, 60},
        {30, 30, 30, 30, 0, 0, 30, 30},
    };
    for (const auto& c : cases) {
        ImagePtr out = Image::filled(c.srcW, c.srcH, kRed)->fittedInside(c.w, c.h);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->pixelWidth(), c.w);
        EXPECT_EQ(out->pixelHeight(), c.h);
        EXPECT_TRUE(allPixels(*out, c.x0, c.y0, c.x1, c.y1, kRed, 0));
        EXPECT_TRUE(allPixels(*out, 0, 0, c.w, c.y0, kClear, 0));
        EXPECT_TRUE(allPixels(*out, 0, c.y1, c.w, c.h, kClear, 0));
        EXPECT_TRUE(allPixels(*out, 0, 0, c.x0, c.h, kClear, 0));
        EXPECT_TRUE(allPixels(*out, c.x1, 0, c.w, c.h, kClear, 0));
    }
}

TEST(ImageResample, RefusesEmptyOrHugeTargets) {
    ImagePtr src = Image::filled(4, 4, kRed);
    EXPECT_FALSE(src->scaledTo(0, 4));
    EXPECT_FALSE(src->aspectFill(4, -1));
    EXPECT_FALSE(src->fittedInside(0, 0));
    EXPECT_FALSE(src->scaledTo(Image::kMaxSide + 1, 1));
}

TEST(ImageResample, ResizableCopyKeepsThePictureAndClampsItsCaps) {
    ImagePtr src = Image::fromPixels(4, 6, std::vector<uint8_t>(4 * 6 * 4, 200), 2.0, "field");  // 2 × 3 pt
    struct Case {
        platform::CapInsets asked, kept;
    } cases[] = {
        {{1, 1, 1, 1}, {1, 1, 1, 1}},
        // Past the picture: the first cap takes what there is, the second the rest.
        {{5, 3, 5, 3}, {3, 2, 0, 0}},
        {{-1, 0.5, 2, -4}, {0, 0.5, 2, 0}},
    };
    for (const Case& c : cases) {
        ImagePtr resizable = src->resizableWithCapInsets(c.asked);
        ASSERT_TRUE(resizable);
        EXPECT_EQ(resizable->capInsets(), c.kept);
        EXPECT_EQ(resizable->rgba(), src->rgba());
        EXPECT_EQ(resizable->scale(), 2.0);
        EXPECT_EQ(resizable->name(), "field");
    }
    EXPECT_FALSE(src->isResizable());
    EXPECT_TRUE(src->resizableWithCapInsets({1, 1, 1, 1})->isResizable());
    EXPECT_FALSE(src->resizableWithCapInsets({})->isResizable());
}

}  // namespace
