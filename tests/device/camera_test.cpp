/*
 * Checks that a picture request is answered later, on the main loop, with either the file named by
 * the cameraPictureFile setting or an error. The settings and the app home are shared by the whole
 * process, so the fixture resets both around each test and puts the home in a temporary folder.
 * Tests write a file, name it in the settings and then read the outcome that take() collected.
 */
#include "platform/device/camera.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/device/photo_library.h"
#include "platform/foundation/app_folders.h"
#include "platform/foundation/files.h"
#include "platform/foundation/settings.h"
#include "tests/support/loop_fixture.h"
#include "tests/support/temp_dir.h"

using namespace platform;

namespace {

class CameraTest : public testsupport::LoopTest {
  protected:
    void SetUp() override {
        LoopTest::SetUp();
        Settings::shared().clearOverrides();
        AppFolders::setHome(tmp.path());
    }
    void TearDown() override {
        Settings::shared().clearOverrides();
        AppFolders::resetHome();
        LoopTest::TearDown();
    }
    struct Shot {
        bool answered = false;
        std::optional<CameraPicture> picture;
        std::optional<Error> error;
    };
    // The callback writes into the local through a reference, so the loop has to run dry before
    // the return. The pointers it receives are copied out, and an outcome that did not come leaves
    // its optional empty.
    Shot take() {
        Shot out;
        Camera::takePicture([&](const CameraPicture* p, const Error* e) {
            out.answered = true;
            if (p) out.picture = *p;
            if (e) out.error = *e;
        });
        EXPECT_FALSE(out.answered) << "the picture must come later, not inline";
        loop().runUntilIdle();
        return out;
    }
    testsupport::TempDir tmp;
};

TEST_F(CameraTest, ReturnsThePictureOfTheSettingsNamedFile) {
    // The sides differ, so swapped width and height would show.
    const std::string png = Image::filled(12, 7, {0, 128, 255, 255})->encodePNG();
    ASSERT_TRUE(writeFileAtomically(tmp.path() / "shots" / "cam.png", png));
    // Relative to the app home, and absolute.
    for (const std::string& name :
         {std::string("shots/cam.png"), (tmp.path() / "shots" / "cam.png").string()}) {
        Settings::shared().set("cameraPictureFile", name);
        EXPECT_TRUE(Camera::isAvailable());
        const Shot shot = take();
        ASSERT_TRUE(shot.picture) << name;
        EXPECT_FALSE(shot.error);
        EXPECT_EQ(shot.picture->bytes, png);
        ASSERT_TRUE(shot.picture->image);
        EXPECT_EQ(shot.picture->image->pixelWidth(), 12);
        EXPECT_EQ(shot.picture->image->pixelHeight(), 7);
    }
}

TEST_F(CameraTest, FailsWhenUnsetMissingOrNotAPicture) {
    EXPECT_FALSE(Camera::isAvailable());
    Shot shot = take();
    ASSERT_TRUE(shot.error);
    EXPECT_TRUE(shot.error->is(CameraErrorCode::Unavailable));
    EXPECT_FALSE(shot.picture);

    ASSERT_TRUE(writeFileAtomically(tmp.path() / "notes.txt", "not a picture"));
    // A missing file and a file that does not decode share one code, distinct from the one for no
    // setting at all.
    for (const char* name : {"missing.png", "notes.txt"}) {
        Settings::shared().set("cameraPictureFile", name);
        shot = take();
        ASSERT_TRUE(shot.error) << name;
        EXPECT_TRUE(shot.error->is(CameraErrorCode::Unreadable)) << name;
        EXPECT_FALSE(shot.picture);
    }
}

}  // namespace

// A camera photo comes as library photos do: upright, and scaled down to fit the screen's pixels,
// never the whole sensor's picture (a 3000 x 2000 photo taken upright, EXIF orientation 6).
TEST_F(CameraTest, APhotoComesUprightAtTheScreensSize) {
    std::vector<uint8_t> px(size_t(3000) * 2000 * 4, 255);
    for (size_t i = 0; i < size_t(3000) * 1000; ++i) px[i * 4 + 1] = px[i * 4 + 2] = 0;  // top half red
    std::string jpeg = Image::fromPixels(3000, 2000, std::move(px))->encodeJPEG(0.9);
    // An EXIF segment saying "turn right once": the stored top is the upright right side.
    const std::string tiff =
        std::string("MM\0\x2A\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0\0\0\0\0", 26);
    const std::string body = std::string("Exif\0\0", 6) + tiff;
    // The segment goes in after the two-byte start marker. Its length field is big-endian and
    // counts itself: 6 + 26 + 2 = 34, which fits the low byte, so the high byte stays 0.
    jpeg.insert(2, std::string("\xFF\xE1\0", 3) + char(body.size() + 2) + body);
    ASSERT_TRUE(writeFileAtomically(tmp.path() / "upright.jpg", jpeg));
    Settings::shared().set("cameraPictureFile", "upright.jpg");
    // Upright the photo is 2000 x 3000. The width limits it: 750 / 2000 = 0.375 against 1334 /
    // 3000 = 0.44, so it becomes 750 x 1125.
    AssetsLibrary::setFullScreenPixelSize(750, 1334);
    const Shot shot = take();
    ASSERT_TRUE(shot.picture && shot.picture->image);
    const ImagePtr& image = shot.picture->image;
    EXPECT_EQ(image->pixelWidth(), 750);
    EXPECT_EQ(image->pixelHeight(), 1125);
    // Only the decoded image is turned and scaled; the bytes stay those of the file.
    EXPECT_EQ(shot.picture->bytes, jpeg);
    // Red on the right, white on the left.
    EXPECT_GT(image->pixelAt(700, 500).r, 200);
    // White is high in red too, so green is what tells the halves apart. The wide limits allow for
    // JPEG loss.
    EXPECT_LT(image->pixelAt(700, 500).g, 60);
    EXPECT_GT(image->pixelAt(50, 500).g, 200);
}
