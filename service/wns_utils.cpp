/*
 * Reads a colour text by normalising it, checking its length and turning three two-character pairs
 * into red, green and blue.
 */
#include "service/wns_utils.h"

#include <string>

#include "platform/foundation/text.h"

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The leading hexadecimal digits of a two-character pair; 0 when it begins with none.
int pairValue(std::string_view pair) {
    // "46" gives 4 * 16 + 6 = 70; "4G" stops at the G and gives 4.
    int value = 0;
    for (char c : pair) {
        int d = hexDigit(c);
        if (d < 0) break;
        value = value * 16 + d;
    }
    return value;
}

}  // namespace

platform::Color WnsUtils::colorWithHexString(std::string_view text) {
    std::string s = platform::toUpperAscii(platform::trim(text));
    // Also keeps front() below from an empty string. "#12345" passes here with six characters,
    // then turns white with five left.
    if (platform::utf16Length(s) < 6) return platform::Color::white();
    if (s.front() == '#') s.erase(0, 1);
    if (platform::utf16Length(s) != 6) return platform::Color::white();
    return platform::Color::rgb255(pairValue(platform::utf16Substring(s, 0, 2)),
                                   pairValue(platform::utf16Substring(s, 2, 2)),
                                   pairValue(platform::utf16Substring(s, 4, 2)));
}
