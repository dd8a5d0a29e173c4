// Named app images: lookup rules, the missing-name placeholder, and the app's own resources.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/foundation/app_folders.h"
#include "platform/image/image.h"
#include "tests/support/temp_dir.h"

using platform::Image;
using platform::ImagePtr;
using platform::Rgba;

namespace {

// Writes a handful of small pictures into a temporary folder, points Image's named lookup at it,
// and checks what each name resolves to. The folder, the cache and the list of missing names
// belong to Image itself, not to the fixture, so they are shared between tests and the folder has
// to be put back after each one. The last test leaves the fixture aside and looks in the app's
// real resources folder.
class NamedImages : public ::testing::Test {
  protected:
    void SetUp() override {
        write("plain.png", Image::filled(4, 2, Rgba{255, 0, 0, 255}));
        // Differs from retina.png in both size and colour (8 wide and green against 4 wide and
        // blue), so a lookup that picks the wrong file shows up in either check.
        write("retina@2x.png", Image::filled(8, 6, Rgba{0, 255, 0, 255}));
        write("retina.png", Image::filled(4, 3, Rgba{0, 0, 255, 255}));
        // Has no only3.png beside it: the bare name can be found only through the @3x file.
        write("only3@3x.png", Image::filled(9, 9, Rgba{9, 9, 9, 255}));
        write("组-40.png", Image::filled(5, 5, Rgba{1, 2, 3, 255}));
        write("photo.jpg", Image::filled(6, 6, Rgba{200, 200, 200, 255}), true);
        // The file exists but cannot be decoded, which must count as missing.
        std::ofstream(dir_ / "broken.png") << "not a picture";
        Image::setNamedImageFolder(dir_.path());
    }
    // An empty path selects the default folder, the app's own images.
    void TearDown() override { Image::setNamedImageFolder({}); }
    void write(const std::string& file, ImagePtr image, bool jpeg = false) {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // any lookup.
        std::ofstream(dir_ / file, std::ios::binary) << (jpeg ? image->encodeJPEG(1.0) : image->encodePNG());
    }
    testsupport::TempDir dir_;
};

TEST_F(NamedImages, ResolvesNamesAsTheAppWritesThem) {
    const struct {
        const char* name;
        int pixelWidth;
        double scale;
        Rgba pixel;  // JPEG: near it
    } cases[] = {
        {"plain", 4, 1.0, {255, 0, 0, 255}},         {"plain.png", 4, 1.0, {255, 0, 0, 255}},
        {"retina", 8, 2.0, {0, 255, 0, 255}},  // @2x preferred
        {"retina.png", 8, 2.0, {0, 255, 0, 255}},    {"only3", 9, 3.0, {9, 9, 9, 255}},
        {"组-40", 5, 1.0, {1, 2, 3, 255}},           {"photo.jpg", 6, 1.0, {200, 200, 200, 255}},
        {"retina@2x.png", 8, 2.0, {0, 255, 0, 255}},
    };
    for (const auto& c : cases) {
        ImagePtr img = Image::named(c.name);
        ASSERT_TRUE(img) << c.name;
        EXPECT_FALSE(img->isMissingPlaceholder()) << c.name;
        EXPECT_EQ(img->pixelWidth(), c.pixelWidth) << c.name;
        EXPECT_EQ(img->rgba().size(), size_t(img->pixelWidth()) * img->pixelHeight() * 4) << c.name;
        // The far corner is read, so a picture cut short would fail.
        const Rgba last = img->pixelAt(img->pixelWidth() - 1, img->pixelHeight() - 1);
        EXPECT_NEAR(last.r, c.pixel.r, 2) << c.name;
        EXPECT_NEAR(last.g, c.pixel.g, 2) << c.name;
        EXPECT_NEAR(last.b, c.pixel.b, 2) << c.name;
        EXPECT_EQ(last.a, c.pixel.a) << c.name;
        EXPECT_DOUBLE_EQ(img->scale(), c.scale) << c.name;
        // The image keeps the name as asked for, extension and @2x included.
        EXPECT_EQ(img->name(), c.name);
        EXPECT_TRUE(Image::hasNamed(c.name)) << c.name;
    }
    // 8 pixels at scale 2 make 4 points.
    EXPECT_DOUBLE_EQ(Image::named("retina")->width(), 4.0);  // points
    EXPECT_TRUE(Image::missingNames().empty());
}

TEST_F(NamedImages, CachesByName) {
    ImagePtr first = Image::named("plain");
    // Compares identity, not pixels: after the reset below, the same file gives a different
    // object.
    EXPECT_EQ(Image::named("plain"), first);
    Image::resetNamedImages();
    EXPECT_NE(Image::named("plain"), first);
}

TEST_F(NamedImages, MissingNamesGetAVisiblePlaceholderAndAreRecordedOnce) {
    // The order matters, since the recorded list is compared with this one as a whole.
    const std::vector<std::string> missing = {"nothing", "broken", "../plain", "sub/plain", ""};
    for (const auto& name : missing) {
        EXPECT_FALSE(Image::hasNamed(name)) << name;
        ImagePtr img = Image::named(name);
        ASSERT_TRUE(img) << name;
        EXPECT_TRUE(img->isMissingPlaceholder()) << name;
        // Magenta and grey squares.
        EXPECT_EQ(img->pixelAt(0, 0), (Rgba{255, 0, 255, 255}));
        // Four pixels along the row, the next square has begun.
        EXPECT_EQ(img->pixelAt(4, 0), (Rgba{128, 128, 128, 255}));
    }
    // A second request for a recorded name must not add another entry.
    Image::named("nothing");
    EXPECT_EQ(Image::missingNames(), missing);
}

// Every image name the app's frame uses has a resource, so no screen shows the placeholder.
TEST(AppImageResources, EveryNameTheAppUsesIsThere) {
    Image::setNamedImageFolder({});
    ASSERT_EQ(Image::namedImageFolder(), platform::AppFolders::resources() / "images");
    const char* names[] = {"loading.png", "success.png", "error.png", "backAim", "publishIcon", "组-40",
                           "Checkmark", "quickAsk", "QuestionAim", "添加.png",
                           // Tab icons on 320-point screens, then on 375 and 414.
                           "首页图标-拷贝-2", "首页图标-拷贝", "问专家图标", "问专家图标-拷贝-2",
                           "消息图标-拷贝-4", "消息图标-拷贝-2", "圈子图标", "圈子图标-拷贝", "1-1", "1-2",
                           "2-1", "2-2", "3-1", "3-2", "4-1", "4-2"};
    for (const char* name : names) {
        ImagePtr img = Image::named(name);
        ASSERT_TRUE(img);
        // Does not stop the loop, so one run reports every name that lacks a resource.
        EXPECT_FALSE(img->isMissingPlaceholder()) << "no resource for " << name;
    }
    EXPECT_TRUE(Image::missingNames().empty());
    Image::resetNamedImages();
}

}  // namespace
