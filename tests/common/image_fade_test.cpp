// Pictures loaded into image views: a downloaded picture fades in over the placeholder on the run
// loop's clock, as the screen shot shows it; one from memory shows at once.

#include <gtest/gtest.h>

#include "platform/image/image_loader.h"
#include "platform/render/render.h"
#include "platform/ui/image_view.h"
#include "tests/app/app_fixture.h"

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

TEST_F(ImageFadeTest, WithoutTheOptionTheDownloadedPictureShowsAtOnce) {
    bool done = false;
    auto view = loadInto({}, done);
    ASSERT_TRUE(runUntil([&] { return done; }));
    EXPECT_DOUBLE_EQ(view->imageOpacity(), 1);
    EXPECT_EQ(middle(*view), (Rgba{255, 0, 0, 255}));
}

}  // namespace
