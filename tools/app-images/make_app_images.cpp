// Draws the app's small named images (tab icons, toast icons, the back arrow, the placeholder...)
// and writes them as @2x PNGs into a folder. Run once by hand when an icon changes; the PNGs are
// committed under resources/images/. From the repository top:
//
//   g++ -std=c++20 -O2 -I. -o /tmp/make_app_images tools/app-images/make_app_images.cpp
//       platform/image/image.cpp platform/image/image_png.cpp platform/image/image_jpeg.cpp
//       platform/image/image_resample.cpp -lpng -ljpeg
//   /tmp/make_app_images resources/images
//
// Shapes are drawn with 4 x 4 supersampling, so edges are smooth at the size they are used.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/image/image.h"

namespace {

using platform::Rgba;

constexpr double kScale = 2.0;  // pixels per point: the files are @2x

constexpr Rgba kGreen{0x46, 0xbc, 0x62, 255};
constexpr Rgba kTabGrey{0x7a, 0x7e, 0x81, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kLightGrey{0xe5, 0xe5, 0xe5, 255};
constexpr Rgba kMidGrey{0xb8, 0xb8, 0xb8, 255};
constexpr Rgba kArrowGrey{0x99, 0x99, 0x99, 255};

// A shape tells whether a point (in points) is inside it.
using Shape = std::function<bool(double x, double y)>;

Shape circle(double cx, double cy, double r) {
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

Shape ring(double cx, double cy, double r, double width) {
    return [=](double x, double y) {
        const double d = std::hypot(x - cx, y - cy);
        return d <= r + width / 2 && d >= r - width / 2;
    };
}

// A line of the given width with round ends.
Shape line(double x0, double y0, double x1, double y1, double width) {
    return [=](double x, double y) {
        const double dx = x1 - x0, dy = y1 - y0;
        const double len2 = dx * dx + dy * dy;
        double t = len2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= width / 2;
    };
}

Shape roundRect(double x0, double y0, double x1, double y1, double radius) {
    return [=](double x, double y) {
        if (x < x0 || x > x1 || y < y0 || y > y1) return false;
        const double cx = std::clamp(x, x0 + radius, x1 - radius);
        const double cy = std::clamp(y, y0 + radius, y1 - radius);
        return std::hypot(x - cx, y - cy) <= radius;
    };
}

// The outline of a rounded rectangle, `width` wide.
Shape roundRectOutline(double x0, double y0, double x1, double y1, double radius, double width) {
    Shape outer =
        roundRect(x0 - width / 2, y0 - width / 2, x1 + width / 2, y1 + width / 2, radius + width / 2);
    Shape inner = roundRect(x0 + width / 2, y0 + width / 2, x1 - width / 2, y1 - width / 2,
                            std::max(0.0, radius - width / 2));
    return [=](double x, double y) { return outer(x, y) && !inner(x, y); };
}

class Canvas {
  public:
    Canvas(double widthPt, double heightPt)
        : w_(int(std::lround(widthPt * kScale))),
          h_(int(std::lround(heightPt * kScale))),
          px_(size_t(w_) * h_ * 4) {}

    void fill(Rgba c) {
        for (size_t i = 0; i < px_.size(); i += 4) {
            px_[i] = c.r, px_[i + 1] = c.g, px_[i + 2] = c.b, px_[i + 3] = c.a;
        }
    }

    // Paints `c` over the shape, the edge pixels by their coverage.
    void draw(const Shape& shape, Rgba c) {
        constexpr int kSub = 4;
        for (int py = 0; py < h_; ++py) {
            for (int px = 0; px < w_; ++px) {
                int hits = 0;
                for (int sy = 0; sy < kSub; ++sy)
                    for (int sx = 0; sx < kSub; ++sx)
                        if (shape((px + (sx + 0.5) / kSub) / kScale, (py + (sy + 0.5) / kSub) / kScale))
                            ++hits;
                if (hits) blend(px, py, c, double(hits) / (kSub * kSub));
            }
        }
    }

    bool save(const std::filesystem::path& file) const {
        auto image = platform::Image::fromPixels(w_, h_, px_, kScale);
        const std::string png = image ? image->encodePNG() : std::string();
        if (png.empty()) return false;
        std::ofstream out(file, std::ios::binary);
        out << png;
        return bool(out);
    }

    // The same as a JPEG (no transparency: fill the canvas first).
    bool saveJPEG(const std::filesystem::path& file) const {
        auto image = platform::Image::fromPixels(w_, h_, px_, kScale);
        const std::string jpeg = image ? image->encodeJPEG(0.9) : std::string();
        if (jpeg.empty()) return false;
        std::ofstream out(file, std::ios::binary);
        out << jpeg;
        return bool(out);
    }

  private:
    // Source-over with straight alpha.
    void blend(int x, int y, Rgba c, double coverage) {
        uint8_t* p = &px_[(size_t(y) * w_ + x) * 4];
        const double sa = c.a / 255.0 * coverage, da = p[3] / 255.0;
        const double oa = sa + da * (1 - sa);
        if (oa <= 0) return;
        auto mix = [&](uint8_t s, uint8_t d) {
            return uint8_t(std::lround((s * sa + d * da * (1 - sa)) / oa));
        };
        p[0] = mix(c.r, p[0]);
        p[1] = mix(c.g, p[1]);
        p[2] = mix(c.b, p[2]);
        p[3] = uint8_t(std::lround(oa * 255));
    }

    int w_, h_;
    std::vector<uint8_t> px_;
};

// --- the icons, in points ---

constexpr double kTab = 25;      // tab icons are 25 x 25 points
constexpr double kStroke = 1.8;  // their line width

void house(Canvas& c, Rgba ink) {
    c.draw(line(3, 12, 12.5, 3.5, kStroke), ink);
    c.draw(line(12.5, 3.5, 22, 12, kStroke), ink);
    c.draw(line(6, 10.5, 6, 21.5, kStroke), ink);
    c.draw(line(19, 10.5, 19, 21.5, kStroke), ink);
    c.draw(line(6, 21.5, 19, 21.5, kStroke), ink);
    c.draw(line(10.5, 21.5, 10.5, 15.5, kStroke), ink);
    c.draw(line(10.5, 15.5, 14.5, 15.5, kStroke), ink);
    c.draw(line(14.5, 15.5, 14.5, 21.5, kStroke), ink);
}

void speechBubble(Canvas& c, Rgba ink) {
    c.draw(roundRectOutline(3, 4, 22, 17.5, 4, kStroke), ink);
    c.draw(line(8, 17.5, 6.5, 22, kStroke), ink);
    c.draw(line(6.5, 22, 12.5, 17.5, kStroke), ink);
    for (double x : {8.5, 12.5, 16.5}) c.draw(circle(x, 10.75, 1.3), ink);
}

void envelope(Canvas& c, Rgba ink) {
    c.draw(roundRectOutline(3, 6, 22, 19.5, 2, kStroke), ink);
    c.draw(line(3.5, 7, 12.5, 13.5, kStroke), ink);
    c.draw(line(12.5, 13.5, 21.5, 7, kStroke), ink);
}

void people(Canvas& c, Rgba ink) {
    c.draw(ring(9.5, 8.5, 3.5, kStroke), ink);
    c.draw(ring(17, 10, 2.8, kStroke), ink);
    c.draw(line(3.5, 20.5, 5.5, 15, kStroke), ink);
    c.draw(line(5.5, 15, 13.5, 15, kStroke), ink);
    c.draw(line(13.5, 15, 15.5, 20.5, kStroke), ink);
    c.draw(line(16, 15.5, 19.5, 15.5, kStroke), ink);
    c.draw(line(19.5, 15.5, 21.5, 20, kStroke), ink);
}

Canvas tabIcon(void (*shape)(Canvas&, Rgba), Rgba ink) {
    Canvas c(kTab, kTab);
    shape(c, ink);
    return c;
}

Canvas checkmark(Rgba ink) {
    Canvas c(37, 37);
    c.draw(ring(18.5, 18.5, 16, 2.5), ink);
    c.draw(line(10.5, 19, 16, 24.5, 3), ink);
    c.draw(line(16, 24.5, 27, 13, 3), ink);
    return c;
}

Canvas cross(Rgba ink) {
    Canvas c(37, 37);
    c.draw(ring(18.5, 18.5, 16, 2.5), ink);
    c.draw(line(12.5, 12.5, 24.5, 24.5, 3), ink);
    c.draw(line(24.5, 12.5, 12.5, 24.5, 3), ink);
    return c;
}

// The grey stand-in shown while a picture loads: a framed landscape.
Canvas loading() {
    Canvas c(50, 50);
    c.fill(kLightGrey);
    c.draw(roundRectOutline(12, 14, 38, 36, 2, 2), kMidGrey);
    c.draw(circle(31, 20.5, 2.8), kMidGrey);
    c.draw(line(14, 33, 22, 24, 2.2), kMidGrey);
    c.draw(line(22, 24, 28, 30, 2.2), kMidGrey);
    c.draw(line(26, 28, 30, 25, 2.2), kMidGrey);
    c.draw(line(30, 25, 36, 32, 2.2), kMidGrey);
    return c;
}

// The question picture of a notice without one: a green sheet with a folded corner and text lines.
Canvas note() {
    Canvas c(120, 120);
    c.fill(kLightGrey);
    c.draw(roundRect(30, 22, 90, 98, 6), kGreen);
    c.draw(roundRect(76, 22, 90, 36, 2), kLightGrey);
    c.draw(line(40, 46, 80, 46, 4), kWhite);
    c.draw(line(40, 60, 80, 60, 4), kWhite);
    c.draw(line(40, 74, 66, 74, 4), kWhite);
    return c;
}

Canvas chevron(double w, double h, bool pointsLeft, Rgba ink, double width) {
    Canvas c(w, h);
    const double in = width / 2 + 0.5;
    const double tipX = pointsLeft ? in : w - in, backX = pointsLeft ? w - in : in;
    c.draw(line(backX, in, tipX, h / 2, width), ink);
    c.draw(line(tipX, h / 2, backX, h - in, width), ink);
    return c;
}

// --- the registration check and the pesticide encyclopedia ---

// A filled triangle.
Shape triangle(double ax, double ay, double bx, double by, double cx, double cy) {
    return [=](double x, double y) {
        auto side = [&](double x0, double y0, double x1, double y1) {
            return (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0);
        };
        const double d1 = side(ax, ay, bx, by), d2 = side(bx, by, cx, cy), d3 = side(cx, cy, ax, ay);
        const bool negative = d1 < 0 || d2 < 0 || d3<0, positive = d1> 0 || d2 > 0 || d3 > 0;
        return !(negative && positive);
    };
}

// The registration check's header: a sky over rows of green fields, a low sun and a far line of
// trees; drawn for the 375-point screen, where the header is 375 x 202 points.
Canvas queryBackground() {
    constexpr double w = 375, h = 202;
    Canvas c(w, h);
    c.fill(Rgba{0x7c, 0xc7, 0x8e, 255});
    // Sky, lighter towards the horizon, in bands.
    for (int band = 0; band < 12; ++band) {
        const double t = band / 11.0;
        const Rgba sky{uint8_t(0x4f + t * 0x60), uint8_t(0xb0 + t * 0x38), uint8_t(0x8a + t * 0x40), 255};
        c.draw([=](double, double y) { return y >= band * 7.5 && y < band * 7.5 + 7.6; }, sky);
    }
    c.draw(circle(300, 62, 20), Rgba{0xff, 0xf4, 0xc8, 230});
    // Far trees along the horizon.
    for (double x = -6; x < w + 12; x += 17)
        c.draw(circle(x, 90 + std::fmod(x * 7, 5), 10), Rgba{0x2f, 0x8a, 0x4c, 255});
    // Fields: alternating strips that widen towards the viewer.
    const Rgba fields[] = {
        {0x46, 0xbc, 0x62, 255}, {0x8d, 0xce, 0x5a, 255}, {0x3a, 0xa3, 0x55, 255}, {0xb5, 0xd9, 0x6a, 255}};
    double top = 92;
    for (int strip = 0; strip < 6; ++strip) {
        const double height = 8 + strip * 6;
        c.draw([=](double, double y) { return y >= top && y < top + height + 0.5; }, fields[strip % 4]);
        // Crop rows on each strip.
        for (double x = -w; x < 2 * w; x += 14 + strip * 4)
            c.draw(line(w / 2 + (x - w / 2) * 0.35, top, x, top + height, 0.9), Rgba{0x2b, 0x7d, 0x40, 120});
        top += height;
    }
    return c;
}

// The pointer under the chosen kind: a white triangle pointing up, 20 x 12 points.
Canvas spaceImageToUp() {
    Canvas c(20, 12);
    c.draw(triangle(10, 0.5, 0, 12, 20, 12), kWhite);
    return c;
}

// The mark in front of the data source's footnote: a small green hexagon, 10 x 10 points.
Canvas sixIcon() {
    Canvas c(10, 10);
    c.draw(
        [](double x, double y) {
            const double dx = std::abs(x - 5), dy = std::abs(y - 5);
            return dy <= 4.3 && dx <= 4.9 - dy * 0.577;
        },
        kGreen);
    c.draw(circle(5, 5, 1.6), kWhite);
    return c;
}

// The pointer under the chosen circle class: a green triangle pointing down, 20 x 8 points.
Canvas spaceImageToDown() {
    Canvas c(20, 8);
    c.draw(triangle(1, 0, 19, 0, 10, 7.5), kGreen);
    return c;
}

// The crop picker's follow mark on the green button: a white plus, 12 x 12 points.
Canvas followPlus() {
    Canvas c(12, 12);
    c.draw(line(6, 1.5, 6, 10.5, 2), kWhite);
    c.draw(line(1.5, 6, 10.5, 6, 2), kWhite);
    return c;
}

// The crop picker's followed mark on the grey button: a white tick on #d0d1d3, 12 x 12 points.
Canvas followedTick() {
    Canvas c(12, 12);
    c.fill(Rgba{0xd0, 0xd1, 0xd3, 255});
    c.draw(line(2, 6.5, 5, 9.5, 1.8), kWhite);
    c.draw(line(5, 9.5, 10.5, 3, 1.8), kWhite);
    return c;
}

// The marker beside the chosen pesticide category: a white wedge pointing right, 10 x 20 points.
Canvas spaceImage() {
    Canvas c(10, 20);
    c.draw(triangle(0, 1, 9.5, 10, 0, 19), kWhite);
    c.draw(line(0.5, 1, 0.5, 19, 1), kGreen);
    return c;
}

// The tab bar's plus button: a green rounded tile with a white plus.
Canvas plusTile(double w, double h) {
    Canvas c(w, h);
    c.draw(roundRect(4, 4, w - 4, h - 4, 8), kGreen);
    const double cx = w / 2, cy = h / 2, arm = std::min(w, h) / 4;
    c.draw(line(cx - arm, cy, cx + arm, cy, 3.5), kWhite);
    c.draw(line(cx, cy - arm, cx, cy + arm, 3.5), kWhite);
    return c;
}

Canvas quickAsk() {
    Canvas c(40, 40);
    c.draw(circle(20, 20, 19), kGreen);
    c.draw(ring(20, 16, 6, 3), kWhite);
    // Cover the lower left of the ring so it reads as a question mark's hook.
    c.draw([](double x, double y) { return x < 20 && y > 16 && std::hypot(x - 20, y - 16) < 8; }, kGreen);
    c.draw(line(20, 22, 20, 25, 3), kWhite);
    c.draw(circle(20, 30, 1.9), kWhite);
    return c;
}

Canvas addButton() {
    Canvas c(25, 25);
    c.draw(line(12.5, 4, 12.5, 21, 2.5), kGreen);
    c.draw(line(4, 12.5, 21, 12.5, 2.5), kGreen);
    return c;
}

// --- the share sheet's tiles, the advertisement panel's delete mark and the rating stars ---

constexpr Rgba kChatGreen{0x2d, 0xc1, 0x00, 255};
constexpr Rgba kMomentsBlue{0x3b, 0x8c, 0xe8, 255};
constexpr Rgba kFavouriteOrange{0xf6, 0xa6, 0x23, 255};
constexpr Rgba kStarOrange{0xff, 0x9c, 0x00, 255};
constexpr Rgba kStarGrey{0xd8, 0xd8, 0xd8, 255};

// A five-pointed star in the box (cx ± r, cy ± r), point up.
Shape star(double cx, double cy, double r) {
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5, rr = i % 2 ? r * 0.45 : r;
        pts.emplace_back(cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    return [pts](double x, double y) {
        bool inside = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const auto [xi, yi] = pts[i];
            const auto [xj, yj] = pts[j];
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
        }
        return inside;
    };
}

// Two speech bubbles on a green disc.
Canvas wxFriend() {
    Canvas c(50, 50);
    c.draw(circle(25, 25, 25), kChatGreen);
    c.draw([](double x, double y) { return std::hypot((x - 21) / 11, (y - 22) / 9) <= 1; }, kWhite);
    c.draw(line(14, 30, 12, 34, 3), kWhite);
    c.draw([](double x, double y) { return std::hypot((x - 31) / 9, (y - 30) / 7.5) <= 1; }, kChatGreen);
    c.draw([](double x, double y) { return std::hypot((x - 31) / 8, (y - 30) / 6.5) <= 1; }, kWhite);
    c.draw(circle(17, 22, 1.4), kChatGreen);
    c.draw(circle(25, 22, 1.4), kChatGreen);
    return c;
}

// The moments: an aperture of six blades, drawn as a ring cut by spokes.
Canvas wxTime() {
    Canvas c(50, 50);
    c.draw(circle(25, 25, 25), kWhite);
    const Rgba blades[] = {{0xf3, 0x5d, 0x4f, 255}, {0xf9, 0xb2, 0x2e, 255}, {0x8a, 0xc8, 0x3f, 255},
                           {0x2d, 0xb5, 0xe8, 255}, {0x5b, 0x6c, 0xe0, 255}, {0xb4, 0x5b, 0xd6, 255}};
    for (int i = 0; i < 6; ++i) {
        const double a0 = i * M_PI / 3;
        c.draw(
            [a0](double x, double y) {
                const double d = std::hypot(x - 25, y - 25);
                double a = std::atan2(y - 25, x - 25) - a0;
                while (a < 0) a += 2 * M_PI;
                return d >= 7 && d <= 22 && a < M_PI / 3;
            },
            blades[i]);
    }
    return c;
}

// The favourites: a white cube outline on an orange disc.
Canvas wxFavorite() {
    Canvas c(50, 50);
    c.draw(circle(25, 25, 25), kFavouriteOrange);
    c.draw(line(25, 12, 37, 19, 2.5), kWhite);
    c.draw(line(37, 19, 37, 33, 2.5), kWhite);
    c.draw(line(37, 33, 25, 40, 2.5), kWhite);
    c.draw(line(25, 40, 13, 33, 2.5), kWhite);
    c.draw(line(13, 33, 13, 19, 2.5), kWhite);
    c.draw(line(13, 19, 25, 12, 2.5), kWhite);
    c.draw(line(13, 19, 25, 26, 2.5), kWhite);
    c.draw(line(37, 19, 25, 26, 2.5), kWhite);
    c.draw(line(25, 26, 25, 40, 2.5), kWhite);
    return c;
}

// A white cross in a white ring, on the dark panel.
Canvas deleteMark() {
    Canvas c(16, 16);
    c.draw(ring(8, 8, 6.8, 1.3), kWhite);
    c.draw(line(5.3, 5.3, 10.7, 10.7, 1.4), kWhite);
    c.draw(line(10.7, 5.3, 5.3, 10.7, 1.4), kWhite);
    return c;
}

// A rating star: full, half (the left half coloured) or empty.
Canvas ratingStar(double filledFraction) {
    Canvas c(16, 16);
    c.draw(star(8, 8.6, 7.6), kStarGrey);
    const Shape s = star(8, 8.6, 7.6);
    const double edge = 0.4 + 15.2 * filledFraction;
    if (filledFraction > 0)
        c.draw([s, edge](double x, double y) { return x <= edge && s(x, y); }, kStarOrange);
    return c;
}

// The "更多" tile of the crop menus: a plus in a green circle.
Canvas addMore() {
    Canvas c(44, 44);
    c.draw(circle(22, 22, 21), kGreen);
    c.draw(line(22, 12, 22, 32, 3), kWhite);
    c.draw(line(12, 22, 32, 22, 3), kWhite);
    return c;
}

// Page indicator dots: the current page filled green, the others a grey ring.
Canvas pageDot(bool current) {
    Canvas c(8, 8);
    if (current)
        c.draw(circle(4, 4, 3.5), kGreen);
    else
        c.draw(ring(4, 4, 3, 1), kMidGrey);
    return c;
}

// The pesticide encyclopedia: a green circle holding a white spray bottle.
Canvas pesticideEncyclopedia() {
    Canvas c(40, 40);
    c.draw(circle(20, 20, 19), kGreen);
    c.draw(roundRect(14, 17, 26, 31, 2.5), kWhite);
    c.draw(roundRect(17, 11, 23, 17, 1), kWhite);
    c.draw(line(23, 13, 28, 11, 2), kWhite);
    return c;
}

// The registration check: a green circle holding a white magnifier.
Canvas queryIcon() {
    Canvas c(40, 40);
    c.draw(circle(20, 20, 19), kGreen);
    c.draw(ring(18, 18, 6.5, 2.6), kWhite);
    c.draw(line(23, 23, 29, 29, 3), kWhite);
    return c;
}

// --- the account screens' field icons, the default head picture and the photo picker's marks ---

constexpr Rgba kIconGrey{0x9b, 0x9e, 0xa3, 255};
constexpr Rgba kShade{0, 0, 0, 90};

// A handset: a rounded body with the screen and the button cut out.
Canvas telephoneIcon() {
    Canvas c(15, 21);
    c.draw(roundRectOutline(2.5, 1.5, 12.5, 19.5, 2, 1.5), kIconGrey);
    c.draw(line(4, 4.5, 11, 4.5, 1.2), kIconGrey);
    c.draw(circle(7.5, 16.5, 1.1), kIconGrey);
    return c;
}

// A padlock: the shackle over a rounded body with a keyhole.
Canvas lockIcon() {
    Canvas c(15, 21);
    Shape shackle = ring(7.5, 7.5, 4, 1.5);
    c.draw([shackle](double x, double y) { return y <= 9 && shackle(x, y); }, kIconGrey);
    c.draw(line(3.5, 7.5, 3.5, 10, 1.5), kIconGrey);
    c.draw(line(11.5, 7.5, 11.5, 10, 1.5), kIconGrey);
    c.draw(roundRectOutline(1.5, 10, 13.5, 19.5, 1.5, 1.5), kIconGrey);
    c.draw(line(7.5, 13.5, 7.5, 16, 1.6), kIconGrey);
    return c;
}

// An envelope with a check: the SMS code.
Canvas codeIcon() {
    Canvas c(15, 21);
    c.draw(roundRectOutline(1.5, 5, 13.5, 16, 1, 1.4), kIconGrey);
    c.draw(line(1.8, 5.5, 7.5, 11, 1.3), kIconGrey);
    c.draw(line(7.5, 11, 13.2, 5.5, 1.3), kIconGrey);
    return c;
}

// A person: head and shoulders.
Canvas userNameIcon() {
    Canvas c(15, 21);
    c.draw(ring(7.5, 7, 3.5, 1.5), kIconGrey);
    c.draw(
        [](double x, double y) {
            const double d = std::hypot(x - 7.5, y - 19);
            return y <= 19 && d <= 6.5 && d >= 5;
        },
        kIconGrey);
    return c;
}

// The default head picture: a grey disc with a white person.
Canvas userDefaut() {
    Canvas c(80, 80);
    c.draw(circle(40, 40, 40), kMidGrey);
    c.draw(circle(40, 31, 13), kWhite);
    c.draw(
        [](double x, double y) {
            return y > 48 && std::hypot(x - 40, y - 74) < 25 && std::hypot(x - 40, y - 40) < 40;
        },
        kWhite);
    return c;
}

// The picker's tick marks: a green disc with a white tick, and an empty white ring.
Canvas imageSelect() {
    Canvas c(22, 22);
    c.draw(circle(11, 11, 10), kGreen);
    c.draw(line(6.5, 11.5, 9.5, 14.5, 1.8), kWhite);
    c.draw(line(9.5, 14.5, 15.5, 8, 1.8), kWhite);
    return c;
}

Canvas imageUnselect() {
    Canvas c(22, 22);
    c.draw(circle(11, 11, 10), Rgba{0, 0, 0, 60});
    c.draw(ring(11, 11, 9.5, 1.5), kWhite);
    return c;
}

// The shading over a ticked photo.
Canvas yinying() {
    Canvas c(40, 40);
    c.fill(kShade);
    return c;
}

// --- the question list's bar icons, follow buttons, more button and diagnosis stamp ---

constexpr Rgba kBarGrey{0x8a, 0x8a, 0x8a, 255};
constexpr Rgba kStampRed{0xe0, 0x3c, 0x31, 230};

// "我回答": a pencil over a line.
Canvas replyIcon() {
    Canvas c(15, 15);
    c.draw(line(3.5, 11.5, 11.5, 3.5, 2.2), kBarGrey);
    c.draw(line(2.5, 13.2, 12.5, 13.2, 1.2), kBarGrey);
    return c;
}

// "求助": three linked dots, the share mark.
Canvas shareIcon() {
    Canvas c(15, 15);
    c.draw(line(4, 7.5, 11, 3.5, 1.2), kBarGrey);
    c.draw(line(4, 7.5, 11, 11.5, 1.2), kBarGrey);
    for (auto [x, y] : {std::pair{4.0, 7.5}, {11.0, 3.5}, {11.0, 11.5}}) c.draw(circle(x, y, 2.2), kBarGrey);
    return c;
}

// "已回答": a speech bubble with a tick.
Canvas answeredIcon() {
    Canvas c(15, 15);
    c.draw(roundRectOutline(1.8, 2, 13.2, 10.8, 2.2, 1.2), kBarGrey);
    c.draw(line(4.5, 10.8, 3.8, 13.5, 1.2), kBarGrey);
    c.draw(line(4.8, 6.5, 6.8, 8.4, 1.2), kBarGrey);
    c.draw(line(6.8, 8.4, 10.4, 4.6, 1.2), kBarGrey);
    return c;
}

// The follow button: a green outline with a plus; followed: a grey tile with a tick.
Canvas followButton(bool followed) {
    Canvas c(40, 18);
    if (followed) {
        c.draw(roundRect(0.5, 0.5, 39.5, 17.5, 3), kLightGrey);
        c.draw(line(14, 9, 18, 13, 1.8), kMidGrey);
        c.draw(line(18, 13, 26, 5, 1.8), kMidGrey);
    } else {
        c.draw(roundRectOutline(1, 1, 39, 17, 3, 1.2), kGreen);
        c.draw(line(20, 4.5, 20, 13.5, 1.8), kGreen);
        c.draw(line(15.5, 9, 24.5, 9, 1.8), kGreen);
    }
    return c;
}

// Three dots.
Canvas moreIcon() {
    Canvas c(24, 20);
    for (double x : {6.0, 12.0, 18.0}) c.draw(circle(x, 10, 1.8), kBarGrey);
    return c;
}

// The sponsor rows' more button ("more"), 26 x 13: three grey dots in a thin rounded frame.
Canvas sponsorMore() {
    Canvas c(26, 13);
    c.draw(roundRectOutline(1, 1, 25, 12, 3, 0.8), kMidGrey);
    for (double x : {8.0, 13.0, 18.0}) c.draw(circle(x, 6.5, 1.5), kBarGrey);
    return c;
}

// The confirmed-diagnosis stamp: a tilted double oval with a tick, in stamp red.
Canvas diagnosisStamp() {
    Canvas c(100, 80);
    const double cx = 50, cy = 40;
    const auto oval = [=](double rx, double ry, double width) {
        return [=](double x, double y) {
            const double d = std::hypot((x - cx) / rx, (y - cy) / ry);
            return std::abs(d - 1) * std::min(rx, ry) <= width / 2;
        };
    };
    c.draw(oval(44, 32, 3), kStampRed);
    c.draw(oval(37, 25, 1.5), kStampRed);
    c.draw(line(34, 41, 45, 51, 5), kStampRed);
    c.draw(line(45, 51, 67, 28, 5), kStampRed);
    return c;
}

// The list tabs' icons: a question mark in a ring, and a page with lines.
Canvas questionTab(Rgba ink) {
    Canvas c(15, 15);
    c.draw(ring(7.5, 7.5, 6.6, 1.3), ink);
    c.draw(line(5.6, 5.6, 6.4, 4.3, 1.3), ink);
    c.draw(line(6.4, 4.3, 8.6, 4.3, 1.3), ink);
    c.draw(line(8.6, 4.3, 9.4, 5.8, 1.3), ink);
    c.draw(line(9.4, 5.8, 7.5, 7.8, 1.3), ink);
    c.draw(line(7.5, 7.8, 7.5, 9.2, 1.3), ink);
    c.draw(circle(7.5, 11.2, 0.9), ink);
    return c;
}

Canvas articleTab(Rgba ink) {
    Canvas c(15, 15);
    c.draw(roundRectOutline(2.5, 1.5, 12.5, 13.5, 1.5, 1.3), ink);
    for (double y : {5.0, 7.5, 10.0}) c.draw(line(5, y, 10, y, 1.1), ink);
    return c;
}

// The article mark before an article title: a white "文" on a green tile.
Canvas articleMark() {
    Canvas c(18, 18);
    c.draw(roundRect(0, 0, 18, 18, 3), kGreen);
    c.draw(line(9, 2.5, 9, 5, 1.6), kWhite);
    c.draw(line(3.5, 5.5, 14.5, 5.5, 1.5), kWhite);
    c.draw(line(5.5, 6.5, 13.5, 15, 1.6), kWhite);
    c.draw(line(12.5, 6.5, 4, 15, 1.6), kWhite);
    return c;
}

// The read count's icon: a grey eye.
Canvas readIcon() {
    Canvas c(14, 14);
    c.draw(
        [](double x, double y) {
            const double dx = (x - 7) / 6.5, dy = (y - 7) / 3.8;
            const double ix = (x - 7) / 5.2, iy = (y - 7) / 2.6;
            return dx * dx + dy * dy <= 1 && ix * ix + iy * iy >= 1;
        },
        kArrowGrey);
    c.draw(circle(7, 7, 2), kArrowGrey);
    return c;
}

// The compose screen's camera tile: a grey tile with a camera outline.
Canvas cameraTile() {
    Canvas c(100, 100);
    c.fill(kLightGrey);
    c.draw(roundRectOutline(28, 36, 72, 68, 4, 3), kArrowGrey);
    c.draw(roundRect(40, 30, 60, 37, 2), kArrowGrey);
    c.draw(ring(50, 52, 9, 3), kArrowGrey);
    return c;
}

// A photo tile's delete mark: a white cross on a red disc.
Canvas deletePhoto() {
    Canvas c(20, 20);
    c.draw(circle(10, 10, 9), Rgba{0xe6, 0x3c, 0x3c, 255});
    c.draw(line(6.5, 6.5, 13.5, 13.5, 1.8), kWhite);
    c.draw(line(13.5, 6.5, 6.5, 13.5, 1.8), kWhite);
    return c;
}

// --- the answer cell's vote icons, red packet and delete buttons ---

constexpr Rgba kPacketRed{0xe8, 0x3e, 0x32, 255};
constexpr Rgba kPacketGold{0xf9, 0xd2, 0x6b, 255};

// A thumb: the hand (a rounded block) with the thumb raised, and the cuff at its side. Drawn
// pointing up; `down` turns it upside down. Filled green when voted, a grey outline otherwise.
Canvas thumbIcon(bool down, bool voted) {
    Canvas c(15, 15);
    const auto flip = [down](const Shape& s) -> Shape {
        return [s, down](double x, double y) { return s(x, down ? 15 - y : y); };
    };
    if (voted) {
        c.draw(flip(roundRect(5, 6, 13.5, 13.5, 1.8)), kGreen);
        c.draw(flip(line(7, 6.5, 8.8, 1.8, 2.6)), kGreen);
        c.draw(flip(roundRect(1.5, 6.5, 4, 13.5, 0.8)), kGreen);
    } else {
        c.draw(flip(roundRectOutline(5, 6, 13.5, 13.5, 1.8, 1.1)), kBarGrey);
        c.draw(flip(line(6, 6, 8.5, 1.8, 1.1)), kBarGrey);
        c.draw(flip(line(8.5, 1.8, 9.6, 6, 1.1)), kBarGrey);
        c.draw(flip(roundRectOutline(1.5, 6.5, 4, 13.5, 0.8, 1.1)), kBarGrey);
    }
    return c;
}

// The article's thanks button: a pill with a heart; green outline before the thanks, filled after.
Canvas thanksButton(bool thanked) {
    Canvas c(88, 32);
    const Shape heart = [](double x, double y) {
        const double cx = 44, cy = 16;
        return std::hypot(x - (cx - 3.2), y - (cy - 2.5)) <= 3.6 ||
               std::hypot(x - (cx + 3.2), y - (cy - 2.5)) <= 3.6 ||
               triangle(cx - 6.6, cy - 1.4, cx + 6.6, cy - 1.4, cx, cy + 6.8)(x, y);
    };
    if (thanked) {
        c.draw(roundRect(1, 2, 87, 30, 14), kGreen);
        c.draw(heart, kWhite);
    } else {
        c.draw(roundRectOutline(1, 2, 87, 30, 14, 1.2), kGreen);
        c.draw(heart, kGreen);
    }
    return c;
}

// A red packet: a red envelope whose flap ends in a gold seal.
Canvas redPacket() {
    Canvas c(30, 30);
    const Shape body = roundRect(6.5, 3, 23.5, 27, 2.5);
    c.draw(body, kPacketRed);
    c.draw([body](double x, double y) { return body(x, y) && std::hypot((x - 15) / 10, (y - 3) / 8.5) <= 1; },
           Rgba{0xc9, 0x2f, 0x25, 255});
    c.draw(circle(15, 11.5, 3.4), kPacketGold);
    c.draw(line(13.6, 11.5, 16.4, 11.5, 0.9), kPacketRed);
    return c;
}

// Delete the own answer: a grey bin with its lid and three ribs.
Canvas deleteReply() {
    Canvas c(30, 30);
    c.draw(line(8, 9, 22, 9, 1.6), kBarGrey);
    c.draw(line(12.5, 6.5, 17.5, 6.5, 1.6), kBarGrey);
    c.draw(roundRectOutline(9.8, 10.5, 20.2, 24, 1.5, 1.5), kBarGrey);
    for (double x : {12.8, 15.0, 17.2}) c.draw(line(x, 13.5, x, 21, 1.1), kBarGrey);
    return c;
}

// --- pictures of the home screen: crop tiles, advertisements and their placeholders ---

constexpr Rgba rgb(uint8_t r, uint8_t g, uint8_t b) {
    return Rgba{r, g, b, 255};
}

// An ellipse turned by `angle` radians about its centre.
Shape ellipse(double cx, double cy, double rx, double ry, double angle = 0) {
    const double ca = std::cos(angle), sa = std::sin(angle);
    return [=](double x, double y) {
        const double dx = x - cx, dy = y - cy;
        const double u = dx * ca + dy * sa, v = -dx * sa + dy * ca;
        return (u * u) / (rx * rx) + (v * v) / (ry * ry) <= 1;
    };
}

Shape rect(double x0, double y0, double x1, double y1) {
    return [=](double x, double y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
}

// The question screen's reply bar: the more button, a plus in a grey ring.
Canvas questionMore() {
    Canvas c(26, 26);
    c.draw(ring(13, 13, 11.5, 1.5), kBarGrey);
    c.draw(line(13, 7.5, 13, 18.5, 1.6), kBarGrey);
    c.draw(line(7.5, 13, 18.5, 13, 1.6), kBarGrey);
    return c;
}

// The more panel's two actions on rounded tiles: a formula sheet with a leaf, and an expert with a
// plus.
Canvas formulaTile() {
    Canvas c(60, 60);
    c.draw(roundRect(0, 0, 60, 60, 10), kGreen);
    c.draw(roundRect(17, 12, 43, 48, 3), kWhite);
    for (double y : {20.0, 26.0, 32.0}) c.draw(line(22, y, 38, y, 2), kGreen);
    c.draw(ellipse(31, 40, 6, 3, -0.5), kGreen);
    return c;
}

Canvas inviteExpertTile() {
    Canvas c(60, 60);
    c.draw(roundRect(0, 0, 60, 60, 10), kFavouriteOrange);
    c.draw(circle(26, 22, 7), kWhite);
    c.draw([](double x,
              double y) { return y >= 32 && y <= 45 && std::hypot((x - 26) / 13, (y - 45) / 13) <= 1; },
           kWhite);
    c.draw(line(44, 30, 44, 42, 3), kWhite);
    c.draw(line(38, 36, 50, 36, 3), kWhite);
    return c;
}

// A closed polygon (even-odd rule).
Shape polygon(std::vector<std::pair<double, double>> pts) {
    return [pts = std::move(pts)](double x, double y) {
        bool inside = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const auto [xi, yi] = pts[i];
            const auto [xj, yj] = pts[j];
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
        }
        return inside;
    };
}

// A leaf: a pointed ellipse from its base towards `angle`.
void leaf(Canvas& c, double bx, double by, double length, double width, double angle, Rgba ink) {
    const double cx = bx + std::cos(angle) * length / 2, cy = by + std::sin(angle) * length / 2;
    c.draw(ellipse(cx, cy, length / 2, width / 2, angle), ink);
}

constexpr double kCrop = 60;  // crop pictures are 60 x 60 points
constexpr Rgba kLeaf = rgb(0x4c, 0xa3, 0x3b);
constexpr Rgba kDarkLeaf = rgb(0x2f, 0x7d, 0x32);
constexpr Rgba kStem = rgb(0x7a, 0x55, 0x2e);
constexpr Rgba kShine = Rgba{255, 255, 255, 110};

Canvas cropBase(Rgba background) {
    Canvas c(kCrop, kCrop);
    c.fill(background);
    return c;
}

Canvas rice() {
    Canvas c = cropBase(rgb(0xf4, 0xf1, 0xdc));
    c.draw(rect(0, 46, kCrop, kCrop), rgb(0x9c, 0xc7, 0x6c));
    for (int s = 0; s < 3; ++s) {
        const double x = 20 + s * 10;
        c.draw(line(x, 56, x + 2, 18 + s * 2, 1.6), kDarkLeaf);
        leaf(c, x + 1, 44, 16, 3, -2.0 + s * 0.5, kLeaf);
        // The ear bends over: grains along it.
        for (int g = 0; g < 6; ++g) {
            const double gx = x + 2 + g * 2.2, gy = 18 + s * 2 + g * 3.2;
            c.draw(ellipse(gx, gy, 1.7, 2.6, 0.5), rgb(0xe1, 0xb2, 0x38));
        }
    }
    return c;
}

Canvas grapes() {
    Canvas c = cropBase(rgb(0xee, 0xf3, 0xe4));
    c.draw(line(30, 8, 31, 18, 2), kStem);
    leaf(c, 31, 13, 16, 10, -0.4, kLeaf);
    const double rows[][2] = {{4, 14}, {3, 21}, {3, 28}, {2, 35}, {1, 42}};
    const double r = 4.6;
    for (const auto& row : rows) {
        const int n = int(row[0]);
        for (int i = 0; i < n; ++i) {
            const double cx = 30 + (i - (n - 1) / 2.0) * 2 * r * 0.95, cy = row[1] + 6;
            c.draw(circle(cx, cy, r), rgb(0x6b, 0x3f, 0xa0));
            c.draw(circle(cx - 1.4, cy - 1.6, 1.3), kShine);
        }
    }
    return c;
}

Canvas cucumber() {
    Canvas c = cropBase(rgb(0xf1, 0xf6, 0xe8));
    c.draw(ellipse(30, 31, 24, 7.5, -0.6), rgb(0x3e, 0x8e, 0x3a));
    c.draw(ellipse(28, 29, 20, 2.2, -0.6), rgb(0x73, 0xb8, 0x5a));
    for (int i = -3; i <= 3; ++i)
        c.draw(circle(30 + i * 5.4 + 1.5, 31 - i * 3.7 + 2.5, 0.7), rgb(0xd8, 0xe8, 0xc0));
    // The flower at its tip, the stalk at the other end.
    for (int p = 0; p < 5; ++p) leaf(c, 48.5, 17, 5, 3.5, p * 1.2566, rgb(0xf4, 0xc4, 0x20));
    c.draw(circle(48.5, 17, 1.2), rgb(0xe0, 0x8a, 0x10));
    c.draw(line(11, 45, 7, 50, 2.2), kStem);
    return c;
}

Canvas apple() {
    Canvas c = cropBase(rgb(0xf7, 0xee, 0xe6));
    c.draw(circle(24.5, 35, 15), rgb(0xd9, 0x35, 0x2b));
    c.draw(circle(35.5, 35, 15), rgb(0xd9, 0x35, 0x2b));
    c.draw(ellipse(30, 42, 15, 10), rgb(0xd9, 0x35, 0x2b));
    c.draw(ellipse(22, 30, 3, 6, 0.4), kShine);
    c.draw(line(30, 22, 32, 12, 2.2), kStem);
    leaf(c, 32, 15, 13, 6, -0.5, kLeaf);
    return c;
}

Canvas tomato() {
    Canvas c = cropBase(rgb(0xf3, 0xf4, 0xe8));
    c.draw(ellipse(30, 35, 20, 16), rgb(0xe8, 0x48, 0x2c));
    c.draw(ellipse(22, 30, 4, 5.5, 0.5), kShine);
    // The calyx: a star of sepals around the stalk.
    for (int p = 0; p < 5; ++p) leaf(c, 30, 21, 10, 3.6, -3.1416 + 0.2 + p * 0.68, kDarkLeaf);
    c.draw(line(30, 21, 31, 13, 2), kDarkLeaf);
    return c;
}

Canvas dragonFruit() {
    Canvas c = cropBase(rgb(0xf2, 0xf5, 0xea));
    c.draw(ellipse(30, 33, 17, 21), rgb(0xd6, 0x28, 0x7a));
    // Scales: green-tipped flaps on both sides.
    const double flaps[][3] = {{14, 26, -2.6}, {13, 38, -3.0}, {46, 26, -0.5}, {47, 38, -0.1},
                               {24, 16, -2.0}, {36, 16, -1.1}, {22, 48, 2.5},  {38, 48, 0.6},
                               {30, 30, -1.4}, {25, 38, -2.3}, {35, 38, -0.8}};
    for (const auto& f : flaps) {
        leaf(c, f[0], f[1], 10, 4.5, f[2], rgb(0xe9, 0x5a, 0x9c));
        leaf(c, f[0] + std::cos(f[2]) * 6, f[1] + std::sin(f[2]) * 6, 5, 3, f[2], rgb(0x6d, 0xbe, 0x45));
    }
    c.draw(ellipse(24, 26, 3, 6, 0.3), kShine);
    return c;
}

// A small placeholder: a grey leaf on light grey.
Canvas defaultSmall() {
    Canvas c = cropBase(rgb(0xee, 0xee, 0xee));
    leaf(c, 20, 42, 26, 14, -0.8, rgb(0xc8, 0xc8, 0xc8));
    c.draw(line(20, 42, 36, 26, 1.6), rgb(0xee, 0xee, 0xee));
    return c;
}

constexpr double kAdW = 375, kAdH = 167;  // the carousel on a 375 x 667 screen

// Sky from `top` to `bottom` in bands.
void sky(Canvas& c, Rgba top, Rgba bottom, double until) {
    const int bands = 12;
    for (int i = 0; i < bands; ++i) {
        auto mix = [&](uint8_t a, uint8_t b) { return uint8_t(a + (b - a) * i / (bands - 1)); };
        c.draw(rect(0, until * i / bands, kAdW, until * (i + 1) / bands + 0.5),
               rgb(mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b)));
    }
}

// A field of crop rows running to the horizon.
Canvas advertisingField() {
    Canvas c(kAdW, kAdH);
    sky(c, rgb(0x7c, 0xc3, 0xf0), rgb(0xd8, 0xef, 0xfa), 80);
    c.draw(circle(300, 36, 18), rgb(0xff, 0xd5, 0x4f));
    c.draw(ellipse(90, 82, 140, 26), rgb(0x8b, 0xc3, 0x4a));
    c.draw(ellipse(290, 86, 150, 24), rgb(0x7c, 0xb3, 0x42));
    c.draw(rect(0, 80, kAdW, kAdH), rgb(0xa5, 0xd1, 0x5c));
    for (int i = -8; i <= 8; ++i) {
        const double x = 187 + i * 46;
        c.draw(
            polygon({{187 + i * 6.0 - 1.5, 80}, {187 + i * 6.0 + 1.5, 80}, {x + 10, kAdH}, {x - 10, kAdH}}),
            rgb(0x4c, 0x8c, 0x2b));
    }
    c.draw(ellipse(70, 28, 26, 9), Rgba{255, 255, 255, 220});
    c.draw(ellipse(92, 24, 18, 9), Rgba{255, 255, 255, 220});
    return c;
}

// An orchard: round trees with red fruit.
Canvas advertisingOrchard() {
    Canvas c(kAdW, kAdH);
    sky(c, rgb(0x9f, 0xd8, 0xf5), rgb(0xe8, 0xf6, 0xfb), 95);
    c.draw(rect(0, 95, kAdW, kAdH), rgb(0x9c, 0xcc, 0x65));
    c.draw(rect(0, 140, kAdW, kAdH), rgb(0x8b, 0xbf, 0x55));
    const double trees[][3] = {{40, 92, 30}, {120, 98, 36}, {210, 90, 32}, {300, 96, 38}, {370, 92, 28}};
    for (const auto& t : trees) {
        c.draw(rect(t[0] - 4, t[1], t[0] + 4, t[1] + t[2] + 10), kStem);
        c.draw(circle(t[0], t[1] - 4, t[2]), rgb(0x38, 0x8e, 0x3c));
        c.draw(circle(t[0] - t[2] * 0.4, t[1] - t[2] * 0.3, t[2] * 0.55), rgb(0x43, 0xa0, 0x47));
        for (int k = 0; k < 7; ++k) {
            const double a = k * 0.9, r = t[2] * (0.35 + 0.08 * (k % 3));
            c.draw(circle(t[0] + std::cos(a) * r, t[1] - 4 + std::sin(a) * r, 3.6), rgb(0xe5, 0x39, 0x35));
        }
    }
    return c;
}

// Greenhouses: arched tunnels over green ground.
Canvas advertisingGreenhouse() {
    Canvas c(kAdW, kAdH);
    sky(c, rgb(0x81, 0xc7, 0xe8), rgb(0xe1, 0xf5, 0xfe), 100);
    c.draw(rect(0, 100, kAdW, kAdH), rgb(0x7c, 0xb3, 0x42));
    for (int i = 0; i < 4; ++i) {
        const double x0 = 10 + i * 92, x1 = x0 + 82, base = 128;
        auto arch = [=](double x, double y) {
            const double cx = (x0 + x1) / 2, rx = (x1 - x0) / 2, ry = 52;
            const double u = (x - cx) / rx, v = (y - base) / ry;
            return y <= base && u * u + v * v <= 1;
        };
        c.draw(arch, Rgba{0xf5, 0xf9, 0xfb, 235});
        for (int r = 1; r < 4; ++r)
            c.draw(line(x0 + r * (x1 - x0) / 4, base, x0 + r * (x1 - x0) / 4,
                        base - 45 + std::abs(r - 2) * 10, 1),
                   rgb(0xb0, 0xbe, 0xc5));
        c.draw(rect(x0, base, x1, base + 6), rgb(0x55, 0x8b, 0x2f));
    }
    for (int k = 0; k < 14; ++k)
        leaf(c, 14 + k * 27, 160, 12, 5, -1.2 - (k % 3) * 0.3, rgb(0x33, 0x69, 0x1e));
    return c;
}

// The carousel's placeholder: a grey picture sign on light grey.
Canvas defaultPicture() {
    Canvas c(kAdW, kAdH);
    c.fill(rgb(0xee, 0xee, 0xee));
    c.draw(roundRectOutline(157, 54, 218, 112, 6, 3), rgb(0xc4, 0xc4, 0xc4));
    c.draw(polygon({{162, 107}, {180, 80}, {192, 96}, {200, 88}, {213, 107}}), rgb(0xc4, 0xc4, 0xc4));
    c.draw(circle(200, 70, 5), rgb(0xc4, 0xc4, 0xc4));
    return c;
}

// The editor's empty cover slot: a dashed-looking grey frame with a plus.
Canvas addCover() {
    Canvas c(100, 75);
    c.fill(rgb(0xf4, 0xf4, 0xf4));
    c.draw(roundRectOutline(3, 3, 97, 72, 4, 1.5), kMidGrey);
    c.draw(line(50, 25, 50, 45, 2.5), kArrowGrey);
    c.draw(line(40, 35, 60, 35, 2.5), kArrowGrey);
    return c;
}

// The publish menu's logo: a green disc with a sprouting leaf pair.
Canvas publishLogo() {
    Canvas c(90, 90);
    c.draw(circle(45, 45, 44), kGreen);
    c.draw(line(45, 70, 45, 38, 3.5), kWhite);
    c.draw(polygon({{45, 44}, {28, 28}, {24, 38}, {34, 46}}), kWhite);
    c.draw(polygon({{45, 38}, {62, 20}, {68, 32}, {56, 42}}), kWhite);
    c.draw(line(30, 72, 60, 72, 3), kWhite);
    return c;
}

// The menu's slogan strip: a green banner with a row of white marks.
Canvas publishSlogan() {
    Canvas c(200, 24);
    c.draw(roundRect(0, 2, 200, 22, 10), rgb(0x5b, 0xc6, 0x74));
    for (int i = 0; i < 9; ++i) c.draw(roundRect(16 + i * 19.5, 9, 28 + i * 19.5, 15, 2.5), kWhite);
    return c;
}

// The three round choices of the publish menu.
Canvas publishAsk() {
    Canvas c(57, 57);
    c.draw(circle(28.5, 28.5, 28), kGreen);
    c.draw(roundRect(15, 16, 42, 36, 6), kWhite);
    c.draw(polygon({{20, 35}, {28, 35}, {19, 43}}), kWhite);
    c.draw(ring(28.5, 24, 4, 2), kGreen);
    c.draw(circle(28.5, 32, 1.3), kGreen);
    return c;
}

Canvas publishArticle() {
    Canvas c(57, 57);
    c.draw(circle(28.5, 28.5, 28), rgb(0xf5, 0x9e, 0x2c));
    c.draw(roundRect(18, 14, 39, 43, 2), kWhite);
    for (double y : {21.0, 27.0, 33.0}) c.draw(line(22, y, 35, y, 1.8), rgb(0xf5, 0x9e, 0x2c));
    c.draw(line(30, 42, 42, 26, 2.5), rgb(0xc0, 0x6e, 0x10));
    return c;
}

Canvas publishFormula() {
    Canvas c(57, 57);
    c.draw(circle(28.5, 28.5, 28), rgb(0x3b, 0x8c, 0xe8));
    c.draw(polygon({{24, 14}, {33, 14}, {33, 26}, {42, 42}, {15, 42}, {24, 26}}), kWhite);
    c.draw(polygon({{21, 34}, {36, 34}, {39, 40}, {18, 40}}), rgb(0x3b, 0x8c, 0xe8));
    return c;
}

// The menu's close mark: a grey cross.
Canvas publishCallBack() {
    Canvas c(24, 24);
    c.draw(line(5, 5, 19, 19, 2.2), kArrowGrey);
    c.draw(line(19, 5, 5, 19, 2.2), kArrowGrey);
    return c;
}

// --- the crop page's encyclopedia tiles: a white sign on a coloured disc, 44 x 44 points ---

constexpr double kTopic = 44;

Canvas topicDisc(Rgba background) {
    Canvas c(kTopic, kTopic);
    c.draw(circle(22, 22, 22), background);
    return c;
}

// Diseases: a leaf with brown spots.
Canvas topicDisease() {
    Canvas c = topicDisc(rgb(0xe5, 0x73, 0x5a));
    leaf(c, 11, 33, 28, 15, -0.75, kWhite);
    c.draw(line(11, 33, 29, 15, 1.4), rgb(0xe5, 0x73, 0x5a));
    for (const auto& spot : {std::pair{18.0, 21.0}, {25.5, 26.0}, {22.5, 16.5}})
        c.draw(circle(spot.first, spot.second, 2.3), rgb(0x8d, 0x5a, 0x2b));
    return c;
}

// Pests: a beetle seen from above, six legs and two feelers.
Canvas topicPest() {
    Canvas c = topicDisc(rgb(0xf5, 0x9e, 0x2c));
    for (double y : {19.0, 24.5, 30.0}) {
        c.draw(line(13, y - 2, 31, y + 2, 1.6), kWhite);
        c.draw(line(31, y - 2, 13, y + 2, 1.6), kWhite);
    }
    c.draw(line(20, 12, 16, 7, 1.4), kWhite);
    c.draw(line(24, 12, 28, 7, 1.4), kWhite);
    c.draw(circle(22, 14, 4), kWhite);
    c.draw(ellipse(22, 26, 7.5, 10), kWhite);
    c.draw(line(22, 17, 22, 35, 1.3), rgb(0xf5, 0x9e, 0x2c));
    return c;
}

// Weeds: a tuft of grass blades.
Canvas topicWeed() {
    Canvas c = topicDisc(rgb(0x5d, 0xb0, 0x4c));
    c.draw(rect(10, 32, 34, 34), kWhite);
    leaf(c, 22, 33, 22, 4.5, -1.57, kWhite);
    leaf(c, 20, 33, 18, 4.5, -2.1, kWhite);
    leaf(c, 24, 33, 18, 4.5, -1.05, kWhite);
    leaf(c, 18, 33, 12, 4, -2.6, kWhite);
    leaf(c, 26, 33, 12, 4, -0.55, kWhite);
    return c;
}

// Nutrient deficiency: a leaf fading to yellow, with a minus sign.
Canvas topicDeficiency() {
    Canvas c = topicDisc(rgb(0xe8, 0xb9, 0x2c));
    leaf(c, 10, 32, 24, 13, -0.75, kWhite);
    leaf(c, 10, 32, 12, 9, -0.75, rgb(0xfb, 0xe9, 0xa6));
    c.draw(line(10, 32, 25, 17, 1.3), rgb(0xe8, 0xb9, 0x2c));
    c.draw(circle(31, 29, 6.5), kWhite);
    c.draw(line(27.5, 29, 34.5, 29, 2), rgb(0xe8, 0xb9, 0x2c));
    return c;
}

// Fertilisation: a fertiliser sack with a drop on it.
Canvas topicFertiliser() {
    Canvas c = topicDisc(rgb(0x3b, 0x8c, 0xe8));
    c.draw(polygon({{14, 13}, {30, 13}, {33, 34}, {11, 34}}), kWhite);
    c.draw(roundRect(15, 10, 29, 14, 2), kWhite);
    c.draw(circle(22, 26, 4), rgb(0x3b, 0x8c, 0xe8));
    c.draw(polygon({{22, 18}, {18.6, 24.5}, {25.4, 24.5}}), rgb(0x3b, 0x8c, 0xe8));
    return c;
}

// Soil repair: layers of soil with a sprout on top.
Canvas topicSoil() {
    Canvas c = topicDisc(rgb(0xa1, 0x6e, 0x45));
    c.draw(roundRect(10, 25, 34, 29, 1.5), kWhite);
    c.draw(roundRect(12, 31, 32, 34, 1.5), Rgba{255, 255, 255, 190});
    c.draw(line(22, 25, 22, 15, 1.8), kWhite);
    leaf(c, 22, 18, 9, 5, -2.5, kWhite);
    leaf(c, 22, 16, 10, 5.5, -0.6, kWhite);
    return c;
}

// Physiological stress: a thermometer beside a sun.
Canvas topicStress() {
    Canvas c = topicDisc(rgb(0x86, 0x8c, 0xeb));
    c.draw(roundRect(14, 10, 20, 28, 3), kWhite);
    c.draw(circle(17, 30, 5), kWhite);
    c.draw(line(17, 16, 17, 30, 2), rgb(0x86, 0x8c, 0xeb));
    c.draw(circle(29, 20, 4), kWhite);
    for (int k = 0; k < 8; ++k) {
        const double a = k * 0.785398;
        c.draw(line(29 + std::cos(a) * 6, 20 + std::sin(a) * 6, 29 + std::cos(a) * 8.5,
                    20 + std::sin(a) * 8.5, 1.4),
               kWhite);
    }
    return c;
}

// Difficult cases: a question mark in a magnifier.
Canvas topicPuzzle() {
    Canvas c = topicDisc(rgb(0x26, 0xa6, 0x9a));
    c.draw(ring(20, 20, 9, 2.6), kWhite);
    c.draw(line(26.5, 26.5, 33, 33, 3.6), kWhite);
    c.draw(
        [](double x, double y) {
            const double d = std::hypot(x - 20, y - 17.5);
            return d <= 4.3 && d >= 2.5 && !(x < 20 && y > 17.5);
        },
        kWhite);
    c.draw(line(20, 21.5, 20, 22.5, 1.8), kWhite);
    c.draw(circle(20, 25.5, 1.1), kWhite);
    return c;
}

// Seedlings: a sprout in a pot.
Canvas topicSeedling() {
    Canvas c = topicDisc(rgb(0x8b, 0xc3, 0x4a));
    c.draw(polygon({{13, 25}, {31, 25}, {28, 35}, {16, 35}}), kWhite);
    c.draw(line(22, 25, 22, 14, 1.8), kWhite);
    leaf(c, 22, 17, 11, 6, -2.6, kWhite);
    leaf(c, 22, 15, 12, 6.5, -0.5, kWhite);
    return c;
}
}  // namespace

// The remark list's caption icon "热门回复": an orange flame with a yellow heart.
Canvas hotRemarks() {
    Canvas c(20, 20);
    const Rgba orange{0xf5, 0x6a, 0x23, 255}, yellow{0xff, 0xc5, 0x3d, 255};
    c.draw(
        [](double x, double y) {
            return circle(10, 13, 5.5)(x, y) || triangle(4.6, 12, 15.4, 12, 10.5, 1.5)(x, y) ||
                   triangle(12.5, 8, 15.6, 11.5, 15.8, 5.5)(x, y);
        },
        orange);
    c.draw(
        [](double x, double y) {
            return circle(10, 14.8, 2.6)(x, y) || triangle(7.5, 14.4, 12.5, 14.4, 10.2, 8.8)(x, y);
        },
        yellow);
    return c;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = std::filesystem::u8path(argv[1]);
    std::filesystem::create_directories(out);

    struct Tab {
        void (*shape)(Canvas&, Rgba);
        const char* narrowNormal;  // 320-point screens
        const char* narrowSelected;
        const char* wideNormal;  // 375 and 414
        const char* wideSelected;
    };
    const Tab tabs[] = {
        {house, "首页图标-拷贝-2", "首页图标-拷贝", "1-1", "1-2"},
        {speechBubble, "问专家图标", "问专家图标-拷贝-2", "2-1", "2-2"},
        {envelope, "消息图标-拷贝-4", "消息图标-拷贝-2", "4-1", "4-2"},
        {people, "圈子图标", "圈子图标-拷贝", "3-1", "3-2"},
    };

    std::vector<std::pair<std::string, Canvas>> files;
    for (const Tab& t : tabs) {
        files.emplace_back(t.narrowNormal, tabIcon(t.shape, kTabGrey));
        files.emplace_back(t.narrowSelected, tabIcon(t.shape, kGreen));
        files.emplace_back(t.wideNormal, tabIcon(t.shape, kTabGrey));
        files.emplace_back(t.wideSelected, tabIcon(t.shape, kGreen));
    }
    files.emplace_back("loading", loading());
    files.emplace_back("note", note());
    files.emplace_back("success", checkmark(kWhite));
    files.emplace_back("Checkmark", checkmark(kWhite));
    files.emplace_back("error", cross(kWhite));
    files.emplace_back("queryBg", queryBackground());
    files.emplace_back("spaceImageToUp", spaceImageToUp());
    files.emplace_back("sixIcon", sixIcon());
    files.emplace_back("spaceImage", spaceImage());
    files.emplace_back("spaceImageToDown", spaceImageToDown());
    files.emplace_back("+", followPlus());
    files.emplace_back("backAim", chevron(12, 18, true, kWhite, 2.2));
    files.emplace_back("QuestionAim", chevron(8, 14, false, kArrowGrey, 1.6));
    files.emplace_back("publishIcon", plusTile(60, 48));
    files.emplace_back("组-40", plusTile(52, 42));
    files.emplace_back("quickAsk", quickAsk());
    files.emplace_back("添加", addButton());
    files.emplace_back("wx_friend", wxFriend());
    files.emplace_back("wx_time", wxTime());
    files.emplace_back("wx_favorite", wxFavorite());
    files.emplace_back("删除", deleteMark());
    files.emplace_back("icon_star_1", ratingStar(1));
    files.emplace_back("icon_star_half", ratingStar(0.5));
    files.emplace_back("icon_star_0", ratingStar(0));
    files.emplace_back("addMore", addMore());
    files.emplace_back("fill", pageDot(true));
    files.emplace_back("stoke", pageDot(false));
    files.emplace_back("pesticideEncyclopedia", pesticideEncyclopedia());
    files.emplace_back("queryicon", queryIcon());
    files.emplace_back("telephoneIcon", telephoneIcon());
    files.emplace_back("identifyingCodeIcon", lockIcon());
    files.emplace_back("passwordIcon", codeIcon());
    files.emplace_back("userNameIcon", userNameIcon());
    files.emplace_back("userDefaut", userDefaut());
    files.emplace_back("image_select", imageSelect());
    files.emplace_back("image_unselect", imageUnselect());
    files.emplace_back("yinying", yinying());
    files.emplace_back("回复", replyIcon());
    files.emplace_back("分享", shareIcon());
    files.emplace_back("已回答", answeredIcon());
    files.emplace_back("关注", followButton(false));
    files.emplace_back("已关注", followButton(true));
    files.emplace_back("更多", moreIcon());
    files.emplace_back("more", sponsorMore());
    files.emplace_back("确诊", diagnosisStamp());
    files.emplace_back("问题", questionTab(kTabGrey));
    files.emplace_back("问题1", questionTab(kGreen));
    files.emplace_back("文章", articleTab(kTabGrey));
    files.emplace_back("文章1", articleTab(kGreen));
    files.emplace_back("文", articleMark());
    files.emplace_back("阅读", readIcon());
    files.emplace_back("相机", cameraTile());
    files.emplace_back("删除图片", deletePhoto());
    files.emplace_back("未赞", thumbIcon(false, false));
    files.emplace_back("已赞", thumbIcon(false, true));
    files.emplace_back("未踩", thumbIcon(true, false));
    files.emplace_back("已踩", thumbIcon(true, true));
    files.emplace_back("赞文章", thumbIcon(false, true));
    files.emplace_back("未赞文章", thumbIcon(false, false));
    files.emplace_back("已收藏文章", ratingStar(1));
    files.emplace_back("未收藏文章", ratingStar(0));
    files.emplace_back("感谢文章", thanksButton(false));
    files.emplace_back("已感谢文章", thanksButton(true));
    files.emplace_back("红包", redPacket());
    files.emplace_back("删除回复", deleteReply());
    files.emplace_back("问题-更多", questionMore());
    files.emplace_back("配方", formulaTile());
    files.emplace_back("邀请专家", inviteExpertTile());
    files.emplace_back("添加封面", addCover());
    files.emplace_back("publishLogo", publishLogo());
    files.emplace_back("publishSlogan", publishSlogan());
    files.emplace_back("publishAsk", publishAsk());
    files.emplace_back("publishArticle", publishArticle());
    files.emplace_back("publishFormula", publishFormula());
    files.emplace_back("publishCallBackImage", publishCallBack());
    files.emplace_back("热门回复", hotRemarks());

    files.emplace_back("topic_binghai", topicDisease());
    files.emplace_back("topic_chonghai", topicPest());
    files.emplace_back("topic_caohai", topicWeed());
    files.emplace_back("topic_quesu", topicDeficiency());
    files.emplace_back("topic_shifei", topicFertiliser());
    files.emplace_back("topic_turang", topicSoil());
    files.emplace_back("topic_shengli", topicStress());
    files.emplace_back("topic_yinan", topicPuzzle());
    files.emplace_back("topic_zhongmiao", topicSeedling());

    files.emplace_back("advertising1", advertisingField());
    files.emplace_back("advertising2", advertisingOrchard());
    files.emplace_back("advertising3", advertisingGreenhouse());
    files.emplace_back("default", defaultPicture());

    // The crop tiles and the small placeholder are JPEG files named with their extension.
    std::vector<std::pair<std::string, Canvas>> jpegs;
    jpegs.emplace_back("crop_shuidao.jpg", rice());
    jpegs.emplace_back("crop_putao.jpg", grapes());
    jpegs.emplace_back("crop_huanggua.jpg", cucumber());
    jpegs.emplace_back("crop_pingguo.jpg", apple());
    jpegs.emplace_back("crop_fanqie.jpg", tomato());
    jpegs.emplace_back("crop_huolongguo.jpg", dragonFruit());
    jpegs.emplace_back("defaultSmall.jpg", defaultSmall());
    jpegs.emplace_back("nil.jpg", followedTick());

    int failures = 0;
    for (auto& [name, canvas] : jpegs) {
        const auto file = out / std::filesystem::u8path(name);
        if (!canvas.saveJPEG(file)) {
            std::fprintf(stderr, "could not write %s\n", file.string().c_str());
            ++failures;
        }
    }
    for (auto& [name, canvas] : files) {
        const auto file = out / std::filesystem::u8path(name + "@2x.png");
        if (!canvas.save(file)) {
            std::fprintf(stderr, "could not write %s\n", file.string().c_str());
            ++failures;
        }
    }
    std::printf("wrote %zu images to %s\n", files.size() + jpegs.size() - failures, out.string().c_str());
    return failures ? 1 : 0;
}
