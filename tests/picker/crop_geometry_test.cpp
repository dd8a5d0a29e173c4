// The crop step's geometry and cutting, on exact numbers.

#include "platform/picker/crop_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/picker/picker_fixture.h"

namespace {

using pickertest::splitPicture;
using platform::CropMode;
using platform::Image;
using platform::PixelRect;
using platform::Rect;
using platform::Rgba;
using platform::Size;
namespace crop = platform::crop;

// One row of the table below; `what` is printed on a failure to tell which row broke.
struct FrameCase {
    const char* what;
    CropMode mode;
    Rect expected;
};

TEST(CropFrame, StandsCentredAndFitsTheArea) {
    const Rect area(0, 0, 375, 607);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Centring explains the offsets: a 375 square in a height of 607 starts at (607 - 375) / 2 =
    // 116. The too tall frame shrinks by 607 / 750, so its width is 375 * 607 / 750 = 303.5 and
    // its left edge (375 - 303.5) / 2 = 35.75. Sizes that are zero, negative, NaN or infinite all
    // give the same square as the circle.
    const FrameCase cases[] = {
        {"circle: a square as wide as the area", CropMode::circle(), Rect(0, 116, 375, 375)},
        {"rectangle as asked", CropMode::rectangle(375, 250), Rect(0, 178.5, 375, 250)},
        {"narrow rectangle", CropMode::rectangle(100, 300), Rect(137.5, 153.5, 100, 300)},
        {"too tall: shrunk keeping 1:2", CropMode::rectangle(375, 750), Rect(35.75, 0, 303.5, 607)},
        {"too wide: shrunk keeping 2:1", CropMode::rectangle(750, 375), Rect(0, 209.75, 375, 187.5)},
        {"zero height", CropMode::rectangle(375, 0), Rect(0, 116, 375, 375)},
        {"negative width", CropMode::rectangle(-1, 200), Rect(0, 116, 375, 375)},
        {"not a number", CropMode::rectangle(nan, 200), Rect(0, 116, 375, 375)},
        {"infinite", CropMode::rectangle(375, inf), Rect(0, 116, 375, 375)},
    };
    for (const FrameCase& c : cases) {
        // Compared with a tolerance, as shrinking by a ratio such as 607 / 750 need not come out
        // exact in binary.
        Rect f = crop::frameFor(c.mode, area);
        EXPECT_NEAR(f.minX(), c.expected.minX(), 1e-9) << c.what;
        EXPECT_NEAR(f.minY(), c.expected.minY(), 1e-9) << c.what;
        EXPECT_NEAR(f.width(), c.expected.width(), 1e-9) << c.what;
        EXPECT_NEAR(f.height(), c.expected.height(), 1e-9) << c.what;
    }
}

TEST(CropPlacement, PictureStartsFillingTheFrameCentred) {
    const Rect frame(0, 116, 375, 375);
    // The larger ratio fills the frame: 375 / 400 = 0.9375 against 375 / 600 = 0.625. The width
    // becomes 600 * 0.9375 = 562.5, and centring puts its left edge at (375 - 562.5) / 2 = -93.75.
    Rect image = crop::placeImage(Size(600, 400), frame, crop::fillScale(Size(600, 400), frame));
    EXPECT_DOUBLE_EQ(image.width(), 562.5);
    EXPECT_DOUBLE_EQ(image.height(), 375);
    EXPECT_DOUBLE_EQ(image.minX(), -93.75);
    EXPECT_DOUBLE_EQ(image.minY(), 116);
    // Back in pixels, the 93.75 points hidden on the left are 93.75 / 0.9375 = 100, and the
    // frame's 375 points are 400.
    EXPECT_EQ(crop::pixelsUnderFrame(image, frame, 600, 400, true), (PixelRect{100, 0, 400, 400}));
}

TEST(CropPlacement, MovesStopWhereTheFrameWouldShowAnEdge) {
    const Rect frame(0, 116, 375, 375);
    // The left edge may range from 375 - 562.5 = -187.5 to 0. The height equals the frame's, which
    // leaves no vertical range at all. A move of 40 stays within the range and is applied whole:
    // -93.75 + 40 = -53.75.
    Rect image(-93.75, 116, 562.5, 375);
    EXPECT_DOUBLE_EQ(crop::moveImage(image, frame, {1000, 0}).minX(), 0);
    EXPECT_DOUBLE_EQ(crop::moveImage(image, frame, {-1000, 0}).maxX(), 375);
    EXPECT_DOUBLE_EQ(crop::moveImage(image, frame, {0, 50}).minY(), 116) << "no room to move vertically";
    EXPECT_DOUBLE_EQ(crop::moveImage(image, frame, {40, 0}).minX(), -53.75);
}

TEST(CropPlacement, ZoomKeepsThePointAtTheCentreAndStaysInRange) {
    const Rect frame(0, 0, 200, 200);
    const Size picture(400, 400);  // fills the frame at 0.5
    Rect start = crop::placeImage(picture, frame, 0.5);
    // Scaling to 1 about the frame's centre puts the left edge at -100, and the move takes it to
    // -200, the furthest it may go (200 - 400).
    Rect moved = crop::moveImage(crop::placeImage(picture, frame, 1, start), frame, {-100, -100});
    // At scale 1 the picture is 400 wide; the frame centre now shows picture point (200 + 100) / 400.
    Rect zoomed = crop::placeImage(picture, frame, 2, moved);
    // The centre shows the fraction (100 + 200) / 400 = 0.75 of the picture, so at 800 wide the
    // left edge must be 100 - 0.75 * 800 = -500.
    EXPECT_DOUBLE_EQ(zoomed.width(), 800);
    EXPECT_DOUBLE_EQ((frame.midX() - zoomed.minX()) / zoomed.width(),
                     (frame.midX() - moved.minX()) / moved.width());
    // The zoom limit is relative to the scale that fills the frame, 0.5 here, and not to the
    // picture's own size.
    EXPECT_DOUBLE_EQ(crop::placeImage(picture, frame, 100, zoomed).width(), 400 * 0.5 * crop::kMaxZoom);
    EXPECT_DOUBLE_EQ(crop::placeImage(picture, frame, 0.01, zoomed).width(), 200)
        << "never smaller than the frame";
}

TEST(CropPixels, ScaleTwoPictureCountsPixelsNotPoints) {
    // 300 x 200 points drawn at 1:1 on a 300-point frame, the picture having 600 x 400 pixels.
    Rect image(0, 0, 300, 200);
    // Each point covers 600 / 300 = 2 pixels, so the frame at (150, 50) in the next check starts
    // at pixel (300, 100) and spans 200.
    EXPECT_EQ(crop::pixelsUnderFrame(image, Rect(0, 0, 300, 200), 600, 400, false),
              (PixelRect{0, 0, 600, 400}));
    EXPECT_EQ(crop::pixelsUnderFrame(image, Rect(150, 50, 100, 100), 600, 400, false),
              (PixelRect{300, 100, 200, 200}));
}

TEST(CropCut, RectangleKeepsThePixelsUnscaled) {
    auto picture = splitPicture(600, 400);
    auto cut = crop::cut(*picture, PixelRect{250, 10, 100, 50}, false);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->pixelWidth(), 100);
    EXPECT_EQ(cut->pixelHeight(), 50);
    // The picture changes from red to blue at column 300. The cut starts at column 250, so its
    // column 49 is the last red one and column 50 the first blue. An offset wrong by one pixel
    // would fail here.
    EXPECT_EQ(cut->pixelAt(49, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(cut->pixelAt(50, 49), (Rgba{0, 0, 255, 255}));
}

TEST(CropCut, CircleClearsWhatLiesOutsideTheCircle) {
    auto picture = splitPicture(600, 400);
    auto cut = crop::cut(*picture, PixelRect{100, 0, 400, 400}, true);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->pixelWidth(), 400);
    EXPECT_EQ(cut->pixelHeight(), 400);
    // The circle has its centre near (200, 200) and a radius of 200. The corners lie about 283
    // away and become transparent, while the points checked at (50, 200) and (350, 200) are 150
    // away and keep their colours.
    EXPECT_EQ(cut->pixelAt(0, 0).a, 0);
    EXPECT_EQ(cut->pixelAt(399, 399).a, 0);
    EXPECT_EQ(cut->pixelAt(50, 200), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(cut->pixelAt(350, 200), (Rgba{0, 0, 255, 255}));
    // 198 from the centre, so just inside: a circle cut a few pixels too small would fail here.
    EXPECT_EQ(cut->pixelAt(200, 2).a, 255) << "the top of the circle is inside";
}

TEST(CropCut, RectangleOutsideThePictureGivesNothing) {
    auto picture = splitPicture(60, 40);
    // Column 60 is the first one past a picture 60 wide, so nothing overlaps. An empty rectangle
    // gives null in the same way, even though it starts inside.
    EXPECT_EQ(crop::cut(*picture, PixelRect{60, 0, 10, 10}, false), nullptr);
    EXPECT_EQ(crop::cut(*picture, PixelRect{0, 0, 0, 10}, false), nullptr);
    // A partial overlap is clipped rather than refused: columns 50 to 69 and rows 30 to 49 keep
    // only 50 to 59 and 30 to 39.
    auto clipped = crop::cut(*picture, PixelRect{50, 30, 20, 20}, false);
    ASSERT_TRUE(clipped);
    EXPECT_EQ(clipped->pixelWidth(), 10);
    EXPECT_EQ(clipped->pixelHeight(), 10);
}

}  // namespace
