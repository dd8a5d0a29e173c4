#pragma once
// The crop screens write their colours as hex texts ("#46bc62").

#include "service/wns_utils.h"

namespace crop_colors {
inline platform::Color hex(const char* text) {
    return WnsUtils::colorWithHexString(text);
}
}  // namespace crop_colors
