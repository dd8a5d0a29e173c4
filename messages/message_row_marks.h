#pragma once
// What the two message rows share: the identity badge and the line spacing of their texts.

#include <optional>
#include <string>

#include "platform/ui/label.h"
#include "platform/ui/layout_constraint.h"
#include "platform/ui/text/attributed_string.h"

// The width of a shown identity badge, and the width constant that closes the space of a hidden one.
inline constexpr double kIdentityBadgeWidth = 26;
inline constexpr double kHiddenIdentityBadgeWidth = -33;

// The identity badge by identity code: "0" 地主 (green), "1" 商家 (red), "2" 专家 (violet), shown at
// kIdentityBadgeWidth; any other code, or none, hides it and closes its space (kHiddenIdentityBadgeWidth).
void applyIdentityBadge(platform::Label& identity, platform::LayoutConstraint& identityWidth,
                        const std::optional<std::string>& code);

// A line spacing of 5, optionally with a head indent for every line.
platform::TextAttributes messageRowLineSpacing(double headIndent = 0);
