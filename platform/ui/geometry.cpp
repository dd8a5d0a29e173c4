/*
 * Does the rectangle and affine transform arithmetic, and converts geometry to and from text.
 * Operations return new values and leave their operands unchanged. Cases without a usable result
 * give a plain fallback: an empty rectangle for no overlap or unreadable text, the same transform
 * when it has no inverse.
 */
#include "platform/ui/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {

bool Rect::contains(const Rect& r) const {
    return r.minX() >= minX() && r.maxX() <= maxX() && r.minY() >= minY() && r.maxY() <= maxY();
}

bool Rect::intersects(const Rect& r) const {
    return !intersection(r).isEmpty();
}

Rect Rect::intersection(const Rect& r) const {
    double x0 = std::max(minX(), r.minX()), y0 = std::max(minY(), r.minY());
    double x1 = std::min(maxX(), r.maxX()), y1 = std::min(maxY(), r.maxY());
    // Rectangles that merely share an edge count as not overlapping, which intersects relies on.
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::insetBy(double dx, double dy) const {
    return {origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy};
}

Rect Rect::inset(const EdgeInsets& e) const {
    return {origin.x + e.left, origin.y + e.top, size.width - e.left - e.right,
            size.height - e.top - e.bottom};
}

Transform Transform::rotation(double radians) {
    // A quarter turn takes (1, 0) to (0, 1), up to rounding.
    double c = std::cos(radians), s = std::sin(radians);
    return {c, s, -s, c, 0, 0};
}

Transform Transform::scale(double sx, double sy) {
    return {sx, 0, 0, sy, 0, 0};
}

Transform Transform::translation(double tx, double ty) {
    return {1, 0, 0, 1, tx, ty};
}

Transform Transform::concat(const Transform& t) const {
    // Order matters: scaling by 2 and then moving by 10 takes x = 3 to 16, while moving first
    // gives 26.
    return {a * t.a + b * t.c, a * t.b + b * t.d,          c * t.a + d * t.c,
            c * t.b + d * t.d, tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
}

Transform Transform::inverted() const {
    double det = a * d - b * c;
    // A zero determinant, such as a scale of 0, cannot be undone; callers get the transform back
    // unchanged.
    if (det == 0) return *this;
    Transform r{d / det, -b / det, -c / det, a / det, 0, 0};
    // Uses the already inverted linear part. For x' = 2x + 10 that part is 0.5 and the offset -5,
    // so 16 goes back to 3.
    r.tx = -(tx * r.a + ty * r.c);
    r.ty = -(tx * r.b + ty * r.d);
    return r;
}

Rect Transform::apply(const Rect& r) const {
    // All four corners are needed, since after a rotation any of them can be the outermost.
    Point ps[4] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                   apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
    double x0 = ps[0].x, x1 = ps[0].x, y0 = ps[0].y, y1 = ps[0].y;
    for (auto& p : ps) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

double Transform::rotationAngle() const {
    // In radians from -π to π, read from where the x axis points; a uniform positive scale does
    // not change it.
    return std::atan2(b, a);
}

static std::string num(double v) {
    char buf[32];
    // Keeps six significant digits and drops trailing zeros: 50.0 becomes "50", 1234567 becomes
    // "1.23457e+06".
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string toString(Point p) {
    return "{" + num(p.x) + ", " + num(p.y) + "}";
}
std::string toString(Size s) {
    return "{" + num(s.width) + ", " + num(s.height) + "}";
}
std::string toString(const Rect& r) {
    return "{" + toString(r.origin) + ", " + toString(r.size) + "}";
}

Rect rectFromString(const std::string& text) {
    double x, y, w, h;
    // Spaces in the pattern match any amount of whitespace, including none. Unless all four
    // numbers are read, the partly filled values are discarded.
    if (std::sscanf(text.c_str(), " {{%lf , %lf} , {%lf , %lf}}", &x, &y, &w, &h) != 4) return {};
    return {x, y, w, h};
}

}  // namespace platform
