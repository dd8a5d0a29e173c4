/*
 * Runs one pick from start to finish: the source screen at the bottom of the navigation stack
 * reports through didPick, which finalizes at once or pushes a crop editor whose accept handler
 * finalizes later. Cancelling, on a source screen or in the editor, ends in didCancel. Both
 * endings hand over to the owner's handler when one is set and only otherwise pop or dismiss, so a
 * handler has to close the picker itself.
 */
#include "platform/picker/image_picker_controller.h"

#include "platform/device/camera.h"
#include "platform/picker/crop_view_controller.h"
#include "platform/picker/picker_screens.h"

namespace platform {
namespace {

std::shared_ptr<ViewControllerBase> sourceScreen(ImagePickerSourceType source) {
    switch (source) {
        case ImagePickerSourceType::Camera:
            return ViewControllerBase::create<CameraCaptureController>();
        case ImagePickerSourceType::SavedPhotosAlbum:
            return ViewControllerBase::create<PhotoListController>(true);
        case ImagePickerSourceType::PhotoLibrary:
            break;
    }
    return ViewControllerBase::create<PhotoListController>(false);
}

}  // namespace

ImagePickerController::ImagePickerController(ImagePickerSourceType source)
    : NavigationController(sourceScreen(source)), source_(source) {}

bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType source) {
    return source != ImagePickerSourceType::Camera || Camera::isAvailable();
}

void ImagePickerController::setSourceType(ImagePickerSourceType source) {
    source_ = source;
    setViewControllers({sourceScreen(source)}, false);
}

bool ImagePickerController::isInCropStep() const {
    return std::dynamic_pointer_cast<CropViewController>(topViewController()) != nullptr;
}

void ImagePickerController::cancelStep() {
    // With the editor as the only screen there is nothing below to pop to, so that case dismisses.
    if (isInCropStep() && viewControllers().size() > 1) {
        popViewControllerAnimated(true);
    } else {
        dismiss(true);
    }
}

void ImagePickerController::viewWillAppear(bool animated) {
    NavigationController::viewWillAppear(animated);
    // A picker shown again starts on its source screen, not where the last pick ended.
    if (isBeingPresented() && viewControllers().size() > 1)
        setViewControllers({viewControllers().front()}, false);
}

void ImagePickerController::didPick(ImagePtr image, ImagePickerSourceType source, std::string assetURL) {
    if (!image) return;
    PickedImageInfo info;
    info.sourceType = source;
    info.originalImage = image;
    info.assetURL = std::move(assetURL);
    if (cropMode_.isNone()) {
        finalize(info);
        return;
    }
    auto editor = ViewControllerBase::create<CropViewController>(image, cropMode_);
    // The stack holds the editor and the editor holds its handlers; a strong capture here would
    // close a cycle and keep the picker alive.
    std::weak_ptr<ImagePickerController> weak = weakAs<ImagePickerController>();
    editor->setAcceptHandler([weak, info](ImagePtr cropped, const PixelRect& pixels) {
        auto self = weak.lock();
        if (!self) return;
        // The captured info is const inside the handler, so the crop goes into a copy and the
        // original picture and address travel on with it.
        PickedImageInfo edited = info;
        edited.editedImage = std::move(cropped);
        edited.cropRect = pixels;
        self->finalize(edited);
    });
    editor->setCancelHandler([weak] {
        if (auto self = weak.lock()) self->didCancel();
    });
    pushViewController(editor, true);
}

void ImagePickerController::didCancel() {
    // The handler may dismiss the picker and drop its last outside reference; this one keeps *this
    // valid until the call returns.
    auto keep = sharedAs<ImagePickerController>();
    if (cancellation_) {
        cancellation_(*this);
    } else {
        cancelStep();
    }
}

void ImagePickerController::finalize(const PickedImageInfo& info) {
    auto keep = sharedAs<ImagePickerController>();
    if (finalization_) {
        finalization_(*this, info);
    } else {
        dismiss(true);
    }
}

}  // namespace platform
