/*
 * Shows the picture under the crop frame and turns what the user does into calls of the crop
 * functions. frame_ and the image view's own frame hold the whole geometry; zoom and pixels are
 * worked out from them on demand. viewDidLoad builds the views and ends in layoutEditor, which
 * runs again when the view's size changes. Drags and double taps go through place(), and accept()
 * cuts the pixels and hands them over. While on screen it hides the navigation bar and switches
 * off the pop gesture, then puts both back as they were.
 */
#include "platform/picker/crop_view_controller.h"

#include "platform/ui/gesture.h"
#include "platform/ui/navigation_controller.h"

namespace platform {

CropViewController::CropViewController(ImagePtr image, CropMode mode)
    : image_(std::move(image)), mode_(mode) {}

Size CropViewController::imagePoints() const {
    return image_ ? Size(image_->width(), image_->height()) : Size(1, 1);
}

Rect CropViewController::imageFrame() const {
    return imageView_ ? imageView_->frame() : Rect();
}

double CropViewController::zoom() const {
    double fill = crop::fillScale(imagePoints(), frame_);
    // Until the picture has been placed, its view's frame says nothing about zoom; the 1 makes the
    // first layout start with the picture filling the frame.
    if (!placed_ || fill <= 0) return 1;
    return imageFrame().width() / (imagePoints().width * fill);
}

void CropViewController::setZoom(double zoom) {
    if (!imageView_) return;
    double fill = crop::fillScale(imagePoints(), frame_);
    // Passing the current rectangle keeps the point at the frame's centre in place. placeImage
    // holds the zoom between 1 and kMaxZoom.
    place(crop::placeImage(imagePoints(), frame_, fill * zoom, imageFrame()));
}

void CropViewController::moveImageBy(Point delta) {
    if (!imageView_) return;
    place(crop::moveImage(imageFrame(), frame_, delta));
}

PixelRect CropViewController::pixelsUnderFrame() const {
    if (!image_) return {};
    return crop::pixelsUnderFrame(imageFrame(), frame_, image_->pixelWidth(), image_->pixelHeight(),
                                  mode_.kind == CropMode::Kind::Circle);
}

void CropViewController::accept() {
    if (!image_ || accepted_) return;
    PixelRect pixels = pixelsUnderFrame();
    ImagePtr cropped = crop::cut(*image_, pixels, mode_.kind == CropMode::Kind::Circle);
    // An empty cut leaves accepted_ unset, so a later press can still succeed.
    if (!cropped) return;
    // Set before the handler runs, so a second call from inside it does nothing.
    accepted_ = true;
    // The handler may let go of the last other reference to this controller; keep holds it alive
    // until the call returns.
    auto keep = sharedAs<CropViewController>();
    if (accept_) accept_(cropped, pixels);
}

void CropViewController::cancel() {
    auto keep = sharedAs<CropViewController>();
    if (cancel_) cancel_();
}

// Needs imageView_, so callers that can run before the view has loaded check for it first.
void CropViewController::place(const Rect& imageRect) {
    imageView_->setFrame(imageRect);
    placed_ = true;
}

void CropViewController::viewDidLoad() {
    ViewControllerBase::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(Color::black());
    // A zoomed picture can reach past the root view's edges; clipping keeps it from being drawn
    // there.
    root->setClipsToBounds(true);

    imageView_ = View::create<ImageView>(image_);
    // Stretching does not distort here, because the rectangles from the crop functions keep the
    // picture's proportions.
    imageView_->setContentMode(ContentMode::ScaleToFill);
    root->addSubview(imageView_);

    // Four dark strips around the frame, which layoutEditor finds by index: above, below, left,
    // right.
    for (int i = 0; i < 4; ++i) {
        auto shade = View::create<View>();
        shade->setBackgroundColor(Color::black().withAlpha(0.6));
        shade->setUserInteractionEnabled(false);
        root->addSubview(shade);
        shades_.push_back(shade);
    }
    frameView_ = View::create<View>();
    frameView_->setBackgroundColor(Color::clear());
    frameView_->setBorderColor(Color::white());
    frameView_->setBorderWidth(1);
    frameView_->setUserInteractionEnabled(false);
    root->addSubview(frameView_);

    toolbar_ = View::create<View>();
    toolbar_->setBackgroundColor(Color::black().withAlpha(0.8));
    root->addSubview(toolbar_);
    // The views and recognizers belong to this controller's own view tree; a strong reference back
    // from them would keep the controller alive for good.
    auto weak = weakAs<CropViewController>();
    cancelButton_ = View::create<Button>();
    cancelButton_->setTitle("取消");
    cancelButton_->setTitleColor(Color::white());
    cancelButton_->addTarget(weak, ControlEvent::TouchUpInside, &CropViewController::cancel);
    toolbar_->addSubview(cancelButton_);
    acceptButton_ = View::create<Button>();
    acceptButton_->setTitle("选取");
    acceptButton_->setTitleColor(Color::white());
    acceptButton_->addTarget(weak, ControlEvent::TouchUpInside, &CropViewController::accept);
    toolbar_->addSubview(acceptButton_);

    auto pan = std::make_shared<PanGestureRecognizer>();
    pan->addTarget(weak, [](CropViewController& vc, GestureRecognizer& r) {
        auto& p = static_cast<PanGestureRecognizer&>(r);
        if (r.state() != GestureState::Began && r.state() != GestureState::Changed) return;
        vc.moveImageBy(p.translationInView(vc.view()));
        // Reset after each step so the next one brings just the new distance. Otherwise a drag
        // reported as 10 and then 15 points would move the picture by 25.
        p.setTranslation(Point(), vc.view().get());
    });
    root->addGestureRecognizer(pan);
    auto doubleTap = std::make_shared<TapGestureRecognizer>();
    doubleTap->setNumberOfTapsRequired(2);
    // Toggles between filling and double size. The 1.01 leaves room for rounding, as zoom() is a
    // quotient and may come out slightly above 1.
    doubleTap->addTarget(weak, [](CropViewController& vc) { vc.setZoom(vc.zoom() > 1.01 ? 1 : 2); });
    root->addGestureRecognizer(doubleTap);

    // Has to come last, because it sets the frames of all the views made above.
    layoutEditor();
}

void CropViewController::viewWillAppear(bool animated) {
    ViewControllerBase::viewWillAppear(animated);
    // Kept: a popped screen has already left its navigation controller when it hears it disappears.
    shownIn_ = navigationController();
    if (auto nav = shownIn_.lock()) {
        // The old state must be read before the next line changes it, as viewWillDisappear
        // restores from it.
        barWasHidden_ = nav->isNavigationBarHidden();
        nav->setNavigationBarHidden(true, animated);
        // Drags move the picture here; they must not pop the editor.
        popWasEnabled_ = nav->interactivePopGestureRecognizer()->isEnabled();
        nav->interactivePopGestureRecognizer()->setEnabled(false);
    }
}

void CropViewController::viewWillDisappear(bool animated) {
    ViewControllerBase::viewWillDisappear(animated);
    if (auto nav = shownIn_.lock()) {
        nav->setNavigationBarHidden(barWasHidden_, animated);
        nav->interactivePopGestureRecognizer()->setEnabled(popWasEnabled_);
    }
}

void CropViewController::viewDidLayoutSubviews() {
    ViewControllerBase::viewDidLayoutSubviews();
    // Layout passes that leave the size alone are skipped, because layoutEditor centres the
    // picture and would undo the user's drag.
    if (!(view()->bounds().size == laidOutFor_)) layoutEditor();
}

void CropViewController::layoutEditor() {
    Rect bounds = view()->bounds();
    laidOutFor_ = bounds.size;
    // Read before frame_ changes, since zoom() measures the picture against the current frame.
    double zoomBefore = zoom();
    Rect area(0, 0, bounds.width(), std::max(0.0, bounds.height() - kToolbarHeight));
    frame_ = crop::frameFor(mode_, area);
    // No current rectangle is passed, so after a size change the zoom survives but the picture is
    // centred again.
    place(crop::placeImage(imagePoints(), frame_, crop::fillScale(imagePoints(), frame_) * zoomBefore));

    frameView_->setFrame(frame_);
    frameView_->setCornerRadius(mode_.kind == CropMode::Kind::Circle ? frame_.width() / 2 : 0);
    shades_[0]->setFrame(Rect(0, 0, bounds.width(), frame_.minY()));
    shades_[1]->setFrame(Rect(0, frame_.maxY(), bounds.width(), bounds.height() - frame_.maxY()));
    // The side strips are just as high as the frame, so they do not overlap the upper and lower
    // ones and darken the corners twice.
    shades_[2]->setFrame(Rect(0, frame_.minY(), frame_.minX(), frame_.height()));
    shades_[3]->setFrame(Rect(frame_.maxX(), frame_.minY(), bounds.width() - frame_.maxX(), frame_.height()));

    toolbar_->setFrame(Rect(0, bounds.height() - kToolbarHeight, bounds.width(), kToolbarHeight));
    cancelButton_->setFrame(Rect(10, 10, 60, 40));
    acceptButton_->setFrame(Rect(bounds.width() - 70, 10, 60, 40));
}

}  // namespace platform
