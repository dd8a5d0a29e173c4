#include "messages/message_row_marks.h"

#include "messages/vk_note_message_view_cell.h"
#include "service/wns_utils.h"

using namespace platform;

void applyIdentityBadge(Label& identity, LayoutConstraint& identityWidth, const std::optional<std::string>& code) {
    struct Badge {
        const char* code;
        const char* text;
        Color colour;
    };
    const Badge badges[] = {{"0", "地主", WnsUtils::colorWithHexString("46BC62")},
                            {"1", "商家", Color::rgb255(243, 65, 69)},
                            {"2", "专家", Color::rgb255(134, 140, 235)}};
    for (const auto& badge : badges) {
        if (code == std::optional<std::string>(badge.code)) {
            identity.setHidden(false);
            identity.setText(badge.text);
            identity.setBackgroundColor(badge.colour);
            // A reused row that hid its badge before gets the full width back.
            identityWidth.setConstant(VKNoteMessageViewCell::kIdentityWidth);
            return;
        }
    }
    identity.setHidden(true);
    identityWidth.setConstant(VKNoteMessageViewCell::kHiddenIdentityWidth);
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
