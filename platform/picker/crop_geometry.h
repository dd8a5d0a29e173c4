#pragma once
// The crop step's geometry: which shape is cut, where the crop frame stands on the editor, how the
// picture lies under it, and which of the picture's pixels the frame covers.
//
// The picture always covers the frame: it starts scaled to fill the frame and centred on it, may be
// zoomed in (up to kMaxZoom times that), and moves only as far as keeps the frame covered.

#include <memory>

#include "platform/image/image.h"
#include "platform/ui/geometry.h"

namespace platform {

struct CropMode {
    enum class Kind { None, Circle, Rectangle };
    Kind kind = Kind::None;
    Size size;  // Rectangle: the frame's width and height in points

    static CropMode none() { return {}; }
    static CropMode circle() { return {Kind::Circle, {}}; }
    static CropMode rectangle(double width, double height) { return {Kind::Rectangle, {width, height}}; }
    bool isNone() const { return kind == Kind::None; }
    bool operator==(const CropMode&) const = default;
};

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

namespace crop {

constexpr double kMaxZoom = 4;

// The frame inside `area` (the editor's free space), centred: a circle's square as wide as the
// area; a rectangle as asked, shrunk (keeping its proportions) when it does not fit. A rectangle
// whose sides are not finite positive numbers becomes the circle's square, so a bad ratio never
// fails the picker.
Rect frameFor(const CropMode& mode, const Rect& area);

// The smallest scale (image points to screen points) at which an image of `imageSize` points covers
// `frame`.
double fillScale(Size imageSize, const Rect& frame);

// The picture's rectangle at `scale` (clamped to fillScale … fillScale × kMaxZoom) keeping the point
// of the picture at the frame's centre where `current` had it (centred when `current` is empty).
Rect placeImage(Size imageSize, const Rect& frame, double scale, const Rect& current = Rect());

// `image` moved by `delta`, then kept covering `frame`.
Rect moveImage(const Rect& image, const Rect& frame, Point delta);

// The pixels of a `pixelWidth` x `pixelHeight` picture that lies at `image` and are under `frame`.
// For a circle the result is square.
PixelRect pixelsUnderFrame(const Rect& image, const Rect& frame, int pixelWidth, int pixelHeight,
                           bool square);

// The pixels of `rect` cut out of `image`, unscaled; for a circle, the pixels outside the circle
// inscribed in the square are made clear. Null when the rectangle holds no pixel of the image.
ImagePtr cut(const Image& image, const PixelRect& rect, bool circle);

}  // namespace crop
}  // namespace platform
