#pragma once
// Colours from the hexadecimal texts that the screens write ("46BC62", "#212121").

#include <string_view>

#include "platform/foundation/color.h"

struct WnsUtils {
    // White space and line ends trimmed, upper-cased, one leading "#" dropped; exactly six
    // hexadecimal digits remaining give that opaque colour. Anything else (fewer than six characters
    // counting the "#", or not six once it is dropped) gives white; a pair that does not begin with
    // a hexadecimal digit reads as 0.
    static platform::Color colorWithHexString(std::string_view text);
};
