#pragma once
// The image picker: a navigation controller presented modally that lets the user take one picture
// from the photo library (all its photos), the saved-photos album, or the camera, optionally through
// a crop step (a circle, or a rectangle of a given size).
//
//   auto picker = ViewControllerBase::create<ImagePickerController>(ImagePickerSourceType::PhotoLibrary);
//   picker->setCropMode(CropMode::circle());
//   picker->setFinalizationHandler([weak](ImagePickerController& p, const PickedImageInfo& info) {
//       if (auto self = weak.lock()) self->savaImage(info.image());
//       p.dismiss(true);
//   });
//   picker->setCancellationHandler([](ImagePickerController& p) { p.cancelStep(); });
//   screen->present(picker, true);
//
// Screens: the source screen first (the photo list, or the camera with "拍照"); a picked picture
// goes to the crop editor when a crop step is set ("取消" / "选取"), else straight to finalization.
// Every "取消" calls the cancellation handler. Without handlers, finalization dismisses the picker
// and cancellation does cancelStep(): inside the crop step back to the list, else dismissal.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/image/image.h"
#include "platform/picker/crop_geometry.h"
#include "platform/ui/navigation_controller.h"

namespace platform {

enum class ImagePickerSourceType { PhotoLibrary, Camera, SavedPhotosAlbum };

struct PickedImageInfo {
    ImagePickerSourceType sourceType = ImagePickerSourceType::PhotoLibrary;
    ImagePtr originalImage;             // the library's full-screen image, or the camera's picture
    ImagePtr editedImage;               // the crop; null without a crop step
    std::optional<PixelRect> cropRect;  // the crop's pixels in the original image
    std::string assetURL;               // the library photo's address; "" for the camera
    // The picture to use: the crop when there is one, else the original.
    ImagePtr image() const { return editedImage ? editedImage : originalImage; }
};

class ImagePickerController : public NavigationController {
  public:
    using FinalizationHandler =
        std::function<void(ImagePickerController& picker, const PickedImageInfo& info)>;
    using CancellationHandler = std::function<void(ImagePickerController& picker)>;

    explicit ImagePickerController(ImagePickerSourceType source = ImagePickerSourceType::PhotoLibrary);
    std::string className() const override { return "ImagePickerController"; }

    // The camera when the settings name its picture file; the library sources always.
    static bool isSourceTypeAvailable(ImagePickerSourceType source);

    ImagePickerSourceType sourceType() const { return source_; }
    // Starts over on the new source's screen.
    void setSourceType(ImagePickerSourceType source);
    const CropMode& cropMode() const { return cropMode_; }
    // Takes effect for the next picture picked.
    void setCropMode(CropMode mode) { cropMode_ = mode; }

    void setFinalizationHandler(FinalizationHandler h) { finalization_ = std::move(h); }
    void setCancellationHandler(CancellationHandler h) { cancellation_ = std::move(h); }

    // Whether the crop editor is the screen shown.
    bool isInCropStep() const;
    // What "取消" does without a cancellation handler: from the crop editor back to the screen below
    // it (the list); anywhere else the picker is dismissed.
    void cancelStep();

    // --- used by the picker's own screens ---
    // A picture was picked (taken): to the crop editor, or finalized.
    void didPick(ImagePtr image, ImagePickerSourceType source, std::string assetURL);
    // "取消" on any of the picker's screens.
    void didCancel();

    void viewWillAppear(bool animated) override;

  private:
    void finalize(const PickedImageInfo& info);

    ImagePickerSourceType source_;
    CropMode cropMode_;
    FinalizationHandler finalization_;
    CancellationHandler cancellation_;
};

}  // namespace platform
