/*
 * Parses RRGGBB text, with an optional leading "#" and, where allowed, a final alpha pair, into
 * components from 0 to 1, giving white for malformed text.
 */
#include "platform/foundation/color.h"

#include <string>

#include "platform/foundation/text.h"

namespace platform {

namespace {

int hexPair(std::string_view s, size_t at) {
    int value = 0;
    for (size_t i = at; i < at + 2; ++i) {
        const char c = s[i];
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else {
            return -1;
        }
        value = value * 16 + digit;
    }
    return value;
}

}  // namespace

Color colorFromHex(std::string_view text, bool allowAlpha) {
    std::string s = trim(text);
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    // This length check keeps hexPair() inside the text and the loop within parts.
    if (s.size() != 6 && !(allowAlpha && s.size() == 8)) return Color::white();
    // Alpha starts at 255, so six digits give an opaque color: "FF8000" becomes 1, about 0.502, 0
    // and 1.
    int parts[4] = {0, 0, 0, 255};
    for (size_t i = 0; i * 2 < s.size(); ++i) {
        parts[i] = hexPair(s, i * 2);
        if (parts[i] < 0) return Color::white();
    }
    return {parts[0] / 255.0, parts[1] / 255.0, parts[2] / 255.0, parts[3] / 255.0};
}

}  // namespace platform
