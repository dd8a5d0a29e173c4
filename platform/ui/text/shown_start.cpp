/*
 * Decodes UTF-8 text one character at a time to find how much of its start is laid out, and ends a
 * text in an ellipsis.
 */
#include "platform/ui/text/shown_start.h"

#include <glib.h>

#include "platform/foundation/utf8.h"

namespace platform {

namespace {
constexpr char32_t kZeroWidthNonJoiner = 0x200C;
constexpr char32_t kZeroWidthJoiner = 0x200D;
}  // namespace

bool joinsCluster(char32_t cp) {
    if (cp < 0x300) return false;  // no mark comes earlier
    // Joiners, skin tones and tags are not marks by Unicode category, so the last test would miss
    // them.
    if (cp == kZeroWidthNonJoiner || cp == kZeroWidthJoiner) return true;
    if (cp >= 0x1F3FB && cp <= 0x1F3FF) return true;  // emoji skin tones
    if (cp >= 0xE0020 && cp <= 0xE007F) return true;  // tags
    // Nonspacing, spacing and enclosing marks (the variation selectors among them).
    return g_unichar_ismark(static_cast<gunichar>(cp));
}

void appendEllipsis(AttributedString& text) {
    TextAttributes look;
    if (!text.empty()) {
        const TextAttributes last = text.attributesAt(text.length() - 1);
        // Underline and attachment are not copied, so the ellipsis takes on neither.
        look.font = last.font;
        look.foregroundColor = last.foregroundColor;
        look.paragraphStyle = last.paragraphStyle;
    }
    text.append("…", look);
}

ShownStart shownStart(std::string_view text, size_t maxUnits) {
    ShownStart out;
    size_t joined = 0;
    for (size_t pos = 0; pos < text.size();) {
        const Utf8Char c = decodeUtf8At(text, pos);
        const size_t units = c.units();
        const bool joins = c.valid && joinsCluster(c.value);
        joined = joins ? joined + 1 : 0;
        // Tested before the character is counted: a letter followed by 31 marks keeps the letter
        // and 30 of them.
        if (joined > kMostJoinedInCluster) {
            out.cut = out.atCluster = true;
            return out;
        }
        // With 4 of 5 units taken, a two-unit emoji is left out whole.
        if (out.units + units > maxUnits) {
            out.cut = true;
            return out;
        }
        out.units += units;
        pos += c.bytes;
        out.bytes = pos;
    }
    return out;
}

}  // namespace platform
