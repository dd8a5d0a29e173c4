/*
 * Draws the lists' small glyphs pixel by pixel and caches the finished images. A shape is a
 * function that gives the coverage at a point; the canvas samples it at each pixel and blends a
 * colour over what is already there, so a glyph is built up in layers from back to front. A
 * request looks in the cache under a lock and draws only on the first use of a glyph.
 */
#include "platform/ui/list_glyphs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <vector>

namespace platform {

namespace {

// Pixels per point. The shapes use it as well, so that their soft edge is one pixel wide.
constexpr double kScale = 2;

struct Canvas {
    int width, height;
    std::vector<uint8_t> rgba;
    // The buffer size is computed from width and height, so those must stay declared before rgba.
    // A canvas of 8 by 13 points has 16 by 26 pixels and 1664 bytes, all transparent at first.
    Canvas(double w, double h)
        : width(static_cast<int>(w * kScale)),
          height(static_cast<int>(h * kScale)),
          rgba(static_cast<size_t>(width) * height * 4, 0) {}

    // Paints `cover(x, y)` (0…1, in points) over the canvas in one colour, sampled at pixel centres.
    template <class F>
    void paint(Rgba color, F cover) {
        for (int py = 0; py < height; ++py)
            for (int px = 0; px < width; ++px) {
                // Shapes return unclamped values, well above 1 inside and below 0 outside; the
                // clamp makes them a coverage.
                double c = std::clamp(cover((px + 0.5) / kScale, (py + 0.5) / kScale), 0.0, 1.0);
                if (c <= 0) continue;
                uint8_t* p = &rgba[(static_cast<size_t>(py) * width + px) * 4];
                double a = c * color.a / 255.0, below = p[3] / 255.0;
                // Source-over blending with colours that are not premultiplied: the mix weighs
                // each colour by its alpha and divides by the resulting alpha. Skipping zero
                // coverage above keeps that divisor above zero for an opaque colour.
                double out = a + below * (1 - a);
                auto mix = [&](uint8_t top, uint8_t under) {
                    return static_cast<uint8_t>(std::lround((top * a + under * below * (1 - a)) / out));
                };
                p[0] = mix(color.r, p[0]);
                p[1] = mix(color.g, p[1]);
                p[2] = mix(color.b, p[2]);
                p[3] = static_cast<uint8_t>(std::lround(out * 255));
            }
    }
    // Moves the pixels out, so the canvas must not be painted after this.
    ImagePtr image(const char* name) {
        return Image::fromPixels(width, height, std::move(rgba), kScale, name);
    }
};

double distanceToSegment(double x, double y, double x1, double y1, double x2, double y2) {
    double dx = x2 - x1, dy = y2 - y1;
    double len2 = dx * dx + dy * dy;
    // The nearest point's place along the segment, 0 at the first end and 1 at the second. The
    // clamp gives round ends; a segment of no length counts as its first point.
    double t = len2 > 0 ? std::clamp(((x - x1) * dx + (y - y1) * dy) / len2, 0.0, 1.0) : 0;
    return std::hypot(x - (x1 + t * dx), y - (y1 + t * dy));
}

// Coverage of a stroked polyline `thickness` points wide, with one pixel of soft edge.
auto stroke(std::vector<std::array<double, 2>> points, double thickness) {
    return [points, thickness](double x, double y) {
        double d = 1e9;
        for (size_t i = 1; i < points.size(); ++i)
            d = std::min(
                d, distanceToSegment(x, y, points[i - 1][0], points[i - 1][1], points[i][0], points[i][1]));
        // With a thickness of 2, a point 0.75 from the line gets 1, one at 1.0 gets 0.5 and one at
        // 1.25 gets 0.
        return (thickness / 2 - d) * kScale + 0.5;
    };
}

auto disc(double cx, double cy, double r) {
    // Uses the same soft edge as a stroke: half coverage exactly on the radius.
    return [=](double x, double y) { return (r - std::hypot(x - cx, y - cy)) * kScale + 0.5; };
}

ImagePtr make(ListGlyph glyph) {
    const Rgba grey{199, 199, 204, 255}, blue{0, 122, 255, 255}, white{255, 255, 255, 255};
    switch (glyph) {
        case ListGlyph::DisclosureIndicator: {
            Canvas c(8, 13);
            c.paint(grey, stroke({{1.5, 1.5}, {6.5, 6.5}, {1.5, 11.5}}, 2));
            return c.image("list-disclosure");
        }
        case ListGlyph::Checkmark: {
            Canvas c(14, 11);
            c.paint(blue, stroke({{1.5, 5.5}, {5, 9}, {12.5, 1.5}}, 2));
            return c.image("list-checkmark");
        }
        case ListGlyph::DeleteControl: {
            Canvas c(22, 22);
            c.paint({255, 59, 48, 255}, disc(11, 11, 10.5));
            c.paint(white, stroke({{6, 11}, {16, 11}}, 2.5));
            return c.image("list-delete-control");
        }
        case ListGlyph::InsertControl: {
            Canvas c(22, 22);
            c.paint({76, 217, 100, 255}, disc(11, 11, 10.5));
            c.paint(white, stroke({{6, 11}, {16, 11}}, 2.5));
            c.paint(white, stroke({{11, 6}, {11, 16}}, 2.5));
            return c.image("list-insert-control");
        }
        case ListGlyph::RefreshArrow: {
            Canvas c(15, 40);
            const Rgba arrow{150, 150, 150, 255};
            c.paint(arrow, stroke({{7.5, 2}, {7.5, 37}}, 2));
            c.paint(arrow, stroke({{1.5, 31}, {7.5, 37.5}, {13.5, 31}}, 2));
            return c.image("list-refresh-arrow");
        }
    }
    return nullptr;
}

}  // namespace

ImagePtr listGlyphImage(ListGlyph glyph) {
    static std::mutex mutex;
    static std::map<ListGlyph, ImagePtr> cache;
    // Held while drawing too, so two threads asking for the same glyph cannot both make it.
    std::lock_guard<std::mutex> lock(mutex);
    auto& slot = cache[glyph];
    if (!slot) slot = make(glyph);
    return slot;
}

}  // namespace platform
