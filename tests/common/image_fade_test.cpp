// Pictures loaded into image views: a downloaded picture fades in over the placeholder on the run
// loop's clock, as the screen shot shows it; one from memory shows at once. A progressive load shows
// the blurred part of the picture received so far.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/foundation/files.h"
#include "platform/image/image_loader.h"
#include "platform/render/render.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"
#include "tests/app/app_fixture.h"
#include "tests/image/image_samples.h"

using namespace platform;

namespace {

class ImageFadeTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        ImageLoader::shared().reset();
        ImageLoader::shared().clearDisk();
        writeDataFile("static/img/red.png", Image::filled(10, 10, {255, 0, 0, 255})->encodePNG());
    }
    void TearDown() override {
        ImageLoader::shared().reset();
        AppTest::TearDown();
    }

    // A 10 × 10 view over white showing the placeholder "defaultSmall.jpg", loading the red picture.
    std::shared_ptr<ImageView> loadInto(ImageLoadOptions options, bool& done) {
        auto view = View::create<ImageView>(Rect(0, 0, 10, 10));
        view->setBackgroundColor(Color::white());
        view->setImageWithURL(url("/static/img/red.png"), "defaultSmall.jpg", options,
                              [&done](ImagePtr, const std::optional<Error>&) { done = true; });
        return view;
    }
    // The view as a one-pixel-per-point picture: its middle pixel.
    Rgba middle(ImageView& view) {
        RenderOptions options;
        options.scale = 1;
        ImagePtr shot = renderView(view, options);
        return shot ? shot->pixelAt(5, 5) : Rgba{};
    }
};

TEST_F(ImageFadeTest, ADownloadedPictureFadesInOverWhatShowedBefore) {
    ImageLoadOptions options;
    options.fadeIn = true;
    bool done = false;
    auto view = View::create<ImageView>(Rect(0, 0, 10, 10));
    view->setBackgroundColor(Color::white());
    view->setImageWithURL(url("/static/img/red.png"), "", options,
                          [&done](ImagePtr, const std::optional<Error>&) { done = true; });
    ASSERT_TRUE(runUntil([&] { return done; }));
    // No placeholder: the picture fades in over the background.
    EXPECT_DOUBLE_EQ(view->imageOpacity(), 0);
    EXPECT_FALSE(view->fadingFromImage());
    EXPECT_EQ(middle(*view), (Rgba{255, 255, 255, 255}));
    advance(ImageView::kFadeDuration / 2);
    EXPECT_NEAR(view->imageOpacity(), 0.5, 1e-5);
    const Rgba half = middle(*view);
    EXPECT_EQ(half.r, 255);
    EXPECT_NEAR(half.g, 128, 2);
    advance(ImageView::kFadeDuration / 2);
    EXPECT_DOUBLE_EQ(view->imageOpacity(), 1);
    EXPECT_EQ(middle(*view), (Rgba{255, 0, 0, 255}));
}

TEST_F(ImageFadeTest, ThePlaceholderGivesWayOverTheFade) {
    ImageLoadOptions options;
    options.fadeIn = true;
    bool done = false;
    auto view = loadInto(options, done);
    const Rgba placeholder = middle(*view);
    ASSERT_NE(placeholder, (Rgba{255, 0, 0, 255}));
    ASSERT_TRUE(runUntil([&] { return done; }));
    ASSERT_TRUE(view->fadingFromImage());
    EXPECT_EQ(middle(*view), placeholder) << "the placeholder as the picture arrives";
    advance(ImageView::kFadeDuration / 4);
    const Rgba quarter = middle(*view);
    EXPECT_NEAR(quarter.r, 0.75 * placeholder.r + 0.25 * 255, 2);
    EXPECT_NEAR(quarter.g, 0.75 * placeholder.g, 2);
    EXPECT_NEAR(quarter.b, 0.75 * placeholder.b, 2);
    advance(ImageView::kFadeDuration);
    EXPECT_EQ(middle(*view), (Rgba{255, 0, 0, 255}));
    EXPECT_FALSE(view->fadingFromImage());

    // Shown again from memory (a cell reused): at once, no fade.
    done = false;
    auto again = loadInto(options, done);
    EXPECT_TRUE(done);
    EXPECT_DOUBLE_EQ(again->imageOpacity(), 1);
    EXPECT_EQ(middle(*again), (Rgba{255, 0, 0, 255}));

    // A new image set by hand ends a fade at once.
    ImageLoader::shared().clearMemory();
    done = false;
    auto replaced = loadInto(options, done);
    ASSERT_TRUE(runUntil([&] { return done; }));
    replaced->setImage(Image::filled(10, 10, {0, 255, 0, 255}));
    EXPECT_EQ(middle(*replaced), (Rgba{0, 255, 0, 255}));
}

TEST_F(ImageFadeTest, AProgressiveLoadShowsThePartReceivedBlurredThenFadesThePictureInOverIt) {
    // Red above, blue below, with noise so the picture is large; its second half is held back.
    std::vector<uint8_t> px(200 * 200 * 4);
    uint32_t seed = 99;
    for (size_t i = 0; i < px.size(); i += 4) {
        const bool top = i < px.size() / 2;
        const uint8_t noise = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 26);
        px[i] = top ? 255 - noise : noise;
        px[i + 1] = noise;
        px[i + 2] = top ? noise : 255 - noise;
        px[i + 3] = 255;
    }
    const std::string bytes = Image::fromPixels(200, 200, px)->encodePNG();
    sampleserver::Reply reply{200, bytes, "image/png"};
    reply.holdBodyAfter = bytes.size() * 3 / 4;
    server().setReply("/img/stalled.png", "", reply);

    ImageLoadOptions options;
    options.progressive = true;
    options.fadeIn = true;
    auto view = View::create<ImageView>(Rect(0, 0, 10, 10));
    view->setBackgroundColor(Color::white());
    bool done = false;
    view->setImageWithURL(url("/img/stalled.png"), "defaultSmall.jpg", options,
                          [&done](ImagePtr, const std::optional<Error>&) { done = true; });
    auto plain = View::create<ImageView>(Rect(0, 0, 10, 10));
    bool plainDone = false;
    plain->setImageWithURL(url("/img/stalled.png"), "defaultSmall.jpg", {},
                           [&plainDone](ImagePtr, const std::optional<Error>&) { plainDone = true; });
    const Rgba placeholder = middle(*view);

    // The part received, drawn in place of the placeholder: red on top, the rest not yet there.
    ASSERT_TRUE(
        runUntil([&] { return view->showsPartialImage() && view->image()->pixelAt(100, 60).a == 255; }));
    EXPECT_FALSE(done);
    ImagePtr partial = view->image();
    EXPECT_EQ(partial->pixelWidth(), 200);
    EXPECT_EQ(partial->pixelAt(100, 190).a, 0);
    RenderOptions render;
    render.scale = 1;
    ImagePtr shot = renderView(*view, render);
    ASSERT_TRUE(shot);
    EXPECT_GT(shot->pixelAt(5, 1).r, 200);
    EXPECT_LT(shot->pixelAt(5, 1).b, 60);
    EXPECT_EQ(shot->pixelAt(5, 9), (Rgba{255, 255, 255, 255})) << "the background where nothing arrived";
    EXPECT_EQ(view->imageName(), url("/img/stalled.png") + " (partial)");
    // Without the option the placeholder stays.
    EXPECT_FALSE(plain->showsPartialImage());
    EXPECT_EQ(middle(*plain), placeholder);

    // The whole picture fades in over the part.
    server().releaseAll();
    ASSERT_TRUE(runUntil([&] { return done && plainDone; }));
    EXPECT_FALSE(view->showsPartialImage());
    // Over the latest part shown (more may have been decoded since the one looked at above).
    ImagePtr from = view->fadingFromImage();
    ASSERT_TRUE(from);
    EXPECT_EQ(from->pixelWidth(), 200);
    EXPECT_EQ(from->pixelAt(100, 60).a, 255);
    EXPECT_NE(from, Image::named("defaultSmall.jpg"));
    EXPECT_EQ(view->image()->pixelAt(100, 190).a, 255);
    advance(ImageView::kFadeDuration);
    EXPECT_FALSE(view->fadingFromImage());
    EXPECT_EQ(view->imageName(), url("/img/stalled.png"));
}

TEST_F(ImageFadeTest, APartThatNeverArrivesWholeGivesWayToThePlaceholder) {
    std::vector<uint8_t> px(200 * 200 * 4);
    uint32_t seed = 7;
    for (auto& byte : px) byte = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
    std::string bytes = Image::fromPixels(200, 200, px)->encodePNG();
    // Damaged past the part that arrives first: the whole reply is no picture.
    for (size_t i = bytes.size() - 2000; i < bytes.size() - 1000; ++i) bytes[i] = char(i);
    sampleserver::Reply reply{200, bytes, "image/png"};
    reply.holdBodyAfter = bytes.size() / 2;
    server().setReply("/img/broken.png", "", reply);

    ImageLoadOptions options;
    options.progressive = true;
    auto view = View::create<ImageView>(Rect(0, 0, 10, 10));
    bool done = false;
    std::optional<Error> failure;
    view->setImageWithURL(url("/img/broken.png"), "defaultSmall.jpg", options,
                          [&](ImagePtr, const std::optional<Error>& error) {
                              done = true;
                              failure = error;
                          });
    ASSERT_TRUE(runUntil([&] { return view->showsPartialImage(); }));
    server().releaseAll();
    ASSERT_TRUE(runUntil([&] { return done; }));
    EXPECT_TRUE(failure);
    EXPECT_FALSE(view->showsPartialImage());
    EXPECT_EQ(view->image(), Image::named("defaultSmall.jpg"));
    EXPECT_EQ(view->imageName(), "defaultSmall.jpg");
}

// A picture built to cost out of proportion to its bytes (a few kB of PNG that would decode to 64 MB)
// is refused: a view loading it, progressively or not, shows its placeholder and never a part of it,
// the picture is kept neither in memory nor on disk, and a view showing it again gets the placeholder
// without a second download. A picture loaded beside it still shows.
TEST_F(ImageFadeTest, APictureOutOfProportionToItsBytesShowsThePlaceholderAndIsNotKept) {
    server().setReply("/img/bomb.png", "",
                      sampleserver::Reply{200, imagetest::flatPng(4096, 4096), "image/png"});
    const std::string bomb = url("/img/bomb.png");
    ImageLoadOptions progressive;
    progressive.progressive = true;
    progressive.fadeIn = true;
    struct Load {
        std::shared_ptr<ImageView> view;
        bool done = false;
        std::optional<Error> error;
        bool showedPart = false;
    };
    std::vector<std::unique_ptr<Load>> loads;
    for (const ImageLoadOptions& options : {progressive, ImageLoadOptions{}}) {
        auto& load = *loads.emplace_back(std::make_unique<Load>());
        load.view = View::create<ImageView>(Rect(0, 0, 10, 10));
        load.view->setImageWithURL(bomb, "defaultSmall.jpg", options,
                                   [&load](ImagePtr, const std::optional<Error>& error) {
                                       load.done = true;
                                       load.error = error;
                                   });
    }
    bool redDone = false;
    auto red = loadInto({}, redDone);
    ASSERT_TRUE(runUntil([&] {
        for (const auto& load : loads) load->showedPart = load->showedPart || load->view->showsPartialImage();
        return redDone && loads[0]->done && loads[1]->done;
    }));
    EXPECT_EQ(middle(*red), (Rgba{255, 0, 0, 255}));
    for (const auto& load : loads) {
        ASSERT_TRUE(load->error);
        EXPECT_TRUE(load->error->is(ImageLoaderErrorCode::NotAnImage));
        EXPECT_FALSE(load->showedPart);
        EXPECT_EQ(load->view->image(), Image::named("defaultSmall.jpg"));
        EXPECT_EQ(load->view->imageName(), "defaultSmall.jpg");
    }
    EXPECT_FALSE(ImageLoader::shared().memoryImage(bomb));
    EXPECT_FALSE(std::filesystem::exists(ImageLoader::shared().diskCachePath(bomb)));

    // Shown again: the placeholder at once, nothing asked of the server.
    auto again = View::create<ImageView>(Rect(0, 0, 10, 10));
    bool againDone = false;
    again->setImageWithURL(bomb, "defaultSmall.jpg", progressive,
                           [&againDone](ImagePtr, const std::optional<Error>&) { againDone = true; });
    ASSERT_TRUE(runUntil([&] { return againDone; }));
    EXPECT_EQ(again->image(), Image::named("defaultSmall.jpg"));
    size_t downloads = 0;
    for (const auto& request : server().requests()) downloads += request.path == "/img/bomb.png";
    EXPECT_EQ(downloads, 1u);
}

TEST_F(ImageFadeTest, WithoutTheOptionTheDownloadedPictureShowsAtOnce) {
    bool done = false;
    auto view = loadInto({}, done);
    ASSERT_TRUE(runUntil([&] { return done; }));
    EXPECT_DOUBLE_EQ(view->imageOpacity(), 1);
    EXPECT_EQ(middle(*view), (Rgba{255, 0, 0, 255}));
}

}  // namespace

TEST_F(ImageFadeTest, AViewLoadsAPictureOnlyAsLargeAsItShowsIt) {
    const ImagePtr picture = imagetest::gradient(1600, 1200);
    writeDataFile("static/img/field.jpg", picture->encodeJPEG(0.9));
    const std::string address = url("/static/img/field.jpg");
    const double scale = Screen::scale();
    const struct {
        ContentMode mode;
        bool scaled;  // drawn scaled into the bounds
    } cases[] = {
        {ContentMode::ScaleAspectFill, true},
        {ContentMode::ScaleAspectFit, true},
        {ContentMode::ScaleToFill, true},
        {ContentMode::Center, false},
        {ContentMode::Top, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        ImageLoader::shared().clearMemory();
        auto view = View::create<ImageView>();
        view->setContentMode(c.mode);
        bool done = false;
        view->setImageWithURL(address, "", {},
                              [&done](ImagePtr, const std::optional<Error>&) { done = true; });
        // Laid out after its load began, as a cell is.
        view->setFrame(Rect(0, 0, 100, 75));
        ASSERT_TRUE(runUntil([&] { return done; }));
        const ImagePtr shown = view->image();
        ASSERT_TRUE(shown);
        if (c.scaled) {
            EXPECT_GE(shown->pixelWidth(), int(std::ceil(100 * scale)));
            EXPECT_GE(shown->pixelHeight(), int(std::ceil(75 * scale)));
            EXPECT_LE(shown->pixelWidth(), 800);
        } else {
            EXPECT_EQ(shown->pixelWidth(), 1600);
        }
        EXPECT_DOUBLE_EQ(shown->width(), 1600);
        // On the screen it looks as the whole picture does.
        auto whole = View::create<ImageView>(Rect(0, 0, 100, 75));
        whole->setContentMode(c.mode);
        whole->setImage(Image::decode(*platform::readFile(ImageLoader::shared().diskCachePath(address))));
        RenderOptions options;
        options.scale = scale;
        const ImagePtr shot = renderView(*view, options), wholeShot = renderView(*whole, options);
        ASSERT_TRUE(shot && wholeShot);
        EXPECT_LT(imagetest::meanColorError(*shot, *wholeShot), 2.0);
    }
}
