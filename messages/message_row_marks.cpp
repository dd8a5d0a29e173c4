#include "messages/message_row_marks.h"

#include "common/identity_badge_colors.h"

using namespace platform;

void applyIdentityBadge(Label& identity, LayoutConstraint& identityWidth,
                        const std::optional<std::string>& code) {
    // Message rows show only the badges of the identities "0", "1" and "2".
    if (code == "0" || code == "1" || code == "2") {
        const auto badge = identity_badge::badgeFor(*code);
        identity.setHidden(false);
        identity.setText(badge.title);
        identity.setBackgroundColor(badge.colour);
        // A reused row that hid its badge before gets the full width back.
        identityWidth.setConstant(kIdentityBadgeWidth);
        return;
    }
    identity.setHidden(true);
    identityWidth.setConstant(kHiddenIdentityBadgeWidth);
}

person_line::Sizes messageRowLine(double avatarSide, double nameMaxWidth, double addressGap,
                                  double addressWidth) {
    // The preset's line at the row's margin; the row gives the name's room and the address's width,
    // which the address keeps whatever its text.
    constexpr person_line::Preset kMessageRow{.top = kMessageRowMargin, .avatarGap = 10};
    person_line::Sizes sizes =
        kMessageRow.sizes({.left = kMessageRowMargin, .avatarSide = avatarSide, .lineGap = addressGap});
    sizes.nameMaxWidth = nameMaxWidth;
    sizes.placeMaxWidth = addressWidth;
    sizes.placeFits = false;
    return sizes;
}

TextAttributes messageRowLineSpacing(double headIndent) {
    ParagraphStyle style;
    style.lineSpacing = 5;
    style.headIndent = headIndent;
    style.firstLineHeadIndent = headIndent;
    TextAttributes attributes;
    attributes.paragraphStyle = style;
    return attributes;
}
