#pragma once
// Badge colours and titles of a person's identity, shared by every row that shows a person.

#include <string_view>

#include "platform/foundation/color.h"

namespace identity_badge {
inline const platform::Color kGreen = platform::colorFromHex("#46BC62");   // 地主, identity names
inline const platform::Color kRed = platform::colorFromHex("#F34145");     // 商家
inline const platform::Color kPurple = platform::colorFromHex("#868CEB");  // 专家

struct Badge {
    const char* title;
    platform::Color colour;
    bool isOther;  // none of the known codes: the rows hide such a badge
};

// The badge of an identity code: "0" 地主, "1" 商家, "2" 专家, "100" 酋长, any other 其他.
inline Badge badgeFor(std::string_view code) {
    if (code == "0") return {"地主", kGreen, false};
    if (code == "1") return {"商家", kRed, false};
    if (code == "2") return {"专家", kPurple, false};
    if (code == "100") return {"酋长", platform::Color::gray(), false};
    return {"其他", platform::Color::gray(), true};
}
}  // namespace identity_badge
