#pragma once
// Plane geometry of the view tree, in points: points, sizes, rectangles, insets and affine transforms.

#include <string>

namespace platform {

struct Point {
    double x = 0;
    double y = 0;
    Point() = default;
    Point(double x, double y) : x(x), y(y) {}
    bool operator==(const Point&) const = default;
    Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
};

struct Size {
    double width = 0;
    double height = 0;
    Size() = default;
    Size(double width, double height) : width(width), height(height) {}
    bool operator==(const Size&) const = default;
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    EdgeInsets() = default;
    EdgeInsets(double top, double left, double bottom, double right)
        : top(top), left(left), bottom(bottom), right(right) {}
    bool operator==(const EdgeInsets&) const = default;
};

struct Rect {
    Point origin;
    Size size;
    Rect() = default;
    Rect(Point origin, Size size) : origin(origin), size(size) {}
    Rect(double x, double y, double width, double height) : origin(x, y), size(width, height) {}
    bool operator==(const Rect&) const = default;

    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    Point center() const { return {midX(), midY()}; }
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }

    // Half-open on the far edges, as a touch on the right edge of a button belongs to its neighbour.
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    bool contains(const Rect& r) const;
    bool intersects(const Rect& r) const;
    // The overlap, or an empty rectangle at the origin when there is none.
    Rect intersection(const Rect& r) const;
    Rect offsetBy(double dx, double dy) const {
        return {origin.x + dx, origin.y + dy, size.width, size.height};
    }
    Rect insetBy(double dx, double dy) const;
    Rect inset(const EdgeInsets& e) const;
};

// An affine transform [a b; c d] + (tx, ty), applied as x' = a x + c y + tx, y' = b x + d y + ty.
struct Transform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Transform identity() { return {}; }
    static Transform rotation(double radians);
    static Transform scale(double sx, double sy);
    static Transform translation(double tx, double ty);

    bool isIdentity() const { return *this == Transform{}; }
    bool operator==(const Transform&) const = default;
    // This transform followed by `then`.
    Transform concat(const Transform& then) const;
    Transform scaled(double sx, double sy) const { return scale(sx, sy).concat(*this); }
    Transform translated(double x, double y) const { return translation(x, y).concat(*this); }
    Transform inverted() const;
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Bounding box of the transformed rectangle.
    Rect apply(const Rect& r) const;
    double rotationAngle() const;
};

std::string toString(Point p);
std::string toString(Size s);
// "{{x, y}, {w, h}}", the form keyboard notifications carry their frames in.
std::string toString(const Rect& r);
// Reads the form toString(Rect) writes; an unreadable text gives an empty rectangle.
Rect rectFromString(const std::string& text);

}  // namespace platform
