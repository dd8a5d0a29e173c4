#pragma once
// Badge colours of a person's identity, shared by every row that shows a person.

#include "platform/foundation/color.h"

namespace identity_badge {
inline const platform::Color kGreen = platform::colorFromHex("#46BC62");   // 地主, identity names
inline const platform::Color kRed = platform::colorFromHex("#F34145");     // 商家
inline const platform::Color kPurple = platform::colorFromHex("#868CEB");  // 专家
}  // namespace identity_badge
