// The image picker end to end on the headless UI kit: the photo list over a library folder, the
// camera source, the crop step with its accept and cancel, and what the handlers receive.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/picker/crop_view_controller.h"
#include "platform/picker/image_picker_controller.h"
#include "platform/picker/picker_screens.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/label.h"
#include "tests/picker/picker_fixture.h"

namespace {

using pickertest::splitPicture;
using platform::CropMode;
using platform::CropViewController;
using platform::ImagePickerController;
using platform::ImagePickerSourceType;
using platform::PhotoListController;
using platform::PickedImageInfo;
using platform::PixelRect;
using platform::Rgba;

// Drives a picker from the host screen of the base fixture. present() shows it with handlers that
// write into picked_ and cancels_, list() and editor() look at its navigation stack, and pick()
// taps a tile and waits. The tests then compare the two fields with what is on screen, so a result
// handed over twice or a step cancelled without notice shows up as a wrong count.
class ImagePickerTest : public pickertest::PickerTest {
  protected:
    // Presents a picker over the host screen and waits for its list.
    std::shared_ptr<ImagePickerController> present(ImagePickerSourceType source, CropMode mode,
                                                   bool withHandlers = true) {
        auto picker = platform::ViewControllerBase::create<ImagePickerController>(source);
        // The crop mode and the handlers are in place before the picker is presented, so the first
        // tap already runs with them.
        picker->setCropMode(mode);
        if (withHandlers) {
            // The info is copied before the dismissal, so a test can still read it once the picker
            // has left the screen. Leaving is the handler's own act here.
            picker->setFinalizationHandler([this](ImagePickerController& p, const PickedImageInfo& info) {
                picked_.push_back(info);
                p.dismiss(true);
            });
            // cancelStep() goes back one step: from the editor to the screen below it, and from
            // the list out of the picker. One handler therefore serves both kinds of cancel, and
            // cancels_ counts them together.
            picker->setCancellationHandler([this](ImagePickerController& p) {
                ++cancels_;
                p.cancelStep();
            });
        }
        // Presented without animation, so settle() is enough: it waits for the background queue
        // and runs the loop, which lets the list finish loading.
        host_->present(picker, false);
        settle();
        return picker;
    }
    std::shared_ptr<PhotoListController> list(const std::shared_ptr<ImagePickerController>& picker) {
        // The list is the bottom of the stack, so it is found while the crop editor lies over it
        // too. The cast gives null when the root is some other screen, as with the camera.
        return std::dynamic_pointer_cast<PhotoListController>(picker->viewControllers().front());
    }
    std::shared_ptr<CropViewController> editor(const std::shared_ptr<ImagePickerController>& picker) {
        // Null unless the crop editor is on top, so the tests assert it before use.
        return std::dynamic_pointer_cast<CropViewController>(picker->topViewController());
    }
    // A failed assertion here leaves only this helper, not the calling test, so a test must check
    // the outcome of the pick for itself.
    void pick(const std::shared_ptr<ImagePickerController>& picker, size_t index) {
        auto l = list(picker);
        ASSERT_TRUE(l && l->hasLoaded());
        tapView(l->tileAt(index));
        // First the background work started by the tap lands, then the clock passes the transition
        // that its result may have started. The other way round, a push begun late would still be
        // running when the helper returns.
        settle();
        finishTransitions();
    }

    std::vector<PickedImageInfo> picked_;
    int cancels_ = 0;
};

TEST_F(ImagePickerTest, ListsEveryPhotoSavedFirstAndSkipsVideosAndStrayFiles) {
    // Written in the reverse of the expected order, so the list must sort by name and not by the
    // order of creation.
    addPhoto("SavedPhotos", "IMG_0002.png", splitPicture(40, 30));
    addPhoto("SavedPhotos", "IMG_0001.png", splitPicture(40, 30));
    addPhoto("农场", "b.png", splitPicture(40, 30));
    addFile("农场", "clip.mp4", "not a picture");
    addFile("农场", "notes.txt", "x");
    // Adding a photo and deleting it again leaves an album folder with nothing in it, which must
    // add no tile.
    addPhoto("Empty", "a.png", splitPicture(4, 4));
    std::filesystem::remove(library_ / "Empty" / "a.png");

    auto picker = present(ImagePickerSourceType::PhotoLibrary, CropMode::none());
    auto l = list(picker);
    ASSERT_TRUE(l->hasLoaded());
    std::vector<std::string> ids;
    // The identifier is the album folder and the file name joined by a slash, so one comparison
    // covers both the order of the albums and the order within them.
    for (size_t i = 0; i < l->assets().size(); ++i) ids.push_back(l->tileAt(i)->accessibilityIdentifier());
    EXPECT_EQ(ids, (std::vector<std::string>{"SavedPhotos/IMG_0001.png", "SavedPhotos/IMG_0002.png",
                                             "农场/b.png"}));
    EXPECT_TRUE(l->tileAt(2)->image()) << "thumbnails arrive on their tiles";
    EXPECT_EQ(l->title(), "照片");
    // Four tiles a row with 2-point gaps on a 375-point screen.
    EXPECT_EQ(l->tileAt(1)->frame(), platform::Rect(2 + 91.25 + 2, 2, 91.25, 91.25));
}

TEST_F(ImagePickerTest, SavedPhotosSourceListsOnlyTheSavedPhotos) {
    addPhoto("SavedPhotos", "IMG_0001.png", splitPicture(40, 30));
    addPhoto("农场", "b.png", splitPicture(40, 30));
    auto picker = present(ImagePickerSourceType::SavedPhotosAlbum, CropMode::none());
    // The photo in the other album is left out, so index 0 can only be the saved one.
    ASSERT_EQ(list(picker)->assets().size(), 1u);
    EXPECT_EQ(list(picker)->title(), "相机胶卷");
    pick(picker, 0);
    ASSERT_EQ(picked_.size(), 1u);
    EXPECT_EQ(picked_[0].sourceType, ImagePickerSourceType::SavedPhotosAlbum);
}

TEST_F(ImagePickerTest, WithoutCropTheTappedPhotoIsTakenAsItIs) {
    addPhoto("SavedPhotos", "IMG_0001.png", splitPicture(40, 30));
    addPhoto("农场", "b.png", splitPicture(60, 20));
    auto picker = present(ImagePickerSourceType::PhotoLibrary, CropMode::none());

    // Index 1 is the photo of the second album, since saved photos come first. Its width of 60
    // against 40 tells the two apart below.
    pick(picker, 1);

    ASSERT_EQ(picked_.size(), 1u);
    const PickedImageInfo& info = picked_[0];
    EXPECT_EQ(info.sourceType, ImagePickerSourceType::PhotoLibrary);
    // The picker is already off screen here, but the local pointer keeps it and its list alive for
    // the comparison.
    EXPECT_EQ(info.assetURL, list(picker)->assets()[1]->url());
    ASSERT_TRUE(info.originalImage);
    EXPECT_EQ(info.originalImage->pixelWidth(), 60);
    EXPECT_EQ(info.editedImage, nullptr);
    EXPECT_FALSE(info.cropRect.has_value());
    // image() gives the edited picture when there is one and else the photo as it was taken.
    // Without a crop the two pointers are therefore the same; the circle test covers the other
    // branch.
    EXPECT_EQ(info.image(), info.originalImage);
    EXPECT_EQ(host_->presentedViewController(), nullptr) << "the handler dismissed the picker";
}

// A photo cut short or emptied is said when tapped, never dropped in silence: the list stays for
// another pick, and the next tap on a readable photo takes it.
TEST_F(ImagePickerTest, AnUnreadablePhotoIsSaidAndTheListStays) {
    // Half of a JPEG still begins like a picture but ends in the middle of its data, while the
    // empty string has no data at all. Both must end in the same alert.
    const std::string jpeg = splitPicture(60, 40)->encodeJPEG(0.9);
    for (const std::string& bytes : {jpeg.substr(0, jpeg.size() / 2), std::string()}) {
        SCOPED_TRACE(bytes.empty() ? "empty" : "cut");
        // The second round uses the same fixture, so the pick of the first round must not count in
        // it.
        picked_.clear();
        addFile("农场", "a.jpg", bytes);
        addPhoto("农场", "b.png", splitPicture(60, 20));
        auto picker = present(ImagePickerSourceType::PhotoLibrary, CropMode::none());
        // a.jpg sorts before b.png, so index 0 is the unreadable file and index 1 the readable
        // one.
        pick(picker, 0);
        EXPECT_TRUE(picked_.empty());
        auto shown = picker->presentedViewController();
        // Either the picker or its list may have presented the alert; both are accepted.
        if (!shown) shown = list(picker)->presentedViewController();
        auto alert = std::dynamic_pointer_cast<platform::AlertController>(shown);
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), std::optional<std::string>("无法读取照片"));
        // The alert lies over the list and must be gone before the next tap can reach a tile.
        alert->dismiss(false);
        settle();
        pick(picker, 1);
        ASSERT_EQ(picked_.size(), 1u);
        EXPECT_EQ(picked_[0].originalImage->pixelWidth(), 60);
        // Lets the dismissal end before the next round presents a new picker from the same host.
        finishTransitions();
    }
}

TEST_F(ImagePickerTest, CircleCropCutsTheSquareUnderTheFrameWithClearCorners) {
    addPhoto("SavedPhotos", "IMG_0001.png", splitPicture(600, 400));
    auto picker = present(ImagePickerSourceType::PhotoLibrary, CropMode::circle());
    pick(picker, 0);

    auto crop = editor(picker);
    ASSERT_TRUE(crop) << "a crop step is set, so the editor comes";
    EXPECT_TRUE(picker->isInCropStep());
    EXPECT_TRUE(picker->isNavigationBarHidden());
    // The frame is a square as wide as the screen. The 400-pixel height of the photo fills its 375
    // points at a scale of 0.9375, so the photo is 562.5 points wide and sticks out by 93.75 on
    // each side.
    EXPECT_EQ(crop->cropFrame(), platform::Rect(0, 116, 375, 375));
    tapButton("选取");

    ASSERT_EQ(picked_.size(), 1u);
    const PickedImageInfo& info = picked_[0];
    ASSERT_TRUE(info.editedImage);
    // The 93.75 points hidden at the left are 93.75 / 0.9375 = 100 pixels. The cut therefore
    // starts at x = 100 and takes the full height of 400.
    EXPECT_EQ(info.cropRect, (PixelRect{100, 0, 400, 400}));
    EXPECT_EQ(info.editedImage->pixelWidth(), 400);
    EXPECT_EQ(info.editedImage->pixelHeight(), 400);
    // The corner of the square lies outside the circle, so its alpha is 0. The two pixels below
    // lie inside: they come from x = 150 and x = 450 of the photo, on either side of the colour
    // change at 300.
    EXPECT_EQ(info.editedImage->pixelAt(0, 0).a, 0);
    EXPECT_EQ(info.editedImage->pixelAt(50, 200), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(info.editedImage->pixelAt(350, 200), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(info.image(), info.editedImage);
    EXPECT_EQ(info.originalImage->pixelWidth(), 600);

    tapButton("选取");  // the editor is still on screen while the picker leaves
    EXPECT_EQ(picked_.size(), 1u) << "a crop is handed over once";
}

TEST_F(ImagePickerTest, DraggingThePictureChangesWhatTheRectangleCuts) {
    addPhoto("SavedPhotos", "IMG_0001.png", splitPicture(600, 400));
    auto picker = present(ImagePickerSourceType::PhotoLibrary, CropMode::rectangle(375, 125));
    pick(picker, 0);
    auto crop = editor(picker);
    ASSERT_TRUE(crop);
    // 375 x 125 frame: the picture fills its width at 0.625 (375 x 250 points), so it can move only
    // vertically; drag it all the way down, then to the right (no room).
    window_->touchDown(platform::Point(187, 300));
    window_->touchMove(platform::Point(187, 320));
    window_->touchMove(platform::Point(287, 700));
    window_->touchUp(platform::Point(287, 700));
    // The finger goes down 400 points, far more than the 125 by which the picture is taller than
    // the frame. The movement must stop where the top edges meet, or the crop would take in empty
    // space.
    EXPECT_EQ(crop->imageFrame().minY(), crop->cropFrame().minY());
    // The picture is exactly as wide as the frame, so the 100 points to the right are dropped.
    EXPECT_EQ(crop->imageFrame().minX(), 0);
    tapButton("选取");

    ASSERT_EQ(picked_.size(), 1u);
    // With the top edges together the cut starts at row 0, and the 125 points of the frame are 125
    // / 0.625 = 200 rows.
    EXPECT_EQ(picked_[0].cropRect, (PixelRect{0, 0, 600, 200}));
    EXPECT_EQ(picked_[0].editedImage->pixelWidth(), 600);
    EXPECT_EQ(picked_[0].editedImage->pixelHeight(), 200);
}

TEST_F(ImagePickerTest, CancelInTheCropStepGoesBackToTheListThenCancelOnTheListCloses) {
    addPhoto("SavedPhotos", "IMG_0001.png", splitPicture(60, 40));
    auto picker = present(ImagePickerSourceType::PhotoLibrary, CropMode::circle());
    pick(picker, 0);
    ASSERT_TRUE(picker->isInCropStep());

    // button() keeps the last match of its walk through the window, so when two screens both have
    // this button, the front one is tapped.
    tapButton("取消");
    finishTransitions();
    EXPECT_EQ(cancels_, 1);
    EXPECT_FALSE(picker->isInCropStep());
    EXPECT_EQ(picker->viewControllers().size(), 1u);
    EXPECT_FALSE(picker->isNavigationBarHidden()) << "the list shows its bar again";
    EXPECT_EQ(host_->presentedViewController(), picker) << "still picking";

    // The same title now belongs to the list, and the same handler closes the whole picker, since
    // there is no step left to go back to.
    tapButton("取消");
    finishTransitions();
    EXPECT_EQ(cancels_, 2);
    EXPECT_EQ(host_->presentedViewController(), nullptr);
    EXPECT_TRUE(picked_.empty());
}

TEST_F(ImagePickerTest, WithoutHandlersTheSameStepsHappen) {
    addPhoto("SavedPhotos", "IMG_0001.png", splitPicture(60, 40));
    // With no handlers set, the picker itself must go back on cancel and dismiss itself when a
    // crop is accepted.
    auto picker = present(ImagePickerSourceType::PhotoLibrary, CropMode::circle(), false);
    pick(picker, 0);
    tapButton("取消");
    finishTransitions();
    EXPECT_EQ(picker->viewControllers().size(), 1u);
    EXPECT_EQ(host_->presentedViewController(), picker);
    // Picking again after the cancel shows that the list still takes taps once the editor is gone.
    pick(picker, 0);
    tapButton("选取");
    finishTransitions();
    EXPECT_EQ(host_->presentedViewController(), nullptr) << "finishing dismisses";
}

TEST_F(ImagePickerTest, PickerShownAgainStartsOnItsListWithNewPhotos) {
    addPhoto("SavedPhotos", "IMG_0001.png", splitPicture(60, 40));
    auto picker = present(ImagePickerSourceType::PhotoLibrary, CropMode::circle());
    pick(picker, 0);
    tapButton("选取");
    finishTransitions();
    ASSERT_EQ(host_->presentedViewController(), nullptr);

    // Added while the picker is off screen, so the second photo can only appear if the list is
    // read again on the next presentation.
    addPhoto("SavedPhotos", "IMG_0002.png", splitPicture(60, 40));
    host_->present(picker, false);
    settle();
    // The picker left from its crop step, and showing the same object again must not bring that
    // editor back.
    EXPECT_EQ(picker->viewControllers().size(), 1u);
    EXPECT_FALSE(picker->isInCropStep());
    EXPECT_EQ(list(picker)->assets().size(), 2u);
}

TEST_F(ImagePickerTest, CameraTakesTheSettingsPictureThroughTheCropStep) {
    // The picture is written outside the library folder, so it can only come in through the camera
    // setting.
    ASSERT_TRUE(platform::writeFileAtomically(tmp_.path() / "shot.png", splitPicture(300, 600)->encodePNG()));
    platform::Settings::shared().set("cameraPictureFile", (tmp_.path() / "shot.png").string());
    // A camera counts as available when the setting names a picture; without the setting, as in
    // the next test, it does not.
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::Camera));

    auto picker = present(ImagePickerSourceType::Camera, CropMode::circle());
    tapButton("拍照");
    settle();
    finishTransitions();
    ASSERT_TRUE(picker->isInCropStep());
    EXPECT_EQ(picker->viewControllers().size(), 2u) << "cancel here goes back to the camera";
    tapButton("选取");

    ASSERT_EQ(picked_.size(), 1u);
    EXPECT_EQ(picked_[0].sourceType, ImagePickerSourceType::Camera);
    // A camera picture belongs to no library, so its address is empty.
    EXPECT_EQ(picked_[0].assetURL, "");
    EXPECT_EQ(picked_[0].editedImage->pixelWidth(), 300);
    // A width of 300 pixels fills 375 points at 1.25, which makes the height 750. Half of the
    // extra 375 points is 187.5, or 150 pixels, so the square starts at row 150.
    EXPECT_EQ(picked_[0].cropRect, (PixelRect{0, 150, 300, 300}));
}

TEST_F(ImagePickerTest, CameraWithoutAPictureSaysSoAndStays) {
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::Camera));
    auto picker = present(ImagePickerSourceType::Camera, CropMode::none());
    tapButton("拍照");
    settle();
    finishTransitions();
    // The alert is presented over the picker, which stays on the host: pressing its button takes
    // away the alert alone.
    auto alert = std::dynamic_pointer_cast<platform::AlertController>(picker->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "无法拍照");
    alert->actionWithTitle("确定")->press();
    finishTransitions();
    EXPECT_EQ(host_->presentedViewController(), picker);
    EXPECT_TRUE(picked_.empty());
}

TEST_F(ImagePickerTest, ListSaysWhenThereIsNothingToShow) {
    struct Case {
        const char* access;
        const char* notice;
    };
    // An empty access text means that the setting is absent. That case comes second, so the value
    // left by the first must be removed and not merely skipped.
    for (const Case& c : {Case{"denied", "无法访问照片"}, Case{"", "没有照片"}}) {
        if (*c.access)
            platform::Settings::shared().set("photoLibraryAccess", c.access);
        else
            platform::Settings::shared().unset("photoLibraryAccess");
        auto picker = present(ImagePickerSourceType::PhotoLibrary, CropMode::none());
        auto l = list(picker);
        // Loading must end even when access is denied, or the list would wait for ever and show no
        // notice.
        ASSERT_TRUE(l->hasLoaded()) << c.notice;
        EXPECT_TRUE(l->assets().empty());
        std::shared_ptr<platform::Label> notice;
        // Only direct subviews that are visible labels count, so a notice that exists but is
        // hidden does not pass.
        for (auto& v : l->view()->subviews())
            if (auto label = std::dynamic_pointer_cast<platform::Label>(v); label && !label->isHidden())
                notice = label;
        ASSERT_TRUE(notice) << c.notice;
        EXPECT_EQ(notice->text(), c.notice);
        // The host is used again in the next round, so this picker has to be gone by then.
        picker->dismiss(false);
        loop().runUntilIdle();
    }
}

TEST_F(ImagePickerTest, SwitchingTheSourceStartsOver) {
    auto picker =
        platform::ViewControllerBase::create<ImagePickerController>(ImagePickerSourceType::PhotoLibrary);
    picker->setSourceType(ImagePickerSourceType::Camera);
    // The new source replaces the root screen and is not pushed on top of it; with two screens, a
    // cancel would lead back to the photo list.
    ASSERT_EQ(picker->viewControllers().size(), 1u);
    EXPECT_EQ(picker->topViewController()->className(), "CameraCaptureController");
    EXPECT_EQ(picker->sourceType(), ImagePickerSourceType::Camera);
}

}  // namespace
