// Pictures of imported HTML arrive through the image loader (here from its disk cache) and make
// their label lay out again.

#include "platform/ui/html_attachments.h"

#include <gtest/gtest.h>

#include "platform/foundation/app_folders.h"
#include "platform/foundation/files.h"
#include "tests/support/loop_fixture.h"
#include "tests/support/temp_dir.h"

using namespace platform;

namespace {

// Points the app's home at a temporary folder, so the pictures the tests write to the loader's
// disk cache stay out of the real one. The image loader is shared by the whole process, so it's
// reset on both sides of a test, and in TearDown before the home goes back.
class HtmlAttachmentsTest : public testsupport::LoopTest {
  protected:
    void SetUp() override {
        LoopTest::SetUp();
        AppFolders::setHome(home_.path());
        ImageLoader::shared().reset();
    }
    void TearDown() override {
        ImageLoader::shared().reset();
        LoopTest::TearDown();
        AppFolders::resetHome();
    }
    testsupport::TempDir home_;
};

TEST_F(HtmlAttachmentsTest, AnArrivingPictureTakesItsSizeAndLaysTheLabelOutAgain) {
    const std::string url = "https://pictures.example/leaf.png";
    std::filesystem::create_directories(ImageLoader::shared().diskCacheFolder());
    // The file must be in the cache before showImportedHTML() asks for the picture, so that it's
    // found on disk and no network is needed.
    ASSERT_TRUE(writeFileAtomically(ImageLoader::shared().diskCachePath(url),
                                    Image::filled(400, 200, {0, 128, 0, 255})->encodePNG(), 0600));

    const HtmlImportOptions options{.maxImageWidth = 100};
    // One address stands twice: once bound only by the maximum width, once with a width of its
    // own. Each place counts as an arrival, which is why the wait is for two.
    const HtmlImport imported =
        importHTML("<p>叶片</p><img src=\"" + url + "\"><img src=\"" + url + "\" width=30>", options);
    auto label = std::make_shared<Label>();
    label->setNumberOfLines(0);
    int arrivals = 0;
    auto tokens = showImportedHTML(label, imported, options, [&](const std::shared_ptr<Label>& l) {
        EXPECT_EQ(l, label);
        ++arrivals;
    });
    // The loop hasn't run yet, so no picture can have come and the attachment still takes no room.
    EXPECT_EQ(label->attributedText()->attributesAt(imported.images[0].index).attachment->bounds.size,
              (Size{0, 0}));
    ASSERT_TRUE(runUntil([&] { return arrivals == 2; }));

    const auto first = label->attributedText()->attributesAt(imported.images[0].index).attachment;
    ASSERT_TRUE(first && first->image);
    EXPECT_EQ(first->bounds.size, (Size{100, 50}));  // own size, fitted to the width
    // The given width of 30 sets the height by the picture's proportions: 30 * 200 / 400 = 15. The
    // first one becomes 100 wide and 100 * 200 / 400 = 50 high.
    EXPECT_EQ(label->attributedText()->attributesAt(imported.images[1].index).attachment->bounds.size,
              (Size{30, 15}));
    EXPECT_GT(label->sizeThatFits({100, 0}).height, 50);
}

TEST_F(HtmlAttachmentsTest, ATextViewGetsItsPicturesAndKeepsItsSelection) {
    const std::string url = "https://pictures.example/body.png";
    std::filesystem::create_directories(ImageLoader::shared().diskCacheFolder());
    ASSERT_TRUE(writeFileAtomically(ImageLoader::shared().diskCachePath(url),
                                    Image::filled(200, 100, {0, 128, 0, 255})->encodePNG(), 0600));
    const HtmlImportOptions options{.maxImageWidth = 100};
    const HtmlImport imported = importHTML("<p>叶片背面</p><img src=\"" + url + "\"><p>霉层</p>", options);
    ASSERT_EQ(imported.images.size(), 1u);
    auto textView = std::make_shared<TextView>();
    auto tokens = showImportedHTML(textView, imported, options);
    // The cursor goes between the second and third of the four characters before the picture. It
    // is set after the import is shown and before the picture arrives, so resetting the text on
    // arrival would show as a moved cursor.
    textView->setSelectedRange({2, 0});
    ASSERT_TRUE(runUntil([&] {
        return textView->attributedText()->attributesAt(imported.images[0].index).attachment->image !=
               nullptr;
    }));
    EXPECT_EQ(textView->attributedText()->attributesAt(imported.images[0].index).attachment->bounds.size,
              (Size{100, 50}));
    EXPECT_EQ(textView->selectedRange().location, 2u);
    EXPECT_EQ(textView->attributedText()->string(), imported.text.string());
}

TEST_F(HtmlAttachmentsTest, AnEditedTextThatNoLongerHoldsThePictureThereIsLeftAlone) {
    const std::string url = "https://pictures.example/edited.png";
    std::filesystem::create_directories(ImageLoader::shared().diskCacheFolder());
    ASSERT_TRUE(writeFileAtomically(ImageLoader::shared().diskCachePath(url),
                                    Image::filled(4, 4, {})->encodePNG(), 0600));
    const HtmlImport imported = importHTML("<img src=\"" + url + "\">");
    auto textView = std::make_shared<TextView>();
    auto tokens = showImportedHTML(textView, imported, {});
    // Before the picture comes the user has replaced the body with plain text (shorter, too).
    textView->setAttributedText(AttributedString(""));
    // Waits until the loader holds the picture, then lets the loop settle, so a late update of the
    // text view would have happened before the check.
    ASSERT_TRUE(runUntil([&] { return ImageLoader::shared().memoryImage(url) != nullptr; }));
    settle();
    EXPECT_EQ(textView->attributedText()->string(), "");
}

TEST_F(HtmlAttachmentsTest, ALabelGoneBeforeThePictureArrivesIsLeftAlone) {
    const std::string url = "https://pictures.example/gone.png";
    std::filesystem::create_directories(ImageLoader::shared().diskCacheFolder());
    ASSERT_TRUE(writeFileAtomically(ImageLoader::shared().diskCachePath(url),
                                    Image::filled(4, 4, {})->encodePNG(), 0600));
    int arrivals = 0;
    {
        // Label and tokens both go at the end of this block, before the loop has run. arrivals is
        // declared outside it because the callback refers to it.
        auto label = std::make_shared<Label>();
        auto tokens = showImportedHTML(label, importHTML("<img src=\"" + url + "\">"), {},
                                       [&](const std::shared_ptr<Label>&) { ++arrivals; });
    }
    ASSERT_TRUE(runUntil([&] { return ImageLoader::shared().memoryImage(url) != nullptr; }));
    settle();
    EXPECT_EQ(arrivals, 0);
}

}  // namespace
