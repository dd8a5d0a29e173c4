// The renderer's picture of plain views: where backgrounds, corners, borders, clipping, alpha,
// transforms, scrolling and images land.

#include <cmath>
#include <fstream>

#include "platform/ui/image_view.h"
#include "platform/ui/scroll_view.h"
#include "tests/render/render_fixture.h"
#include "tests/support/temp_dir.h"

namespace rendertest {
namespace {

using namespace platform;

// Opaque colours, compared exactly where an area is covered whole. Where colours are mixed, the
// tests use near() instead, to allow for rounding.
const Rgba kRed = rgba(255, 0, 0);
const Rgba kBlue = rgba(0, 0, 255);
const Rgba kGreen = rgba(0, 255, 0);

// A colour of nullopt gives a view that paints no background. Most roots here are made that way,
// so a pixel that no subview covers stays white.
std::shared_ptr<View> box(const Rect& frame, std::optional<Color> color) {
    auto v = View::create<View>(frame);
    v->setBackgroundColor(color);
    return v;
}

TEST_F(RenderTest, BackgroundFillsExactlyTheFrameAtTheGivenScale) {
    auto root = box(Rect(0, 0, 100, 100), std::nullopt);
    // The frame covers x 10 to 40 and y 20 to 60 in points; each expected edge below is one of
    // these numbers times the scale.
    root->addSubview(box(Rect(10, 20, 30, 40), Color::red()));

    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        ImagePtr image = shoot(*root, scale);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), 100 * scale);
        InkBox ink = inkBox(*image);
        EXPECT_EQ(ink.minX, 10 * scale);
        EXPECT_EQ(ink.minY, 20 * scale);
        // maxX is the last inked pixel, not the edge after it, hence the minus one: 39 at scale 1
        // and 79 at scale 2.
        EXPECT_EQ(ink.maxX, 40 * scale - 1);
        EXPECT_EQ(ink.maxY, 60 * scale - 1);
        // The middle of the frame is (25, 40) in points, which becomes pixel (50, 80) at scale 2.
        EXPECT_EQ(image->pixelAt(static_cast<int>(25 * scale), static_cast<int>(40 * scale)), kRed);
    }
}

TEST_F(RenderTest, RootIsDrawnFromItsBoundsWhateverItsPosition) {
    auto root = box(Rect(50, 50, 20, 20), Color::blue());
    // Together with the origin of (50, 50), this would shift and halve the root if either were
    // applied. Both are expected to have no effect on the root itself.
    root->setTransform(Transform::scale(0.5, 0.5));
    ImagePtr image = shoot(*root);
    ASSERT_TRUE(image);
    // The width is 20, from the bounds; the scaled width would have been 10.
    EXPECT_EQ(image->pixelWidth(), 20);
    // The last argument is the colour to treat as background, so this counts pixels that are not
    // blue. Zero means that the root fills its picture completely.
    EXPECT_EQ(inkIn(*image, 0, 0, 20, 20, kBlue), 0);
}

TEST_F(RenderTest, CornerRadiusRoundsTheBackground) {
    // Radius 20 on a 40 point square makes a circle around (20, 20). The centre of pixel (1, 1) is
    // about 26 points away from there and so lies outside.
    struct Case {
        double radius;
        Rgba corner;
    } cases[] = {{0, kBlue}, {20, kWhite}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        auto root = box(Rect(0, 0, 40, 40), std::nullopt);
        auto round = box(Rect(0, 0, 40, 40), Color::blue());
        round->setCornerRadius(c.radius);
        root->addSubview(round);
        ImagePtr image = shoot(*root);
        EXPECT_EQ(image->pixelAt(1, 1), c.corner);
        EXPECT_EQ(image->pixelAt(38, 38), c.corner);
        EXPECT_EQ(image->pixelAt(20, 20), kBlue);
        // The middle of the top edge is about 18.5 points from the centre and stays blue, so
        // rounding may take only the corners and not shrink the whole shape.
        EXPECT_EQ(image->pixelAt(20, 1), kBlue);
    }
}

TEST_F(RenderTest, BorderLiesInsideTheEdgeAndOverTheSubviews) {
    auto root = box(Rect(0, 0, 40, 40), std::nullopt);
    auto framed = box(Rect(10, 10, 20, 20), std::nullopt);
    framed->setBorderWidth(2);
    framed->setBorderColor(Color::green());
    // The red subview covers the whole framed view, border area included. The border can be seen
    // only if it is drawn after the subviews.
    framed->addSubview(box(Rect(0, 0, 20, 20), Color::red()));
    root->addSubview(framed);

    ImagePtr image = shoot(*root);
    // A border of 2 points inside the frame takes columns 10 and 11 on the left and 28 and 29 on
    // the right. Column 12 already belongs to the subview and column 9 lies outside.
    EXPECT_EQ(image->pixelAt(10, 20), kGreen);
    EXPECT_EQ(image->pixelAt(11, 20), kGreen);
    EXPECT_EQ(image->pixelAt(29, 20), kGreen);
    EXPECT_EQ(image->pixelAt(12, 20), kRed);
    EXPECT_EQ(image->pixelAt(9, 20), kWhite);
    // A border drawn on the centre line of the edge would reach one point beyond the frame; this
    // would catch it on any side.
    EXPECT_EQ(inkOutside(*image, 10, 10, 30, 30), 0);
}

TEST_F(RenderTest, ClippingKeepsSubviewsInsideTheirClippingAncestor) {
    // The three rows separate the effects: no clip lets the child out, a plain clip keeps it in
    // with square corners, and a clip with a radius cuts the corners off as well.
    struct Case {
        bool clips;
        double radius;
        bool inkOutside;
        Rgba corner;
    } cases[] = {
        {false, 0, true, kRed},
        {true, 0, false, kRed},
        {true, 20, false, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "clips " << c.clips << " radius " << c.radius);
        auto root = box(Rect(0, 0, 100, 100), std::nullopt);
        auto parent = box(Rect(10, 10, 40, 40), std::nullopt);
        parent->setClipsToBounds(c.clips);
        parent->setCornerRadius(c.radius);
        // Starts at -5 and is larger than its parent, so it covers x and y from 5 to 85 in the
        // root and sticks out on all four sides.
        auto child = box(Rect(-5, -5, 80, 80), Color::red());
        parent->addSubview(child);
        // A grandchild far outside: clipping holds for the whole subtree.
        child->addSubview(box(Rect(60, 60, 10, 10), Color::blue()));
        root->addSubview(parent);

        ImagePtr image = shoot(*root);
        // The comparison with zero turns the ink count into the flag of the case, so the unclipped
        // row also proves that there was something to cut.
        EXPECT_EQ(inkOutside(*image, 10, 10, 50, 50) > 0, c.inkOutside);
        // The parent's first pixel. With radius 20 it is about 27.6 points from the centre at (30,
        // 30), thus outside the round clip, and shows white although the child covers it.
        EXPECT_EQ(image->pixelAt(10, 10), c.corner);
        EXPECT_EQ(image->pixelAt(30, 30), kRed);
    }
}

TEST_F(RenderTest, AlphaFadesTheSubtreeAsOneLayer) {
    auto root = box(Rect(0, 0, 40, 40), std::nullopt);
    auto faded = box(Rect(0, 0, 40, 40), std::nullopt);
    // The alpha is set on the parent and not on the two coloured boxes, which themselves stay
    // opaque.
    faded->setAlpha(0.5);
    faded->addSubview(box(Rect(0, 0, 30, 40), Color::red()));
    // Red covers x 0 to 30 and blue 10 to 40, so pixel 20 lies in both. Fading each box on its own
    // would mix them there to about (128, 64, 191) instead of (128, 128, 255).
    faded->addSubview(box(Rect(10, 0, 30, 40), Color::blue()));
    root->addSubview(faded);

    ImagePtr image = shoot(*root);
    // Only red lies here. At half alpha over white, red stays 255 while green and blue become 0.5
    // × 255 = 127.5, which rounds to 128.
    EXPECT_TRUE(near(image->pixelAt(5, 5), rgba(255, 128, 128)));
    // Where they overlap the blue covers the red before the fade: no red shows through.
    EXPECT_TRUE(near(image->pixelAt(20, 5), rgba(128, 128, 255)));
}

TEST_F(RenderTest, HiddenAndTransparentViewsDrawNothingOfTheirSubtree) {
    enum Kind {
        Hidden,
        ZeroAlpha,
        AlmostZeroAlpha,
        Shown
    } kinds[] = {Hidden, ZeroAlpha, AlmostZeroAlpha, Shown};
    for (Kind kind : kinds) {
        SCOPED_TRACE(kind);
        auto root = box(Rect(0, 0, 40, 40), std::nullopt);
        auto parent = box(Rect(0, 0, 20, 20), Color::blue());
        // The child reaches from 10 to 30 and so sticks out of its parent, which ends at 20. Ink
        // is looked for on the whole root to notice a child drawn without its parent.
        parent->addSubview(box(Rect(10, 10, 20, 20), Color::red()));
        if (kind == Hidden) parent->setHidden(true);
        if (kind == ZeroAlpha) parent->setAlpha(0);
        // An alpha this small already counts as invisible. If it were drawn, a one per cent blend
        // would still change white slightly and would count as ink.
        if (kind == AlmostZeroAlpha) parent->setAlpha(0.01);
        root->addSubview(parent);
        ImagePtr image = shoot(*root);
        // The Shown case expects ink, which proves that the same setup does draw when nothing
        // hides it.
        EXPECT_EQ(inkIn(*image, 0, 0, 40, 40) > 0, kind == Shown);
    }
}

TEST_F(RenderTest, TransformsMoveRotateAndScaleAboutTheCentre) {
    struct Case {
        const char* name;
        Transform transform;
        // These boxes name the first and last inked pixel. Translation gives 30 + 20 = 50 to 89
        // across; a quarter turn makes the 40 × 10 bar 10 × 40; the scale makes it 20 × 20, from
        // 40 to 59.
        InkBox expected;
    } cases[] = {
        {"translation", Transform::translation(20, -10), {50, 35, 89, 44}},
        {"rotation", Transform::rotation(M_PI / 2), {45, 30, 54, 69}},
        {"scale", Transform::scale(0.5, 2), {40, 40, 59, 59}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = box(Rect(0, 0, 120, 120), std::nullopt);
        // The bar is neither square nor in the middle of the root, so a turn or scale about
        // another point than its own centre would put the ink elsewhere.
        auto bar = box(Rect(30, 45, 40, 10), Color::red());  // centre (50, 50)
        bar->setTransform(c.transform);
        root->addSubview(bar);
        ImagePtr image = shoot(*root);
        // Rotated edges are antialiased: allow a pixel either way.
        InkBox ink = inkBox(*image);
        EXPECT_NEAR(ink.minX, c.expected.minX, 1);
        EXPECT_NEAR(ink.minY, c.expected.minY, 1);
        EXPECT_NEAR(ink.maxX, c.expected.maxX, 1);
        EXPECT_NEAR(ink.maxY, c.expected.maxY, 1);
    }
}

TEST_F(RenderTest, ViewSqueezedToNothingIsSkippedAndTheRestStillDraws) {
    auto root = box(Rect(0, 0, 40, 40), std::nullopt);
    auto flat = box(Rect(0, 0, 20, 20), Color::red());
    // A width of zero leaves a matrix that cannot be inverted, so drawing through it has no
    // meaning and the view has to be left out.
    flat->setTransform(Transform::scale(0, 1));
    root->addSubview(flat);
    // Added after the flat view, so it is drawn only if skipping that one does not end the drawing
    // of its later siblings.
    root->addSubview(box(Rect(20, 20, 20, 20), Color::blue()));
    ImagePtr image = shoot(*root);
    EXPECT_EQ(inkIn(*image, 0, 0, 20, 20), 0);
    EXPECT_EQ(image->pixelAt(30, 30), kBlue);
}

TEST_F(RenderTest, ScrolledContentShowsWhatTheOffsetBringsIntoTheBounds) {
    auto root = box(Rect(0, 0, 100, 100), std::nullopt);
    auto scroll = View::create<ScrollView>(Rect(0, 0, 100, 100));
    // With 400 points of content in a view of 100, the offset of 140 used below is inside the
    // scrollable range of 0 to 300.
    scroll->setContentSize({100, 400});
    // Content at 150 appears at 150 - 140 = 10 and ends at pixel 29. The blue box at 10 lands at
    // -130, above the visible part, so only red remains.
    scroll->addSubview(box(Rect(0, 150, 100, 20), Color::red()));
    scroll->addSubview(box(Rect(0, 10, 100, 20), Color::blue()));
    scroll->setContentOffset({0, 140});
    root->addSubview(scroll);

    ImagePtr image = shoot(*root);
    InkBox ink = inkBox(*image);
    EXPECT_EQ(ink.minY, 10);
    EXPECT_EQ(ink.maxY, 29);
    EXPECT_EQ(image->pixelAt(50, 15), kRed);
}

TEST_F(RenderTest, ImagesArePlacedByTheContentMode) {
    // A 20 × 10 point image in a 40 × 40 view at (40, 40); nothing clips.
    struct Case {
        ContentMode mode;
        double imageScale;
        // Fitting scales by the smaller factor, 40 / 20 = 2, and gives 40 × 20, so rows 50 to 69.
        // Filling uses 40 / 10 = 4 and gives 80 × 40, so columns 20 to 99. The positioning modes
        // keep the 20 × 10 size.
        InkBox expected;
    } cases[] = {
        {ContentMode::ScaleToFill, 1, {40, 40, 79, 79}},
        {ContentMode::ScaleAspectFit, 1, {40, 50, 79, 69}},
        {ContentMode::ScaleAspectFill, 1, {20, 40, 99, 79}},
        {ContentMode::Center, 1, {50, 55, 69, 64}},
        {ContentMode::Top, 1, {50, 40, 69, 49}},
        {ContentMode::Right, 1, {60, 55, 79, 64}},
        // 10 × 5 points: the half-pixel rows at the top and bottom edges are blended.
        {ContentMode::Center, 2, {55, 57, 64, 62}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << " scale " << c.imageScale);
        std::vector<uint8_t> pixels(20 * 10 * 4);
        // Four bytes make one pixel in the order red, green, blue, alpha. Setting the first and
        // the last gives opaque red, and the others stay zero.
        for (size_t i = 0; i < pixels.size(); i += 4) pixels[i] = pixels[i + 3] = 255;
        auto root = box(Rect(0, 0, 120, 120), std::nullopt);
        auto view = View::create<ImageView>(Rect(40, 40, 40, 40));
        // The pixel count stays 20 × 10 in each case; an image scale of 2 halves the size in
        // points to 10 × 5. Centred at y = 60 it spans 57.5 to 62.5 and so touches rows 57 to 62.
        view->setImage(Image::fromPixels(20, 10, pixels, c.imageScale));
        view->setContentMode(c.mode);
        root->addSubview(view);
        ImagePtr image = shoot(*root);
        InkBox ink = inkBox(*image);
        EXPECT_EQ(ink.minX, c.expected.minX);
        EXPECT_EQ(ink.minY, c.expected.minY);
        EXPECT_EQ(ink.maxX, c.expected.maxX);
        EXPECT_EQ(ink.maxY, c.expected.maxY);
        // The centre is away from any blended edge, so an exact comparison holds for the
        // half-pixel case too.
        EXPECT_EQ(image->pixelAt((ink.minX + ink.maxX) / 2, (ink.minY + ink.maxY) / 2), kRed);
    }
}

// A 5 × 5 point picture whose red tells its column's part and green its row's: 255 on the outer
// point, 128 on the inner point of each 2-point cap, 0 in the middle point.
ImagePtr ninePartSample(int scale) {
    auto level = [scale](int pixel) {
        // Integer division turns a pixel into the point it belongs to. At scale 2, pixels 0 and 1
        // are point 0, and pixels 8 and 9 are point 4.
        const int point = pixel / scale;
        return point == 0 || point == 4 ? 255 : point == 1 || point == 3 ? 128 : 0;
    };
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 5 * scale; ++y)
        for (int x = 0; x < 5 * scale; ++x)
            pixels.insert(pixels.end(),
                          {static_cast<uint8_t>(level(x)), static_cast<uint8_t>(level(y)), 0, 255});
    // The image holds 5 × scale pixels but keeps a size of 5 points, because the scale is passed
    // along. The cap insets are in points, so the same 2 fits both scales and leaves one middle
    // point.
    return Image::fromPixels(5 * scale, 5 * scale, pixels, scale)->resizableWithCapInsets({2, 2, 2, 2});
}

TEST_F(RenderTest, ResizableImageKeepsItsCapsAndStretchesItsMiddle) {
    // Drawn into 25 × 25 points: the caps stay 2 points wide at each edge, and the one middle point
    // covers the 21 between them (a tiled middle would repeat the caps, a whole stretch widen them).
    for (int scale : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        auto root = box(Rect(0, 0, 25, 25), std::nullopt);
        auto view = View::create<ImageView>(Rect(0, 0, 25, 25));
        view->setImage(ninePartSample(scale));
        root->addSubview(view);
        // The picture is taken at the scale of the image, so a cap pixel of the image matches one
        // pixel of the shot. This is what allows the exact comparison below.
        ImagePtr shot = shoot(*root, scale);
        auto expected = [scale](int pixel) {
            // The same steps as in the sample, spread over 25 points: 0 and 24 are the outer
            // points, 1 and 23 the inner ones, and the 21 between them must all carry the middle's
            // 0.
            const int point = pixel / scale;
            return point == 0 || point == 24 ? 255 : point == 1 || point == 23 ? 128 : 0;
        };
        for (int y = 0; y < 25 * scale; ++y)
            for (int x = 0; x < 25 * scale; ++x) {
                const Rgba p = shot->pixelAt(x, y);
                // ASSERT ends the test at the first wrong pixel, which keeps one misplaced cap
                // from reporting hundreds of them; the message gives its place.
                ASSERT_EQ(p, rgba(expected(x), expected(y), 0)) << x << "," << y;
            }
    }
}

TEST_F(RenderTest, ResizableImageSmallerThanItsCapsShrinksThemAlike) {
    // 3 × 3 points for caps of 2 + 2: each cap gets 1.5 points and no middle shows.
    auto root = box(Rect(0, 0, 3, 3), std::nullopt);
    auto view = View::create<ImageView>(Rect(0, 0, 3, 3));
    // Each 2 point cap is squeezed into 1.5, so its outer point covers 0.75 and its inner one the
    // next 0.75. The middle pixel, from 1 to 2, therefore meets only inner points.
    view->setImage(ninePartSample(1));
    root->addSubview(view);
    ImagePtr shot = shoot(*root);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            const Rgba p = shot->pixelAt(x, y);
            // The sample's middle has the value 0 and the caps have 128 or 255. Anything below 128
            // would mean that the middle was drawn between the caps.
            EXPECT_GE(p.r, 128) << x << "," << y;
            EXPECT_GE(p.g, 128) << x << "," << y;
        }
    // The outer points still lie at the outer pixels.
    EXPECT_GT(shot->pixelAt(0, 0).r, shot->pixelAt(1, 0).r);
    EXPECT_GT(shot->pixelAt(2, 2).g, shot->pixelAt(2, 1).g);
}

TEST_F(RenderTest, TranslucentImagePixelsBlendOverWhatIsBelow) {
    auto root = box(Rect(0, 0, 10, 10), Color::blue());
    auto view = View::create<ImageView>(Rect(0, 0, 10, 10));
    // An alpha of 128 out of 255 is about 0.502. Red becomes 255 × 0.502 = 128, and the blue below
    // keeps 255 × 0.498 = 127.
    view->setImage(Image::filled(10, 10, rgba(255, 0, 0, 128)));
    root->addSubview(view);
    ImagePtr image = shoot(*root);
    EXPECT_TRUE(near(image->pixelAt(5, 5), rgba(128, 0, 127)));
}

TEST_F(RenderTest, WritePNGStoresThePictureAndCreatesFolders) {
    auto root = box(Rect(0, 0, 30, 20), std::nullopt);
    root->addSubview(box(Rect(5, 5, 10, 10), Color::red()));
    ImagePtr image = shoot(*root);
    testsupport::TempDir dir;
    // Neither of the two folders in this path has been made in the temporary directory, so the
    // write succeeds only if it creates both.
    const auto file = dir / "shots/today/home.png";

    const auto written = writePNG(*image, file);
    // On failure the error's description is printed, and the test stops before it reads a file
    // that was not written.
    ASSERT_TRUE(written) << written.error().description;
    ImagePtr back = Image::readFile(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixelWidth(), 30);
    EXPECT_EQ(back->pixelHeight(), 20);
    // PNG is lossless, so the bytes read back must be the same as those of the picture, not merely
    // close.
    EXPECT_EQ(back->rgba(), image->rgba());
}

TEST_F(RenderTest, WritePNGReportsAPathItCannotWrite) {
    auto root = box(Rect(0, 0, 10, 10), Color::red());
    ImagePtr image = shoot(*root);
    testsupport::TempDir dir;
    // Makes an ordinary file where the path below needs a folder. The stream is a temporary and
    // closes at the end of the statement, so the file exists before the write is tried.
    std::ofstream(dir / "plain-file") << "x";

    const auto written = writePNG(*image, dir / "plain-file/shot.png");
    ASSERT_FALSE(written);
    // A failure is returned as a value with a code that can be compared and a text that can be
    // shown; both parts are checked.
    EXPECT_TRUE(written.error().is(platform::RenderErrorCode::WriteFailed));
    EXPECT_FALSE(written.error().description.empty());
}

TEST_F(RenderTest, EmptyRootGivesNoPicture) {
    auto root = box(Rect(0, 0, 0, 50), Color::red());
    // One side of zero is enough, though the height is 50. The result is a null pointer and not an
    // empty image, so a caller has to check it before use.
    EXPECT_EQ(renderView(*root), nullptr);
}

}  // namespace
}  // namespace rendertest
