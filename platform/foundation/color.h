#pragma once
// Colours as RGBA components in 0...1, and hexadecimal colour text.

#include <string_view>

namespace platform {

struct Color {
    double r = 0, g = 0, b = 0, a = 1;

    // Constructors, so that Color(r, g, b, a) builds with compilers that lack C++20's parenthesised
    // aggregate initialisation (clang before 16).
    constexpr Color() = default;
    constexpr Color(double r, double g, double b, double a = 1) : r(r), g(g), b(b), a(a) {}

    static Color rgba(double r, double g, double b, double a = 1) { return {r, g, b, a}; }
    // Components in 0...255, alpha in 0...1.
    static Color rgb255(int r, int g, int b, double a = 1) { return {r / 255.0, g / 255.0, b / 255.0, a}; }
    static Color white() { return {1, 1, 1, 1}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color clear() { return {0, 0, 0, 0}; }
    static Color gray() { return {0.5, 0.5, 0.5, 1}; }
    static Color lightGray() { return {2 / 3.0, 2 / 3.0, 2 / 3.0, 1}; }
    static Color darkGray() { return {1 / 3.0, 1 / 3.0, 1 / 3.0, 1}; }
    static Color red() { return {1, 0, 0, 1}; }
    static Color green() { return {0, 1, 0, 1}; }
    static Color blue() { return {0, 0, 1, 1}; }

    Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
    bool operator==(const Color&) const = default;
};

// Reads "#46BC62", "46bc62" or "  #46BC62\n" (white space around is ignored, letter case too) as an
// opaque colour; with `allowAlpha`, also eight digits "RRGGBBAA". Any other text gives white.
Color colorFromHex(std::string_view text, bool allowAlpha = true);

}  // namespace platform
