/*
 * Shows a picture set directly, by name or by address, and works out where it lands in the bounds.
 * Every setter first goes through cancelLoad, which drops the running load, the partial picture
 * state and the fade, so a late result cannot overwrite a newer picture. A load by address moves
 * from placeholder through optional partial pictures to the whole one, and its callbacks hold the
 * view weakly. Opacity is computed from the clock when asked for, not stepped by a timer.
 */
#include "platform/ui/image_view.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/run_loop.h"
#include "platform/ui/screen.h"

namespace platform {

ImageView::ImageView() {
    setUserInteractionEnabled(false);
}

ImageView::ImageView(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
}

ImageView::ImageView(ImagePtr image) : ImageView() {
    // The size is read before the pointer is moved into image_.
    if (image) setFrame(Rect(0, 0, image->width(), image->height()));
    image_ = std::move(image);
}

ImageView::~ImageView() {
    cancelLoad();
}

void ImageView::cancelLoad() {
    // The loader knows a load by this view's address, so it has to be cancelled before the view
    // goes away.
    if (loading_) ImageLoader::shared().cancel(this);
    loading_ = false;
    showsPartial_ = false;
    endFade();
}

void ImageView::endFade() {
    fading_ = false;
    fadeFrom_.reset();
}

double ImageView::imageOpacity() const {
    if (!fading_) return 1;
    // Done within a microsecond of its end, so that clock steps adding up to the duration end it.
    const double elapsed = RunLoop::main().uptime() - fadeStart_;
    if (elapsed >= kFadeDuration - 1e-6) return 1;
    // After 0.05 of the 0.2 seconds the opacity is 0.25.
    return std::clamp(elapsed / kFadeDuration, 0.0, 1.0);
}

ImagePtr ImageView::fadingFromImage() const {
    // Once the opacity reaches 1 the old picture is no longer reported, though fadeFrom_ holds it
    // until endFade.
    return imageOpacity() < 1 ? fadeFrom_ : nullptr;
}

std::string ImageView::describe() const {
    std::string name = imageName();
    return name.empty() ? std::string() : "[" + name + "]";
}

void ImageView::setImage(ImagePtr image) {
    cancelLoad();
    image_ = std::move(image);
    name_.clear();
    url_.clear();
}

void ImageView::setImageNamed(const std::string& name) {
    cancelLoad();
    image_ = name.empty() ? nullptr : Image::named(name);
    name_ = name;
    url_.clear();
}

ImagePtr ImageView::displayedImage() const {
    return highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
}

std::string ImageView::imageName() const {
    // A name set for an image that was not found is not reported.
    if (!image_) return {};
    if (!name_.empty()) return name_;
    return image_->name();
}

void ImageView::setImageWithURL(const std::string& url, const std::string& placeholderName,
                                ImageLoadOptions options, LoadCompletion completion, LoadProgress progress) {
    cancelLoad();
    image_ = placeholderName.empty() ? nullptr : Image::named(placeholderName);
    name_ = placeholderName;
    url_ = url;
    if (url.empty()) {
        // The completion runs before this call returns, and no load is started.
        if (completion) completion(nullptr, Error(ImageLoaderErrorCode::EmptyURL, "empty address"));
        return;
    }
    // Set before load() is called, so that a completion running inside that call can clear it for
    // good.
    loading_ = true;
    std::weak_ptr<Responder> weak = weak_from_this();
    const bool fadeIn = options.fadeIn;
    ImageLoadProgress told;
    if (progress)
        told = [weak, progress](int64_t received, int64_t expected, const std::string&) {
            if (weak.lock()) progress(received, expected);
        };
    // A progressive load shows the blurred part received so far in place of the placeholder; the
    // whole picture then replaces it (fading in over it with fadeIn).
    ImageLoadPartial partial;
    if (options.progressive)
        partial = [weak](ImagePtr image, const std::string& loadingURL) {
            auto self = std::static_pointer_cast<ImageView>(weak.lock());
            if (!self || !image) return;
            self->image_ = std::move(image);
            // Marks the blurred part, so that dumps tell it from the finished picture.
            self->name_ = loadingURL + " (partial)";
            self->showsPartial_ = true;
        };
    ImageLoader::shared().load(
        this, url, options,
        [weak, completion, fadeIn, placeholder = image_, placeholderName](
            ImagePtr image, const std::optional<Error>& error, ImageCacheType from,
            const std::string& loadedURL) {
            auto self = std::static_pointer_cast<ImageView>(weak.lock());
            // Once the view is gone, the caller's completion is not called either.
            if (!self) return;
            self->loading_ = false;
            // A part of a picture that never arrived whole gives way to the placeholder again.
            if (!image && self->showsPartial_) {
                self->image_ = placeholder;
                self->name_ = placeholderName;
            }
            self->showsPartial_ = false;
            if (image) {
                // A picture from memory shows at once; one from the disk or the network fades in.
                if (fadeIn && from != ImageCacheType::Memory) {
                    self->fading_ = true;
                    // Taken before image_ is overwritten below; this is the placeholder or the
                    // last partial picture.
                    self->fadeFrom_ = self->image_;
                    self->fadeStart_ = RunLoop::main().uptime();
                }
                self->image_ = image;
                self->name_ = loadedURL;
            }
            // Called last, when the view's own state is settled, so the caller may set another
            // picture or start a new load from it. On failure it gets a null image and the error.
            if (completion) completion(image, error);
        },
        std::move(told), std::move(partial), [weak] { return shownPixels(weak); });
}

// Drawn scaled into the bounds, the picture needs no more pixels than the bounds have on the screen;
// under the other content modes it is drawn at its own size, so it is decoded whole.
ShownPixels ImageView::shownPixels(const std::weak_ptr<Responder>& weak) {
    auto self = std::static_pointer_cast<ImageView>(weak.lock());
    if (!self) return {};
    const ContentMode mode = self->contentMode();
    if (mode != ContentMode::ScaleToFill && mode != ContentMode::ScaleAspectFit &&
        mode != ContentMode::ScaleAspectFill)
        return {};
    const Rect bounds = self->bounds();
    const auto pixels = [](double points) {
        // Rounded up so the picture is never short of a pixel: 33.3 points at scale 2 give 67.
        // Zero, negative and huge values become 0, which also keeps the conversion to int in
        // range.
        const double value = std::ceil(points * Screen::scale());
        return value > 0 && value < 1e6 ? int(value) : 0;
    };
    return {pixels(bounds.width()), pixels(bounds.height())};
}

Size ImageView::sizeThatFits(Size) const {
    auto img = displayedImage();
    return img ? Size(img->width(), img->height()) : Size();
}

Rect placeContent(Size s, const Rect& b, ContentMode mode) {
    // An empty size would divide by zero below.
    if (s.width <= 0 || s.height <= 0) return b;
    switch (mode) {
        case ContentMode::ScaleToFill:
            return b;
        case ContentMode::ScaleAspectFit:
        case ContentMode::ScaleAspectFill: {
            double fx = b.width() / s.width, fy = b.height() / s.height;
            // A 200 by 100 image in 100 by 100 bounds has factors 0.5 and 1. Fit takes 0.5 and
            // gives 100 by 50 at y 25; fill takes 1 and gives 200 by 100 at x -50, overhanging
            // both sides.
            double f = mode == ContentMode::ScaleAspectFit ? std::min(fx, fy) : std::max(fx, fy);
            Size d(s.width * f, s.height * f);
            return {b.midX() - d.width / 2, b.midY() - d.height / 2, d.width, d.height};
        }
        // From here on the image keeps its own size and is only aligned; one larger than the
        // bounds extends past them.
        case ContentMode::Center:
            return {b.midX() - s.width / 2, b.midY() - s.height / 2, s.width, s.height};
        case ContentMode::Top:
            return {b.midX() - s.width / 2, b.minY(), s.width, s.height};
        case ContentMode::Bottom:
            return {b.midX() - s.width / 2, b.maxY() - s.height, s.width, s.height};
        case ContentMode::Left:
            return {b.minX(), b.midY() - s.height / 2, s.width, s.height};
        case ContentMode::Right:
            // An image 40 wide in bounds from 0 to 100 starts at x 60.
            return {b.maxX() - s.width, b.midY() - s.height / 2, s.width, s.height};
    }
    return b;
}

Rect ImageView::imageRect() const {
    // Uses the image actually shown, so a highlighted image of another size gets its own
    // placement.
    auto img = displayedImage();
    return img ? placeContent(Size(img->width(), img->height()), bounds(), contentMode()) : Rect();
}

}  // namespace platform
