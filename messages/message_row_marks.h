#pragma once
// What the two message rows share: the person line, the identity badge and the line spacing of their
// texts.

#include <optional>
#include <string>

#include "common/person_line.h"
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

// The margin of a message row, around its avatar and its content.
inline constexpr double kMessageRowMargin = 12;

// The person line of a message row, at the sizes of a person_line::Preset: the avatar `avatarSide`
// square at the margin, the name 10 after it and fitted to its text at most `nameMaxWidth` wide, the
// identity badge after the name; the address `addressGap` under the name and `addressWidth` wide
// whatever its text.
person_line::Sizes messageRowLine(double avatarSide, double nameMaxWidth, double addressGap = 0,
                                  double addressWidth = 0);

// A line spacing of 5, optionally with a head indent for every line.
platform::TextAttributes messageRowLineSpacing(double headIndent = 0);
