// The general view, image and foundation categories and the rest of the slider menu's toolkit:
// borders, nib views and cells, tints, cuts, watermarks, upright copies, hexadecimal colours, folders,
// lists as sets, calendar days, number formats, the visible window and notification settings.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/alert_view_with_block_or_sel.h"
#include "common/foundation_extend.h"
#include "common/qh_nsstring_ctg.h"
#include "common/qh_uiview_ctg.h"
#include "common/qh_util.h"
#include "common/uiimage_extend.h"
#include "common/uilabel_attribute_text.h"
#include "common/uiview_extend.h"
#include "platform/device/push_notifications.h"
#include "platform/foundation/app_folders.h"
#include "platform/foundation/console.h"
#include "platform/foundation/date_format.h"
#include "platform/ui/application.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view_controller.h"
#include "tests/app/app_fixture.h"

using namespace platform;

namespace {

// Channels run red, green, blue, alpha. kClear is 0 in all four, so comparing with it checks the
// colour left behind as well as the alpha.
const Rgba kRed{255, 0, 0, 255}, kWhite{255, 255, 255, 255}, kClear{0, 0, 0, 0};

// w × h pixels where pixel (x, y) has red x·10, green y·10 (tells every pixel's origin apart).
ImagePtr gradient(int w, int h, double scale = 1) {
    // Four bytes a pixel, row by row from the top. The casts wrap from 26 on (26 · 10 = 260
    // becomes 4), so "x·10" holds for x and y up to 25; the tests here stay within 10 × 6.
    std::vector<uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px.insert(px.end(), {uint8_t(x * 10), uint8_t(y * 10), 0, 255});
    return Image::fromPixels(w, h, std::move(px), scale);
}

using ExtensionsTest = AppTest;

// --- views ---

TEST_F(ExtensionsTest, SingleBordersStayOnTheirEdgeWhenTheViewGrows) {
    // Direction 0 is the top edge, 1 the left, 2 the bottom, 3 the right. The box grows from 100 ×
    // 50 to 200 × 80, so the bottom line moves from 50 − 2 = 48 to 80 − 2 = 78 and the right one
    // from 100 − 2 = 98 to 200 − 2 = 198, while each keeps its thickness of 2.
    struct Case {
        int direction;
        Rect before, after;
    } cases[] = {
        {0, Rect(0, 0, 100, 2), Rect(0, 0, 200, 2)},
        {1, Rect(0, 0, 2, 50), Rect(0, 0, 2, 80)},
        {2, Rect(0, 48, 100, 2), Rect(0, 78, 200, 2)},
        {3, Rect(98, 0, 2, 50), Rect(198, 0, 2, 80)},
    };
    for (const auto& c : cases) {
        // The box sits at (10, 10) on purpose: the expected frames are in the box's own
        // coordinates, so a line placed in those of its superview would be off by 10.
        auto box = View::create(Rect(10, 10, 100, 50));
        auto line = UIViewExtend::addSingleBorder_color_width(*box, c.direction, Color::red(), 2);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->superview(), box);
        EXPECT_EQ(line->backgroundColor(), Color::red());
        EXPECT_EQ(line->frame(), c.before) << c.direction;
        box->setFrame(Rect(10, 10, 200, 80));
        // Runs any layout the new frame left pending, so that the line's frame can be read right
        // away.
        box->layoutIfNeeded();
        EXPECT_EQ(line->frame(), c.after) << c.direction;
    }
    auto box = View::create(Rect(0, 0, 10, 10));
    // An unknown direction yields null and leaves the box without a new subview, so callers must
    // check the result before using it.
    EXPECT_FALSE(UIViewExtend::addSingleBorder_color_width(*box, 4, Color::red(), 1));
    EXPECT_TRUE(box->subviews().empty());
}

TEST_F(ExtensionsTest, RadiusBordersGroupsAndRemovalOnTheMainQueue) {
    auto card = View::create(Rect(0, 0, 60, 40));
    // A radius of 0 does not mean square corners: it asks for half the width, 60 / 2 = 30. The
    // height of 40 plays no part, or the result would be 20.
    UIViewExtend::setRadius(*card, 0);
    EXPECT_EQ(card->cornerRadius(), 30);
    EXPECT_TRUE(card->clipsToBounds());
    UIViewExtend::setRadius(*card, 6);
    EXPECT_EQ(card->cornerRadius(), 6);
    UIViewExtend::setBorder_width(*card, Color::blue(), 1.5);
    EXPECT_EQ(card->borderColor(), Color::blue());
    EXPECT_EQ(card->borderWidth(), 1.5);

    auto a = View::create(), b = View::create();
    UIViewExtend::addSubviewsWithArray(*card, {a, b});
    ASSERT_EQ(card->subviews().size(), 2u);
    EXPECT_EQ(card->subviews()[0], a);
    EXPECT_EQ(card->subviews()[1], b);
    // Code that counts or reuses the views right after this call still finds them in their
    // superview; they leave it once the main loop has run.
    UIViewExtend::removeViews({a, b});
    EXPECT_EQ(card->subviews().size(), 2u) << "removed from the main queue, not at once";
    loop().runUntilIdle();
    EXPECT_TRUE(card->subviews().empty());
}

// A type of its own, so that a dynamic cast can tell a cell built from the nib from a plain
// TableViewCell handed out by the table.
class NibCell : public TableViewCell {
  public:
    std::string className() const override { return "NibCell"; }
};

TEST_F(ExtensionsTest, NibViewsAndCellsComeFromTheQueueFirstThenFromTheNib) {
    // The factory takes the place of a nib file: viewFromXIB finds it by name, and a name without
    // a nib gives null.
    Nib::registerView("NibCell", [] { return View::create<NibCell>(); });
    EXPECT_TRUE(std::dynamic_pointer_cast<NibCell>(UIViewExtend::viewFromXIB("NibCell")));
    EXPECT_FALSE(UIViewExtend::viewFromXIB("NoSuchNibHere"));

    auto table = View::create<TableView>(Rect(0, 0, 320, 400));
    // Nothing is registered with this table yet, so it has no cell to hand out and the nib has to
    // supply one.
    EXPECT_TRUE(
        std::dynamic_pointer_cast<NibCell>(UITableViewCellExtend::cellWithTableView(*table, "NibCell")));
    // Once a class is registered under the shared identifier, the table can supply a cell itself.
    // The nib name then no longer decides: asking for "NibCell" brings a plain TableViewCell, and
    // the cast below fails as it should.
    table->registerCellClass<TableViewCell>(UITableViewCellExtend::kCellIdentifier);
    auto queued = UITableViewCellExtend::cellWithTableView(*table, "NibCell");
    ASSERT_TRUE(queued);
    EXPECT_FALSE(std::dynamic_pointer_cast<NibCell>(queued));
    EXPECT_EQ(queued->reuseIdentifier(), "cellID");
    // A fresh table with nothing registered and a nib name nobody knows: both sources fail, and
    // the result is null rather than an empty cell.
    EXPECT_FALSE(UITableViewCellExtend::cellWithTableView(*View::create<TableView>(), "NoSuchNibHere"));
}

TEST_F(ExtensionsTest, AnAbsentAddressLoadsNothingNotEvenThePlaceholder) {
    auto view = View::create<ImageView>();
    UIImageViewSD::imageWithUrlStr_phImage(*view, std::nullopt, "userDefaut");
    EXPECT_FALSE(view->image());
    auto button = View::create<Button>();
    // Stays false: the completion block is not called with an error either, so a caller must not
    // count on it to learn that there was no address.
    bool told = false;
    UIButtonSD::imageWithUrlStr_phImage_state_completedBlock(
        button, std::nullopt, "userDefaut", ControlStateSelected, [&](auto, auto&) { told = true; });
    EXPECT_FALSE(button->imageForState(ControlStateSelected));
    EXPECT_FALSE(told);
}

TEST_F(ExtensionsTest, PicturesFromTheServerReachImageViewsAndButtonStates) {
    useBundledData();
    std::string address = url("/static/resource/default.png");
    auto view = View::create<ImageView>();
    // Three states: empty until the block has run, then true for a picture without an error, or
    // false. The wait below relies on telling "not yet" from "failed".
    std::optional<bool> viewLoaded;
    std::vector<std::pair<int64_t, int64_t>> progress;
    bool progressAfterCompletion = false;
    UIImageViewSD::imageWithUrlStr_phImage_progressBlock_completedBlock(
        *view, address, "userDefaut",
        [&](int64_t received, int64_t expected) {
            // The flag latches: a single progress call that finds the result already delivered
            // keeps it true, whatever comes later.
            progress.emplace_back(received, expected);
            progressAfterCompletion = progressAfterCompletion || viewLoaded.has_value();
        },
        [&](ImagePtr image, auto& error) { viewLoaded = image && !error; });
    // Read before the loop is run for the download, while the placeholder is still the view's
    // image.
    EXPECT_EQ(view->imageName(), "userDefaut") << "the placeholder while loading";
    auto button = View::create<Button>();
    std::optional<bool> buttonLoaded;
    UIButtonSD::imageWithUrlStr_phImage_state_completedBlock(
        button, address, "userDefaut", ControlStateSelected,
        [&](ImagePtr image, auto& error) { buttonLoaded = image && !error; });
    // Waits for both, since the view and the button load independently and either may finish
    // first. The optionals are tested for having a value, so a failed load ends the wait too and
    // shows up in the next two checks.
    ASSERT_TRUE(runUntil([&] { return viewLoaded && buttonLoaded; }));
    EXPECT_TRUE(*viewLoaded);
    EXPECT_TRUE(*buttonLoaded);
    EXPECT_EQ(view->imageURL(), address);
    // The download told how far it was, the last time all of it, and nothing after the result.
    ASSERT_FALSE(progress.empty());
    EXPECT_GT(progress.back().first, 0);
    // A negative expected size is taken as "length not known"; there is then no total to compare
    // the received bytes with.
    if (progress.back().second >= 0) {
        EXPECT_EQ(progress.back().first, progress.back().second);
    }
    EXPECT_FALSE(progressAfterCompletion);
    ASSERT_TRUE(button->imageForState(ControlStateSelected));
    // A non-null image is not proof enough, because an image can itself be the placeholder for a
    // missing one.
    EXPECT_FALSE(button->imageForState(ControlStateSelected)->isMissingPlaceholder());

    std::optional<bool> missing;
    auto other = View::create<ImageView>();
    // The progress block may be left empty. A failed download still calls the completion block,
    // with a null image and an error, so a caller waiting for it is not left hanging.
    UIImageViewSD::imageWithUrlStr_phImage_progressBlock_completedBlock(
        *other, url("/static/no/such.png"), "", {},
        [&](ImagePtr image, auto& error) { missing = !image && error; });
    ASSERT_TRUE(runUntil([&] { return missing.has_value(); }));
    EXPECT_TRUE(*missing);
}

TEST_F(ExtensionsTest, LaunchWindowAndLayerAnimations) {
    // The call does more than build a window: it makes it key and shows it, and the shared
    // Application ends up with a visible status bar in the light style.
    auto window = UIWindowLaunch::appWindow();
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_FALSE(window->isHidden());
    EXPECT_EQ(window->backgroundColor(), Color::white());
    EXPECT_EQ(window->frame(), Screen::bounds());
    EXPECT_EQ(Application::shared().statusBarStyle(), StatusBarStyle::LightContent);
    EXPECT_FALSE(Application::shared().isStatusBarHidden());

    auto v = View::create(Rect(0, 0, 40, 40));
    // One pass takes 0.3 seconds and runs twice, which gives the total of 0.6 checked below. The
    // values are angles about the z axis, in radians.
    CALayerAnim::anim_shake_duration_repeatCount(*v, {-0.1, 0.1, -0.1}, 0.3, 2);
    const LayerAnimation* shake = v->animationForKey("rotation");
    ASSERT_TRUE(shake);
    EXPECT_EQ(shake->keyPath, "transform.rotation.z");
    EXPECT_EQ(shake->values, (std::vector<double>{-0.1, 0.1, -0.1}));
    EXPECT_DOUBLE_EQ(shake->totalDuration(), 0.6);

    // Axis 1 turns about y. The second key value is π, half a turn, and the reverse flag makes the
    // layer play it back again.
    CALayerAnim::anim_revers_duration_isReverse_repeatCount_timingFuncName(*v, 1, 0.5, true, 1, "easeIn");
    const LayerAnimation* turn = v->animationForKey("reversAnim");
    ASSERT_TRUE(turn);
    EXPECT_EQ(turn->keyPath, "transform.rotation.y");
    EXPECT_TRUE(turn->autoreverses);
    EXPECT_DOUBLE_EQ(turn->values.at(1), M_PI);
    CALayerAnim::anim_revers_duration_isReverse_repeatCount_timingFuncName(*v, 7, 0.5, false, 1, "");
    EXPECT_FALSE(v->animationForKey("reversAnim")) << "the earlier one goes even for an unknown axis";
    // Exactly the 2 · 0.3 seconds the shake lasts, so the animation has to be gone at its end and
    // not some time later.
    advance(0.6);
    EXPECT_FALSE(v->animationForKey("rotation")) << "removed when done";
}

// --- images ---

TEST_F(ExtensionsTest, ColourFillsAndTints) {
    // Without a size the fill is a single pixel wide.
    auto dot = UIImageColor::imageFromContextWithColor(Color::red());
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->pixelWidth(), 1);
    EXPECT_EQ(dot->pixelAt(0, 0), kRed);
    auto bar = UIImageColor::imageFromContextWithColor_size(Color::rgb255(70, 188, 98), {30, 4});
    EXPECT_EQ(bar->pixelWidth(), 30);
    // The last pixel of 30 × 4, so a fill that stops short of the far corner is noticed.
    EXPECT_EQ(bar->pixelAt(29, 3), (Rgba{70, 188, 98, 255}));

    // An icon: opaque black on the left, half-transparent grey in the middle, clear on the right.
    std::vector<uint8_t> px = {0, 0, 0, 255, 128, 128, 128, 128, 0, 0, 0, 0};
    auto icon = Image::fromPixels(3, 1, px, 2);
    // The icon's own colours are dropped and its alpha alone survives: black at 255 and grey at
    // 128 both come out in the tint's colour, at 255 and 128.
    auto tinted = UIImageColor::imageWithTintColor(icon, Color::rgb255(70, 188, 98));
    ASSERT_TRUE(tinted);
    EXPECT_EQ(tinted->scale(), 2) << "keeps the image's size and scale";
    EXPECT_EQ(tinted->pixelAt(0, 0), (Rgba{70, 188, 98, 255}));
    EXPECT_EQ(tinted->pixelAt(1, 0), (Rgba{70, 188, 98, 128})) << "the shape's alpha, the tint's colour";
    EXPECT_EQ(tinted->pixelAt(2, 0).a, 0);

    // Overlay: a dark backdrop keeps its hue darker, and the shape still cuts.
    auto overlaid = UIImageColor::imageWithGradientTintColor(icon, Color::rgb255(200, 100, 40));
    // The tint is the backdrop and the icon is drawn over it. The backdrop decides channel by
    // channel which half of the overlay formula applies, so red and green of one and the same
    // pixel take different branches.
    Rgba left = overlaid->pixelAt(0, 0);
    EXPECT_EQ(left.a, 255);
    EXPECT_EQ(left.r, 145);  // backdrop 200 > 127.5: 1 − 2·(1 − 200/255)·(1 − 0) → 145
    EXPECT_EQ(left.g, 0);    // backdrop 100 ≤ 127.5: 2·0·100/255 → 0
    EXPECT_EQ(overlaid->pixelAt(2, 0).a, 0);
}

TEST_F(ExtensionsTest, RoundAndFrameCuts) {
    auto wide = gradient(10, 6);
    // The square takes the shorter side: min(10, 6) = 6.
    EXPECT_EQ(UIImageCut::sizeFromImage(wide), Size(6, 6));
    auto round = UIImageCut::roundImage(wide);
    ASSERT_TRUE(round);
    EXPECT_EQ(round->pixelWidth(), 6);
    EXPECT_EQ(round->pixelHeight(), 6);
    // The circle has its centre at (3, 3) and a radius of 3. The middle of pixel (0, 0) is (0.5,
    // 0.5), about 3.5 away from it, hence outside.
    EXPECT_EQ(round->pixelAt(0, 0), kClear) << "corners lie outside the circle";
    EXPECT_EQ(round->pixelAt(5, 5), kClear);
    // A centred cut would shift the picture by (10 − 6) / 2 = 2 and show the stored pixel (5, 3)
    // here; the gradient makes that visible.
    EXPECT_EQ(round->pixelAt(3, 3), wide->pixelAt(3, 3)) << "drawn at the origin, not centred";

    // The frame would reach x = 7 + 5 = 12, but the image ends at 10, which leaves 3 columns.
    auto part = UIImageCut::cutWithFrame(wide, Rect(7, 2, 5, 2));
    ASSERT_TRUE(part);
    EXPECT_EQ(part->pixelWidth(), 3) << "clipped to the image";
    EXPECT_EQ(part->pixelHeight(), 2);
    EXPECT_EQ(part->pixelAt(0, 0), wide->pixelAt(7, 2));
    EXPECT_EQ(part->pixelAt(2, 1), wide->pixelAt(9, 3));
    // A frame entirely beside the image gives null, not an image of no size.
    EXPECT_FALSE(UIImageCut::cutWithFrame(wide, Rect(20, 0, 5, 5)));
}

TEST_F(ExtensionsTest, ViewAndScreenCutsAreDrawnAtTheScreenScaleOverClear) {
    // The scale is shared state, so it is put back to 1 at the end; tests that count pixels would
    // otherwise see twice as many.
    Screen::setScale(2);
    auto window = View::create<Window>();
    window->setBackgroundColor(std::nullopt);
    window->makeKeyAndVisible();
    auto box = View::create(Rect(0, 0, 20, 10));
    auto red = View::create(Rect(10, 0, 10, 10));
    red->setBackgroundColor(Color::red());
    box->addSubview(red);
    auto cut = UIImageCut::cutFromView(*box);
    ASSERT_TRUE(cut);
    // 20 points at scale 2 are 40 pixels. The red half begins at point 10, which is pixel 20, so
    // (5, 5) lies in the clear part and (30, 10) in the red one.
    EXPECT_EQ(cut->pixelWidth(), 40);
    EXPECT_EQ(cut->pixelAt(5, 5), kClear);
    EXPECT_EQ(cut->pixelAt(30, 10), kRed);
    auto screen = UIImageCut::cutScreen();
    ASSERT_TRUE(screen);
    // The screen is 320 points wide, again times 2.
    EXPECT_EQ(screen->pixelWidth(), 640);
    Screen::setScale(1);
}

TEST_F(ExtensionsTest, WatermarksArePlacedByDirectionAndMargin) {
    Rect r(0, 0, 100, 50);
    // 0 to 3 are top left, top right, bottom left and bottom right, 4 is the centre, and an
    // unknown 9 falls back to the top left. For 3 the margins count from the far edges: x = 100 −
    // 10 − 5 = 85, y = 50 − 6 − 4 = 40. The centre ignores the margins: (100 − 10) / 2 = 45, (50 −
    // 6) / 2 = 22.
    struct Case {
        int direction;
        Rect expected;
    } cases[] = {{0, Rect(5, 4, 10, 6)},   {1, Rect(85, 4, 10, 6)},  {2, Rect(5, 40, 10, 6)},
                 {3, Rect(85, 40, 10, 6)}, {4, Rect(45, 22, 10, 6)}, {9, Rect(5, 4, 10, 6)}};
    for (const auto& c : cases)
        EXPECT_EQ(UIImageWater::rectWithRect_size_direction_marginXY(r, {10, 6}, c.direction, {5, 4}),
                  c.expected)
            << c.direction;

    auto white = Image::filled(100, 50, kWhite);
    // The 4 × 4 mark is stretched to the asked 10 × 6 and placed at (85, 40), so it covers x 85 to
    // 94 and y 40 to 45. Pixel (90, 43) is inside, (80, 43) just to its left.
    auto marked = UIImageWater::waterWithWaterImage_direction_waterSize_marginXY(
        white, Image::filled(4, 4, kRed), 3, {10, 6}, {5, 4});
    ASSERT_TRUE(marked);
    EXPECT_EQ(marked->pixelWidth(), 100);
    EXPECT_EQ(marked->pixelAt(90, 43), kRed);
    EXPECT_EQ(marked->pixelAt(80, 43), kWhite);
    EXPECT_EQ(marked->pixelAt(10, 10), kWhite);

    auto texted = UIImageWater::waterWithText_direction_fontColor_fontPoint_marginXY(
        white, "农技", 1, Color::red(), 12, {2, 2});
    ASSERT_TRUE(texted);
    // Measures the same text with the same font size, direction and margins as the drawing above,
    // so this is the box the text should fill. Its right edge is 100 − 2 = 98.
    Rect box = UIImageWater::calWidth_attr_direction_rect_marginXY("农技", 12, 1, r, {2, 2});
    EXPECT_DOUBLE_EQ(box.maxX(), 98);
    EXPECT_DOUBLE_EQ(box.minY(), 2);
    int reddish = 0, elsewhere = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x) {
            Rgba p = texted->pixelAt(x, y);
            // Smoothed glyph edges blend red with white, so the test accepts mostly red pixels
            // instead of asking for pure red.
            bool tinted = p.r > 200 && p.g < 150;
            // Uses the middle of the pixel, because the measured box need not start or end on a
            // whole pixel.
            if (tinted && box.contains(Point(x + 0.5, y + 0.5))) ++reddish;
            // Looks at the left half and the rows below 30, well away from the text. Changed
            // pixels nearer to the box are not counted, so the smoothing at its edge does no harm.
            if (p != kWhite && (x < 50 || y > 30)) ++elsewhere;
        }
    EXPECT_GT(reddish, 0) << "the text is drawn in its box at the top right";
    EXPECT_EQ(elsewhere, 0) << "and the rest of the picture stays as it was";
}

TEST_F(ExtensionsTest, UprightCopiesTurnAndFlipAsTheOrientationSays) {
    auto stored = gradient(3, 2);
    // An upright image comes back as the very same object, without a copy.
    EXPECT_EQ(UIImageFixOrientation::fixOrientation(stored, ImageOrientation::Up), stored);
    auto at = [&](int x, int y) { return stored->pixelAt(x, y); };
    // The size and the two upper corners are enough to tell the eight orientations apart. Right,
    // for example, is a clockwise quarter turn: 3 × 2 becomes 2 × 3, the stored bottom left (0, 1)
    // moves to the top left and the stored top left (0, 0) to the top right. The left and right
    // kinds swap width and height, the others keep them.
    struct Case {
        ImageOrientation orientation;
        int w, h;
        // Output pixels (0,0) and (w-1, 0) come from these stored pixels.
        Rgba topLeft, topRight;
    } cases[] = {
        {ImageOrientation::Down, 3, 2, at(2, 1), at(0, 1)},
        {ImageOrientation::Left, 2, 3, at(2, 0), at(2, 1)},
        {ImageOrientation::Right, 2, 3, at(0, 1), at(0, 0)},
        {ImageOrientation::UpMirrored, 3, 2, at(2, 0), at(0, 0)},
        {ImageOrientation::DownMirrored, 3, 2, at(0, 1), at(2, 1)},
        {ImageOrientation::LeftMirrored, 2, 3, at(0, 0), at(0, 1)},
        {ImageOrientation::RightMirrored, 2, 3, at(2, 1), at(2, 0)},
    };
    for (const auto& c : cases) {
        auto upright = UIImageFixOrientation::fixOrientation(stored, c.orientation);
        ASSERT_TRUE(upright);
        SCOPED_TRACE(static_cast<int>(c.orientation));
        EXPECT_EQ(upright->pixelWidth(), c.w);
        EXPECT_EQ(upright->pixelHeight(), c.h);
        EXPECT_EQ(upright->pixelAt(0, 0), c.topLeft);
        EXPECT_EQ(upright->pixelAt(c.w - 1, 0), c.topRight);
    }
}

// --- foundation ---

TEST_F(ExtensionsTest, HexColourStringsWithoutHashReadThreePairs) {
    // Pairs are read from the first character on: "46", "bc", "62" give 70, 188, 98. In "#46bc62"
    // the last "2" is left over. A text too short for three pairs gives a clear colour with alpha
    // 0, not black.
    struct Case {
        const char* text;
        Rgba expected;
    } cases[] = {
        {"46bc62", {70, 188, 98, 255}},  {"E8E8E8", {232, 232, 232, 255}},
        {"zz00ff", {0, 0, 255, 255}},     // a pair that is no number reads as 0
        {"#46bc62", {0, 107, 198, 255}},  // "#4", "6b", "c6": the "#" is not skipped
        {"fff", {0, 0, 0, 0}},
    };
    auto bytes = [](const Color& c) {
        // Components are fractions of 1. Rounding matters, since 70/255 times 255 may come out a
        // hair under 70 and a bare cast would then give 69.
        auto v = [](double x) { return static_cast<uint8_t>(std::lround(x * 255)); };
        return Rgba{v(c.r), v(c.g), v(c.b), v(c.a)};
    };
    for (const auto& c : cases)
        EXPECT_EQ(bytes(UIColorExtend::colorWithHexColorString(c.text)), c.expected) << c.text;
    EXPECT_DOUBLE_EQ(UIColorExtend::colorWithHexColorString_alpha("46bc62", 0.3).a, 0.3);
}

TEST_F(ExtensionsTest, NamedFontsAndTheListOfInstalledFonts) {
    EXPECT_EQ(UIFontExtend::songTypefaceFontOfSize(14).family(), Font::kSerifFamily);
    EXPECT_EQ(UIFontExtend::microsoftYaHeiFontOfSize(14).family(), Font::kSansFamily);
    EXPECT_TRUE(UIFontExtend::boldMicrosoftYaHeiFontOfSize(14).isBold());
    EXPECT_EQ(UIFontExtend::customFontNamedDroidSansFallbackWithFontOfSize(9).pointSize(), 9);

    std::vector<std::string> lines;
    // The sink is shared by the whole program and this one holds a reference to a local list, so
    // the earlier sink has to return before the list goes out of scope.
    auto previous = setConsoleSink([&](const std::string& line) { lines.push_back(line); });
    UIFontExtend::showAllFonts();
    // Put back ahead of the assertions: a failing ASSERT leaves the test at once and would skip a
    // later restore.
    setConsoleSink(previous);
    auto family = std::find(lines.begin(), lines.end(), Font::kSansFamily);
    ASSERT_NE(family, lines.end());
    ASSERT_NE(family + 1, lines.end());
    // rfind from position 0 can match at the start alone, so a result of 0 means the line begins
    // with the family name and a space.
    EXPECT_EQ((family + 1)->rfind(std::string(Font::kSansFamily) + " ", 0), 0u)
        << "its fonts follow the family";
}

TEST_F(ExtensionsTest, FoldersAndFilesOfTheAppHome) {
    auto home = AppFolders::home();
    EXPECT_EQ(NSStringExtension::filePathAtDocumentsWithFileName("a.png"),
              (home / "Documents" / "a.png").string());
    EXPECT_EQ(NSStringExtension::filePathAtCachesWithFileName("b"), (home / "Library/Caches/b").string());
    EXPECT_EQ(NSStringExtension::filePathAtTempWithFileName("c"), (home / "tmp/c").string());
    EXPECT_EQ(NSStringExtension::pathForPreferences(), (home / "Library/PreferencePanes").string());
    EXPECT_EQ(NSStringExtension::filePathForSystemFile_withFileName(14, "d"),
              (home / "Library/Application Support/d").string());
    // An unknown folder number gives an empty string. The variant with a file name then stays
    // empty as well, instead of returning "/d", which would point at the root of the disk.
    EXPECT_EQ(NSStringExtension::pathForSystemFile(99), "");
    EXPECT_EQ(NSStringExtension::filePathForSystemFile_withFileName(99, "d"), "");
    EXPECT_EQ(NSStringExtension::filePathAtMainBundleWithFileName("images"),
              (AppFolders::resources() / "images").string());

    // Creates both levels in one call and returns the full path. A second call returns the same
    // path, so callers need not check first; an empty string reports failure.
    std::string made = NSStringFile::createSubFolder(NSStringFile::cachesFolder(), "crops/pictures");
    EXPECT_EQ(made, NSStringFile::cachesFolder() + "/crops/pictures");
    EXPECT_TRUE(std::filesystem::is_directory(made));
    EXPECT_EQ(NSStringFile::createSubFolder(NSStringFile::cachesFolder(), "crops/pictures"), made)
        << "exists already";
    // The temporary stream is closed at the end of this statement, so the file is in place when
    // the next call runs into it.
    std::ofstream(NSStringFile::documentFolder() + "/note.txt") << "x";
    EXPECT_EQ(NSStringFile::createSubFolder(NSStringFile::documentFolder(), "note.txt"), "")
        << "a file is no folder";

    // Eight full-width characters at 10 points need roughly 80 points, twice the width allowed, so
    // the text has to wrap.
    Size box = NSStringExtension::sizeWithText_andFont_andMaxSize("农技专家在线答疑", Font::systemFont(10),
                                                                  {40, 1000});
    EXPECT_LE(box.width, 40);
    EXPECT_GT(box.height, Font::systemFont(10).lineHeight()) << "wraps within the width";
    // The height is capped too: the wrapped text needs more than 12 points, and the result still
    // stays within them.
    EXPECT_LE(
        NSStringExtension::sizeWithFont_andMaxSize("农技专家在线答疑", Font::systemFont(10), {40, 12}).height,
        12);

    EXPECT_DOUBLE_EQ(NSStringExtend::date("1700000000"), 1700000000);
    // Text that is no number reads as 0, which a caller cannot tell from the start of 1970.
    EXPECT_DOUBLE_EQ(NSStringExtend::date("玉米"), 0);
}

TEST_F(ExtensionsTest, ListsAsSets) {
    using V = std::vector<std::string>;
    EXPECT_EQ(NSArrayExtend::string({"1", "2", "3"}), "1,2,3");
    EXPECT_EQ(NSArrayExtend::string({}), "");
    // Repeats do not count either: the second "a" makes no difference.
    EXPECT_TRUE(NSArrayExtend::compareIgnoreObjectOrderWithArray({"a", "b", "a"}, {"b", "a"}));
    EXPECT_FALSE(NSArrayExtend::compareIgnoreObjectOrderWithArray({"a", "b"}, {"a", "c"}));
    // The result follows the order of the first list, "c" before "b", not that of the second.
    EXPECT_EQ(NSArrayExtend::arrayForIntersectionWithOtherArray({"c", "a", "b"}, V{"b", "c", "x"}),
              (V{"c", "b"}));
    // Without a second list, or with an empty first one, the intersection is absent rather than
    // empty, so it must be checked before use. The difference below treats an absent second list
    // as nothing to take away.
    EXPECT_FALSE(NSArrayExtend::arrayForIntersectionWithOtherArray({"a"}, std::nullopt));
    EXPECT_FALSE(NSArrayExtend::arrayForIntersectionWithOtherArray({}, V{"a"}));
    EXPECT_EQ(NSArrayExtend::arrayForMinusWithOtherArray({"a", "b", "c"}, V{"b"}), (V{"a", "c"}));
    EXPECT_EQ(NSArrayExtend::arrayForMinusWithOtherArray({"a", "b"}, std::nullopt), (V{"a", "b"}));
}

TEST_F(ExtensionsTest, DatesAsCalendarDays) {
    // Builds times from local calendar fields, so the expectations hold in whatever time zone the
    // test runs. The result is dereferenced unchecked: pass real dates only.
    auto local = [](int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
        return *dateFromComponents({y, mo, d, h, mi, s, 0});
    };
    // Days are compared by the calendar, not by elapsed hours: 23:59 is still ahead of the clock
    // and counts as today, and 1:00 on the 14th counts as yesterday although it is 32.5 hours
    // back.
    clock_->set(local(2026, 3, 15, 9, 30));
    EXPECT_TRUE(NSDateExtend::isToday(local(2026, 3, 15, 23, 59)));
    EXPECT_TRUE(NSDateExtend::isYesToday(local(2026, 3, 14, 1)));
    EXPECT_FALSE(NSDateExtend::isToday(local(2025, 3, 15)));
    EXPECT_TRUE(NSDateExtend::isThisYear(local(2026, 1, 1)));
    EXPECT_FALSE(NSDateExtend::isThisYear(local(2025, 12, 31, 23)));
    clock_->set(local(2026, 3, 1, 9));
    EXPECT_FALSE(NSDateExtend::isYesToday(local(2026, 2, 28, 9)))
        << "yesterday in another month does not count";
    EXPECT_EQ(NSDateExtend::ymdDate(local(2026, 3, 1, 17, 5, 9)), local(2026, 3, 1));
    EXPECT_EQ(NSDateExtend::timestamp(1767225600.4), "1767225600");
    EXPECT_EQ(NSDateExtend::components(local(2026, 3, 1, 17, 5, 9)).minute, 5);

    unsigned all = CalendarUnitYear | CalendarUnitMonth | CalendarUnitDay | CalendarUnitHour |
                   CalendarUnitMinute | CalendarUnitSecond;
    double from = local(2024, 1, 31, 10), to = local(2024, 3, 1, 12, 30, 15);
    // The largest unit is taken first and the smaller ones share what is left: one month leads to
    // 29 February 10:00, one day to 1 March 10:00, and 2:30:15 remains.
    DateComponents d = NSDateExtend::dateComponents_fromDate_toDate(all, from, to);
    EXPECT_EQ((std::vector<int>{d.year, d.month, d.day, d.hour, d.minute, d.second}),
              (std::vector<int>{0, 1, 1, 2, 30, 15}));  // 31 January + 1 month = 29 February
    // Units that are not asked for pass their share on to the next smaller one that is: the month
    // becomes part of 30 days, and the hours and minutes end up in the seconds.
    d = NSDateExtend::dateComponents_fromDate_toDate(CalendarUnitDay | CalendarUnitSecond, from, to);
    EXPECT_EQ(d.day, 30);
    EXPECT_EQ(d.second, 2 * 3600 + 30 * 60 + 15);
    // With the ends the wrong way round, the result matches counting up from the earlier date and
    // negating both parts: 28 February 2021 plus 3 years is 28 February 2024, and 2 days more,
    // over the 29th, reach 1 March. Counting back from 1 March would give −1 day.
    d = NSDateExtend::dateComponents_fromDate_toDate(CalendarUnitYear | CalendarUnitDay, to,
                                                     local(2021, 2, 28, 12, 30, 15));
    EXPECT_EQ(d.year, -3);
    EXPECT_EQ(d.day, -2);  // 28 February 2024 to 1 March
}

TEST_F(ExtensionsTest, QuickAlertShowsCancelAndTheFirstOtherButton) {
    auto window = View::create<Window>();
    window->makeKeyAndVisible();
    auto alert = UIAlertViewQuick::showWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        "提示", "余额不足", {}, "取消", {"去充值", "以后再说"});
    EXPECT_TRUE(alert->isVisible());
    // Three titles go in, two buttons come out: cancel at index 0 and the first of the others at
    // 1. "以后再说" is dropped.
    EXPECT_EQ(alert->numberOfButtons(), 2);
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "去充值");

    int object = 0;
    std::string address = NSObjectExtend::address(&object);
    EXPECT_EQ(address.rfind("0x", 0), 0u);
    // Reads the text back as a number, since base 16 accepts the "0x" prefix, so neither letter
    // case nor padding matters.
    EXPECT_EQ(std::stoull(address, nullptr, 16), reinterpret_cast<uintptr_t>(&object));
}

// --- the slider menu's toolkit ---

TEST_F(ExtensionsTest, NumberFormatPatterns) {
    // A 0 forces a digit and a # shows one only if needed, so 0.5 is ".5" under "#.##" and 7 is
    // "7" under "0.##". Other characters are copied. Ties go by the short decimal form: 0.35f is
    // slightly less than 0.35 in binary, yet it counts as a tie and goes to the even 0.4. A
    // negative value that rounds to zero loses its sign.
    struct Case {
        const char* format;
        float value;
        const char* text;
    } cases[] = {
        {"0.00", 3.14159f, "3.14"},  {"0.00", 2.5f, "2.50"},
        {"0.0", 0.25f, "0.2"},  // half to even
        {"0.0", 0.35f, "0.4"},       {"#,##0.0", 1234567.f, "1,234,567.0"},
        {"0.00元", 12.f, "12.00元"}, {"￥0", 99.5f, "￥100"},
        {"#.##", 0.5f, ".5"},        {"0.##", 7.f, "7"},
        {"0.00", -1.005f, "-1.00"},  {"0.0", -0.01f, "0.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QHUtil::decimalwithFormat_floatV(c.format, c.value), c.text) << c.format << " " << c.value;
}

TEST_F(ExtensionsTest, CircleImageClipsToTheInsetEllipseAndStrokesItRed) {
    auto white = Image::fromPixels(40, 20, Image::filled(40, 20, kWhite)->rgba(), 2);  // 20 × 10 points
    auto circled = QHUtil::circleImage_withParam(white, 2);
    ASSERT_TRUE(circled);
    EXPECT_EQ(circled->pixelWidth(), 20) << "the image's size at scale 1";
    EXPECT_EQ(circled->pixelHeight(), 10);
    EXPECT_EQ(circled->pixelAt(10, 5), kWhite);
    EXPECT_EQ(circled->pixelAt(0, 0), kClear);
    EXPECT_EQ(circled->pixelAt(0, 5), kClear) << "beyond the line";
    EXPECT_EQ(circled->pixelAt(1, 5), kRed) << "the 2-point line straddles the ellipse's left end";
    EXPECT_EQ(circled->pixelAt(2, 5), kRed);
    EXPECT_EQ(circled->pixelAt(10, 2), kRed) << "its top";
    EXPECT_EQ(circled->pixelAt(10, 0), kClear);
}

TEST_F(ExtensionsTest, FieldMarginsHtmlAndAddresses) {
    auto a = View::create<TextField>(Rect(0, 0, 200, 30)), b = View::create<TextField>(Rect(0, 0, 200, 30));
    QHUtil::adjustTextFieldLeftView_andWidth({a, b}, 12);
    for (const auto& f : {a, b}) {
        ASSERT_TRUE(f->leftView());
        EXPECT_EQ(f->leftView()->frame(), Rect(0, 0, 12, 0));
        EXPECT_EQ(f->leftViewMode(), TextFieldViewMode::Always);
    }
    // Each field needs a margin view of its own: a view has one superview at a time, so a shared
    // one would leave the first field.
    EXPECT_NE(a->leftView(), b->leftView());

    auto html = QHUtil::attributedStringWithHtml("<p>玉米<b>叶斑病</b></p><script>x()</script>");
    // Position 0 also shows that nothing precedes the text, and that the inner tag does not split
    // the word.
    EXPECT_EQ(html.string().find("玉米叶斑病"), 0u);
    EXPECT_EQ(html.string().find("x()"), std::string::npos);
    // With the type "html" the markup decides the look: neither the line spacing of 5 nor the font
    // size of 14 passed here reaches the text.
    auto typed =
        UILabelAttributeText::addAttributedStringWithLineSpace_WithText_withFontSize_withLength_withType(
            5, "<font size=\"7\">大</font>", 14, 0, "html");
    EXPECT_EQ(typed.string(), "大");
    auto attributes = typed.attributesAt(0);
    EXPECT_FALSE(attributes.paragraphStyle && attributes.paragraphStyle->lineSpacing == 5)
        << "no spacing of ours";
    EXPECT_NE(attributes.font->pointSize(), 14);

    // Characters outside ASCII become the escapes of their UTF-8 bytes and the blank becomes %20,
    // while the marks that structure the address stay. An existing %20 is kept, not escaped again
    // to %2520, so a finished address passes unchanged.
    EXPECT_EQ(NSStringQHNSStringCtg::qh_url("http://example.org/搜索?q=玉 米"),
              "http://example.org/%E6%90%9C%E7%B4%A2?q=%E7%8E%89%20%E7%B1%B3");
    EXPECT_EQ(NSStringQHNSStringCtg::qh_url("http://example.org/a%20b?x=1&y=2"),
              "http://example.org/a%20b?x=1&y=2");
}

TEST_F(ExtensionsTest, VisibleWindowAndControllerAndNotificationSettings) {
    auto lower = View::create<Window>();
    lower->setRootViewController(ViewControllerBase::create());
    lower->makeKeyAndVisible();
    // Shown last and therefore in front; the search for the visible window starts from the front
    // and skips what cannot be seen.
    auto upper = View::create<Window>();
    upper->makeKeyAndVisible();
    EXPECT_EQ(QHUtil::currentVisibleWindow(), upper);
    upper->setAlpha(0);
    EXPECT_EQ(QHUtil::currentVisibleWindow(), lower) << "a window faded out does not count";
    // Opaque again first, so that being hidden is the one reason left to pass over this window.
    upper->setAlpha(1);
    upper->setHidden(true);
    EXPECT_EQ(QHUtil::currentVisibleWindow(), lower);

    auto sheet = ViewControllerBase::create();
    auto over = ViewControllerBase::create();
    // The upper window is still hidden, so the search begins at the lower one's root and follows
    // the presented controllers, root to sheet to over, up to the last.
    lower->rootViewController()->present(sheet, false);
    sheet->present(over, false);
    loop().runUntilIdle();
    EXPECT_EQ(QHUtil::currentVisibleController(), over);

    // The notification state is shared, so it is cleared both before the test and after it; a
    // leftover registration would make the first check fail.
    PushNotifications::shared().reset();
    EXPECT_FALSE(QHUtil::pushNotificationsEnabled());
    // This call turns notifications on. The setting changes at once, but the remote registration
    // is answered later.
    QHUtil::resignNotify();
    EXPECT_TRUE(QHUtil::pushNotificationsEnabled());
    loop().runUntilIdle();  // the registration answers on the main loop
    EXPECT_TRUE(PushNotifications::shared().isRegisteredForRemoteNotifications());
    PushNotifications::shared().reset();
}

TEST_F(ExtensionsTest, ScreenshotsFilesAndScaledImages) {
    auto box = View::create(Rect(0, 0, 20, 10));
    box->setBackgroundColor(Color::red());
    // Quality 0 may shift colours a little, so the checks below allow some distance from pure red.
    auto shot = UIViewQHUIViewCtg::screenshotWithQuality(*box, 0);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->pixelWidth(), 20);
    Rgba p = shot->pixelAt(10, 5);
    EXPECT_GT(p.r, 240);
    EXPECT_LT(p.g, 20);

    auto picture = gradient(4, 3);
    std::string path = QHUtil::documentPath("head.png");
    EXPECT_TRUE(QHUtil::writeImage_toFileAtPath(picture, path));
    // Takes a bare file name and finds it in the same folder that documentPath() names. The equal
    // pixels show that saving and loading lose nothing.
    auto back = QHUtil::getImage("head.png");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rgba(), picture->rgba());
    // Failures are reported by the return value: an empty path, a null image and a path taken by a
    // folder all give false.
    EXPECT_FALSE(QHUtil::writeImage_toFileAtPath(picture, ""));
    EXPECT_FALSE(QHUtil::writeImage_toFileAtPath(nullptr, path));
    std::filesystem::create_directories(QHUtil::documentPath("folder"));
    EXPECT_FALSE(QHUtil::writeImage_toFileAtPath(picture, QHUtil::documentPath("folder")))
        << "a folder is in the way";
    EXPECT_FALSE(QHUtil::getImage("missing.png"));

    // The proportions are not kept: 4 × 3 is stretched to 8 × 3, and the scale of 1 makes points
    // equal pixels.
    auto stretched = QHUtil::originImage_scaleToSize(picture, {8, 3});
    ASSERT_TRUE(stretched);
    EXPECT_EQ(stretched->pixelWidth(), 8);
    EXPECT_EQ(stretched->scale(), 1);

    AttributedString one("玉米"), many("玉米叶斑病的防治方法与用药建议");
    float oneHeight = QHUtil::countHeightOfAttributeString_WithWidth(one, 300);
    EXPECT_GT(oneHeight, 0);
    EXPECT_GT(QHUtil::countHeightOfAttributeString_WithWidth(many, 40), oneHeight)
        << "wraps at a narrow width";
}

}  // namespace
