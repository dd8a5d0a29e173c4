#pragma once
// An image view: shows an image placed by its content mode (scale-to-fill by default).
//
//   avatar->setImageWithURL(url + "@1e_1c_100w_100h", "loading.png");
//
// setImageWithURL shows the placeholder at once and the loaded image when it arrives (on the main
// loop); a later call or a new image replaces an earlier load, whose result is then dropped. With
// the option fadeIn, a picture that was not in memory fades in over what showed before in
// kFadeDuration seconds on the run loop's clock. With the option progressive, a download shows the
// part received so far, blurred, in place of the placeholder until the whole picture arrives.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/image/image.h"
#include "platform/image/image_loader.h"
#include "platform/ui/view.h"

namespace platform {

class ImageView : public View {
  public:
    using LoadCompletion = std::function<void(ImagePtr image, const std::optional<Error>& error)>;
    // Bytes received so far and the announced length (-1 when unknown), as a download runs.
    using LoadProgress = std::function<void(int64_t received, int64_t expected)>;
    static constexpr double kFadeDuration = 0.2;

    ImageView();
    explicit ImageView(const Rect& frame);
    explicit ImageView(ImagePtr image);
    ~ImageView() override;
    std::string className() const override { return "ImageView"; }
    // The image's name (or address) in brackets.
    std::string describe() const override;

    const ImagePtr& image() const { return image_; }
    // Cancels a load in progress.
    void setImage(ImagePtr image);
    // A named app image (Image::named); the name shows in dumps.
    void setImageNamed(const std::string& name);
    // The image shown: the highlighted image while highlighted (when there is one).
    ImagePtr displayedImage() const;
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h) { highlighted_ = h; }
    // The name dumps show: the named image's name, the address of a loaded one, else the image's own.
    std::string imageName() const;

    // Shows `placeholderName` (none when empty) and loads `url` through the shared loader. An empty
    // address leaves the placeholder.
    void setImageWithURL(const std::string& url, const std::string& placeholderName = {},
                         ImageLoadOptions options = {}, LoadCompletion completion = {},
                         LoadProgress progress = {});
    // The address of the last load asked for ("" when none).
    const std::string& imageURL() const { return url_; }

    // Whether a progressive load shows the part of its picture received so far.
    bool showsPartialImage() const { return showsPartial_; }

    // How far a fade-in is: 0 as the picture arrives, 1 once it has faded in (and without a fade).
    double imageOpacity() const;
    // While a fade-in runs, what showed before the picture (the placeholder), else null.
    ImagePtr fadingFromImage() const;

    // The image's size in points (zero without an image).
    Size sizeThatFits(Size size) const override;
    // Where the image is drawn in the bounds under the content mode.
    Rect imageRect() const;

  private:
    // The size the view shows a loaded picture at, in pixels (ImageShownSize).
    static ShownPixels shownPixels(const std::weak_ptr<Responder>& weak);
    void cancelLoad();
    void endFade();
    ImagePtr image_;
    // A fade-in: from what showed before, since fadeStart_ on the run loop's elapsed time.
    bool fading_ = false;
    ImagePtr fadeFrom_;
    double fadeStart_ = 0;
    ImagePtr highlightedImage_;
    std::string name_;
    std::string url_;
    bool highlighted_ = false;
    bool loading_ = false;
    bool showsPartial_ = false;
};

// Where an image of `imageSize` lands in `bounds` under `mode`.
Rect placeContent(Size imageSize, const Rect& bounds, ContentMode mode);

}  // namespace platform
