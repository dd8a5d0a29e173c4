#include "platform/device/camera.h"

#include <gtest/gtest.h>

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
    for (const char* name : {"missing.png", "notes.txt"}) {
        Settings::shared().set("cameraPictureFile", name);
        shot = take();
        ASSERT_TRUE(shot.error) << name;
        EXPECT_TRUE(shot.error->is(CameraErrorCode::Unreadable)) << name;
        EXPECT_FALSE(shot.picture);
    }
}

}  // namespace
