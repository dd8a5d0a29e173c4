// The photo browser: opening at an index with a zoom from the photo's view, paging with titles and
// descriptions, closing by a tap.

#include "platform/picker/photo_browser.h"

#include <gtest/gtest.h>

#include "platform/ui/image_view.h"
#include "tests/picker/picker_fixture.h"

namespace {

using pickertest::splitPicture;
using platform::BrowserPhoto;
using platform::PhotoBrowser;
using platform::Rect;

// Three photos, each tied to an image view on the host screen. A browser is created from photos_,
// opened with showFrom() at an index, and zooms from and back to the view of the photo. A test
// that changes photos_ does so before it creates the browser.
class PhotoBrowserTest : public pickertest::PickerTest {
  protected:
    void SetUp() override {
        PickerTest::SetUp();
        for (int i = 0; i < 3; ++i) {
            // The tiles stand at x = 10, 70 and 130, all at y = 300. The zoom rectangles expected
            // in the tests are these frames.
            auto tile = platform::View::create<platform::ImageView>(Rect(10 + 60.0 * i, 300, 50, 40));
            host_->view()->addSubview(tile);
            tiles_.push_back(tile);
            BrowserPhoto photo;
            photo.image = splitPicture(80, 60);
            photo.title = "病害 " + std::to_string(i + 1);
            photo.description = "叶片发黄 " + std::to_string(i + 1);
            photo.sourceView = tile;
            photos_.push_back(photo);
        }
    }
    std::vector<std::shared_ptr<platform::ImageView>> tiles_;
    std::vector<BrowserPhoto> photos_;
};

TEST_F(PhotoBrowserTest, OpensAtTheIndexZoomingFromItsView) {
    auto browser = platform::ViewControllerBase::create<PhotoBrowser>(photos_);
    ASSERT_TRUE(browser->showFrom(*host_, 2));
    EXPECT_EQ(host_->presentedViewController(), browser);
    EXPECT_EQ(browser->currentIndex(), 2u);
    ASSERT_TRUE(browser->zoomOrigin().has_value());
    // Index 2 belongs to the tile at 10 + 60 * 2 = 130, given in window coordinates.
    EXPECT_EQ(*browser->zoomOrigin(), Rect(130, 300, 50, 40));
    EXPECT_EQ(browser->counterLabel()->text(), "3/3");
    EXPECT_EQ(browser->titleLabelAt(2)->text(), "病害 3");
    EXPECT_EQ(browser->descriptionLabelAt(2)->text(), "叶片发黄 3");
    // The page on screen is the third, and its photo has grown to the whole page.
    auto image = browser->imageViewAt(2);
    EXPECT_EQ(image->convertRectTo(image->bounds(), nullptr), Rect(0, 0, 375, 667));
    EXPECT_TRUE(host_->view()->window()) << "the screen below stays for the zoom back";
}

TEST_F(PhotoBrowserTest, RefusesAnIndexPastTheEndAndAnEmptyList) {
    auto browser = platform::ViewControllerBase::create<PhotoBrowser>(photos_);
    // With three photos the last valid index is 2, so 3 is the first one refused. A refusal
    // returns false and presents nothing.
    EXPECT_FALSE(browser->showFrom(*host_, 3));
    auto empty = platform::ViewControllerBase::create<PhotoBrowser>(std::vector<BrowserPhoto>{});
    EXPECT_FALSE(empty->showFrom(*host_, 0));
    EXPECT_EQ(host_->presentedViewController(), nullptr);
}

TEST_F(PhotoBrowserTest, SourceOffScreenStillOpens) {
    // A view in no window has no place on screen, so there is nothing to zoom from. The photo then
    // opens at full size at once.
    photos_[0].sourceView = platform::View::create<platform::View>(Rect(0, 0, 10, 10));  // in no window
    photos_[1].sourceView.reset();
    auto browser = platform::ViewControllerBase::create<PhotoBrowser>(photos_);
    ASSERT_TRUE(browser->showFrom(*host_, 0));
    EXPECT_FALSE(browser->zoomOrigin().has_value());
    EXPECT_EQ(browser->imageViewAt(0)->frame(), Rect(0, 0, 375, 667));
}

TEST_F(PhotoBrowserTest, SwipingChangesThePhotoAndItsCounter) {
    auto browser = platform::ViewControllerBase::create<PhotoBrowser>(photos_);
    ASSERT_TRUE(browser->showFrom(*host_, 0));
    window_->touchDown(platform::Point(300, 300));
    // Ten moves of 20 points take the finger from 300 to 100, more than half of the 375-point
    // page, so the release goes on to the next photo.
    for (int x = 280; x >= 100; x -= 20) window_->touchMove(platform::Point(x, 300));
    window_->touchUp(platform::Point(100, 300));
    loop().runUntilIdle();
    EXPECT_EQ(browser->currentIndex(), 1u);
    EXPECT_EQ(browser->counterLabel()->text(), "2/3");
    auto image = browser->imageViewAt(1);
    // In window coordinates the second photo fills the screen, so the paging has come to rest and
    // not stopped between two pages.
    EXPECT_EQ(image->convertRectTo(image->bounds(), nullptr), Rect(0, 0, 375, 667));
}

TEST_F(PhotoBrowserTest, TapZoomsBackToTheCurrentPhotosViewAndCloses) {
    auto browser = platform::ViewControllerBase::create<PhotoBrowser>(photos_);
    ASSERT_TRUE(browser->showFrom(*host_, 1));
    tapView(browser->imageViewAt(1));
    auto image = browser->imageViewAt(1);
    // The frame already has its end value, the second tile at x = 70, while the clock has not
    // moved; the dismissal waits for the duration of the zoom.
    EXPECT_EQ(image->convertRectTo(image->bounds(), nullptr), Rect(70, 300, 50, 40));
    EXPECT_EQ(host_->presentedViewController(), browser) << "closes when the zoom is over";
    advance(PhotoBrowser::kZoomDuration);
    loop().runUntilIdle();
    EXPECT_EQ(host_->presentedViewController(), nullptr);
}

TEST_F(PhotoBrowserTest, PhotoWithAnAddressLoadsIt) {
    photos_[0].url = "http://127.0.0.1:1/static/a.jpg@1e_1c_2000w";
    auto browser = platform::ViewControllerBase::create<PhotoBrowser>(photos_);
    ASSERT_TRUE(browser->showFrom(*host_, 0, false));
    // Only the address handed to the image view matters here, not a picture coming back. A photo
    // without an address shows the image it carries.
    EXPECT_EQ(browser->imageViewAt(0)->imageURL(), photos_[0].url);
    EXPECT_EQ(browser->imageViewAt(1)->imageURL(), "");
    EXPECT_EQ(browser->imageViewAt(1)->image(), photos_[1].image);
}

}  // namespace
