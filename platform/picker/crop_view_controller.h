#pragma once
// The crop step of the image picker: the picture under a crop frame (a circle or a rectangle) that
// the user moves by dragging and zooms by a double tap, with "取消" and "选取" at the bottom.
// "选取" cuts the pixels under the frame out of the picture, unscaled.
//
// Shown by ImagePickerController; it only reports through its two handlers.

#include <functional>
#include <memory>

#include "platform/picker/crop_geometry.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/view_controller.h"

namespace platform {

class CropViewController : public ViewControllerBase {
  public:
    // Bottom bar height; the frame stands centred in the space above it.
    static constexpr double kToolbarHeight = 60;

    using AcceptHandler = std::function<void(ImagePtr cropped, const PixelRect& pixels)>;
    using CancelHandler = std::function<void()>;

    CropViewController(ImagePtr image, CropMode mode);
    std::string className() const override { return "CropViewController"; }

    const ImagePtr& image() const { return image_; }
    const CropMode& mode() const { return mode_; }
    void setAcceptHandler(AcceptHandler h) { accept_ = std::move(h); }
    void setCancelHandler(CancelHandler h) { cancel_ = std::move(h); }

    // Where the frame and the picture stand in the view (after the view loaded).
    Rect cropFrame() const { return frame_; }
    Rect imageFrame() const;
    // The zoom, 1 when the picture just fills the frame.
    double zoom() const;
    void setZoom(double zoom);
    // A drag of the picture by `delta` points.
    void moveImageBy(Point delta);
    // The pixels "选取" would cut now.
    PixelRect pixelsUnderFrame() const;

    // The buttons' actions. A crop is handed over once; later presses of "选取" do nothing.
    void accept();
    void cancel();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

  private:
    void layoutEditor();
    void place(const Rect& imageRect);
    Size imagePoints() const;

    ImagePtr image_;
    CropMode mode_;
    AcceptHandler accept_;
    CancelHandler cancel_;
    Rect frame_;
    Size laidOutFor_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<View> frameView_;
    std::vector<std::shared_ptr<View>> shades_;
    std::shared_ptr<View> toolbar_;
    std::shared_ptr<Button> cancelButton_, acceptButton_;
    std::weak_ptr<NavigationController> shownIn_;
    bool barWasHidden_ = false;
    bool popWasEnabled_ = true;
    bool accepted_ = false;
    bool placed_ = false;  // the picture has been laid under the frame once
};

}  // namespace platform
