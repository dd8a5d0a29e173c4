/*
 * Pure functions for the steps of a crop, with no state between calls. frameFor fixes the frame;
 * placeImage and moveImage then give the picture's rectangle, and both end in keepCovering, which
 * holds it over the frame. pixelsUnderFrame turns the two rectangles from screen points into
 * pixels, and cut copies those pixels into a new image.
 */
#include "platform/picker/crop_geometry.h"

#include <algorithm>
#include <cmath>

namespace platform::crop {

Rect frameFor(const CropMode& mode, const Rect& area) {
    Size size(area.width(), area.width());
    if (mode.kind == CropMode::Kind::Rectangle && std::isfinite(mode.size.width) &&
        std::isfinite(mode.size.height) && mode.size.width > 0 && mode.size.height > 0)
        size = mode.size;
    // The 1.0 keeps a small rectangle from being enlarged. In an area of 320 x 420, a 640 x 320
    // rectangle gets min(1, 0.5, 1.3125) = 0.5 and becomes 160 high, starting at y = 130.
    double shrink = std::min({1.0, area.width() / size.width, area.height() / size.height});
    size = Size(size.width * shrink, size.height * shrink);
    return Rect(area.midX() - size.width / 2, area.midY() - size.height / 2, size.width, size.height);
}

double fillScale(Size imageSize, const Rect& frame) {
    if (imageSize.width <= 0 || imageSize.height <= 0) return 1;
    // The larger ratio covers both sides. A 400 x 200 image under a 320 x 320 frame needs max(0.8,
    // 1.6) = 1.6 and is shown at 640 x 320.
    return std::max(frame.width() / imageSize.width, frame.height() / imageSize.height);
}

namespace {
// One axis: the picture's start between (frame end − length) and frame start; a picture shorter than
// the frame (rounding) is centred on it.
double coverAxis(double start, double length, double frameStart, double frameLength) {
    double lo = frameStart + frameLength - length;
    double hi = frameStart;
    // Has to come before std::clamp, which is undefined when lo is above hi. For a frame from 0 to
    // 320 and a length of 640, the start may lie between -320 and 0.
    if (lo > hi) return frameStart + (frameLength - length) / 2;
    return std::clamp(start, lo, hi);
}

Rect keepCovering(Rect image, const Rect& frame) {
    image.origin.x = coverAxis(image.minX(), image.width(), frame.minX(), frame.width());
    image.origin.y = coverAxis(image.minY(), image.height(), frame.minY(), frame.height());
    return image;
}
}  // namespace

Rect placeImage(Size imageSize, const Rect& frame, double scale, const Rect& current) {
    double fill = fillScale(imageSize, frame);
    scale = std::clamp(scale, fill, fill * kMaxZoom);
    Size size(imageSize.width * scale, imageSize.height * scale);
    // The fraction of the picture at the frame's centre stays there.
    double fx = 0.5, fy = 0.5;
    if (!current.isEmpty()) {
        // With the frame's centre at 160 and a picture 640 wide starting at 0, fx is 0.25; at a
        // width of 1280 the picture then starts at 160 - 320 = -160.
        fx = (frame.midX() - current.minX()) / current.width();
        fy = (frame.midY() - current.minY()) / current.height();
    }
    Rect placed(frame.midX() - fx * size.width, frame.midY() - fy * size.height, size.width, size.height);
    // Zooming out around a point near the picture's edge could uncover part of the frame, so the
    // result is pulled back over it.
    return keepCovering(placed, frame);
}

Rect moveImage(const Rect& image, const Rect& frame, Point delta) {
    return keepCovering(image.offsetBy(delta.x, delta.y), frame);
}

PixelRect pixelsUnderFrame(const Rect& image, const Rect& frame, int pixelWidth, int pixelHeight,
                           bool square) {
    if (image.isEmpty() || pixelWidth <= 0 || pixelHeight <= 0) return {};
    double sx = pixelWidth / image.width();
    double sy = pixelHeight / image.height();
    // Edges are rounded, not sizes, and then held inside the picture, since rounding or a frame
    // reaching past the picture could give an index outside it.
    auto clampTo = [](double v, int hi) { return std::clamp(static_cast<int>(std::lround(v)), 0, hi); };
    int x0 = clampTo((frame.minX() - image.minX()) * sx, pixelWidth);
    int y0 = clampTo((frame.minY() - image.minY()) * sy, pixelHeight);
    int x1 = clampTo((frame.maxX() - image.minX()) * sx, pixelWidth);
    int y1 = clampTo((frame.maxY() - image.minY()) * sy, pixelHeight);
    PixelRect r{x0, y0, x1 - x0, y1 - y0};
    if (square) {
        // Rounding each edge by itself can leave the sides a pixel apart. The shorter one wins and
        // the surplus is split: 301 x 300 becomes 300 x 300.
        int side = std::min(r.width, r.height);
        r.x += (r.width - side) / 2;
        r.y += (r.height - side) / 2;
        r.width = r.height = side;
    }
    return r;
}

ImagePtr cut(const Image& image, const PixelRect& rect, bool circle) {
    // Clips the rectangle to the image first, so the row copies below stay inside the source
    // pixels.
    int x0 = std::max(rect.x, 0), y0 = std::max(rect.y, 0);
    int x1 = std::min(rect.x + rect.width, image.pixelWidth());
    int y1 = std::min(rect.y + rect.height, image.pixelHeight());
    if (x1 <= x0 || y1 <= y0) return nullptr;
    int w = x1 - x0, h = y1 - y0;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    const auto& src = image.rgba();
    for (int y = 0; y < h; ++y) {
        const uint8_t* from = &src[(static_cast<size_t>(y0 + y) * image.pixelWidth() + x0) * 4];
        std::copy(from, from + static_cast<size_t>(w) * 4, &pixels[static_cast<size_t>(y) * w * 4]);
    }
    if (circle) {
        // Coverage of each pixel by the inscribed circle, with a one-pixel soft edge.
        double cx = w / 2.0, cy = h / 2.0, radius = std::min(w, h) / 2.0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Distance is taken from the pixel's centre, hence the 0.5. In a 4 x 4 cut the
                // corner pixel lies 2.12 from the middle with radius 2, so its coverage is 0.38
                // and an alpha of 255 becomes 97. Colour bytes are left alone.
                double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                double coverage = std::clamp(radius - d + 0.5, 0.0, 1.0);
                uint8_t& a = pixels[(static_cast<size_t>(y) * w + x) * 4 + 3];
                a = static_cast<uint8_t>(std::lround(a * coverage));
            }
        }
    }
    return Image::fromPixels(w, h, std::move(pixels), image.scale(), image.name());
}

}  // namespace platform::crop
