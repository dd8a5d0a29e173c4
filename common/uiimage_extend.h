#pragma once
// Image categories: colour fills and tints, circle and frame cuts, screenshots of views, watermarks
// and turning a picture upright. Results are new images; the sources never change.

#include <optional>
#include <string>

#include "platform/foundation/color.h"
#include "platform/image/image.h"
#include "platform/ui/geometry.h"
#include "platform/ui/view.h"

// How an image is drawn over what is already there.
enum class ImageBlendMode {
    Normal,         // source over
    Overlay,        // the backdrop's hard light against the image, then source over
    DestinationIn,  // keeps the backdrop where the image is opaque
};

struct UIImageColor {
    // An image of `size` (points, scale 1) filled with the colour.
    static platform::ImagePtr imageFromContextWithColor_size(const platform::Color& color,
                                                             platform::Size size);
    // The same, 1 × 1 point.
    static platform::ImagePtr imageFromContextWithColor(const platform::Color& color);
    // The image's size filled with the colour, the image drawn over it with `mode` at full opacity and,
    // unless the mode is destination-in, drawn once more with destination-in (so the image's shape cuts
    // the result).
    static platform::ImagePtr imageWithTintColor_blendMode(const platform::ImagePtr& image,
                                                           const platform::Color& tint, ImageBlendMode mode);
    static platform::ImagePtr imageWithTintColor(const platform::ImagePtr& image,
                                                 const platform::Color& tint);
    static platform::ImagePtr imageWithGradientTintColor(const platform::ImagePtr& image,
                                                         const platform::Color& tint);
};

struct UIImageCut {
    // The image drawn at the origin of a square whose side is its smaller side, clipped to the circle
    // inside that square.
    static platform::ImagePtr roundImage(const platform::ImagePtr& image);
    // The square of the image's smaller side (points).
    static platform::Size sizeFromImage(const platform::ImagePtr& image);
    // The key window, or the view, drawn at the screen's scale over a transparent background.
    static platform::ImagePtr cutScreen();
    static platform::ImagePtr cutFromView(platform::View& view);
    // The part of the image inside `frame` (pixels); none when they do not overlap.
    static platform::ImagePtr cutWithFrame(const platform::ImagePtr& image, const platform::Rect& frame);
};

// Watermarks. Directions: 1 top right, 2 bottom left, 3 bottom right, 4 centre, any other top left;
// the margin's x and y keep the mark off the edges it is placed against.
struct UIImageWater {
    // The text in the system font of `fontPoint` in `fontColor`, drawn over the image.
    static platform::ImagePtr waterWithText_direction_fontColor_fontPoint_marginXY(
        const platform::ImagePtr& image, const std::string& text, int direction,
        const platform::Color& fontColor, double fontPoint, platform::Point marginXY);
    // A second image of `waterSize` drawn over the image.
    static platform::ImagePtr waterWithWaterImage_direction_waterSize_marginXY(
        const platform::ImagePtr& image, const platform::ImagePtr& waterImage, int direction,
        platform::Size waterSize, platform::Point marginXY);
    // Where the text's box lands in `rect`.
    static platform::Rect calWidth_attr_direction_rect_marginXY(const std::string& text, double fontPoint,
                                                                int direction, const platform::Rect& rect,
                                                                platform::Point marginXY);
    // Where a box of `size` lands in `rect`.
    static platform::Rect rectWithRect_size_direction_marginXY(const platform::Rect& rect,
                                                               platform::Size size, int direction,
                                                               platform::Point marginXY);
};

// How a picture's stored pixels are turned for showing (the camera's and EXIF's orientations). A
// mirrored orientation flips the stored pixels left to right first, then turns as its plain form.
enum class ImageOrientation { Up, Down, Left, Right, UpMirrored, DownMirrored, LeftMirrored, RightMirrored };

struct UIImageFixOrientation {
    // An upright copy; the image itself when its orientation is already up. The platform's decoders
    // give pixels as stored, so the orientation comes with the image from whoever read it.
    static platform::ImagePtr fixOrientation(const platform::ImagePtr& image, ImageOrientation orientation);
};
