/*
 * Raises and lowers the keyboard for text inputs and does the editing arithmetic on UTF-8 strings
 * whose ranges count UTF-16 units. The keyboard part follows the responder that is taking over;
 * the textedit functions keep no state and build on characters(), which splits a string by its
 * lead bytes.
 */
#include "platform/ui/text_input.h"

#include <algorithm>

#include "platform/foundation/text.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/screen.h"

namespace platform {

void TextInputTraits::showKeyboard() {
    Keyboard::showFor(inputView_, accessoryView_);
}

void TextInputTraits::hideKeyboard() {
    // When focus moves from one input to another the keyboard stays up instead of dropping and
    // rising again.
    if (dynamic_cast<TextInputTraits*>(Responder::incomingFirstResponder())) return;
    Keyboard::hide();
}

void TextInputTraits::reloadInputViews() {
    if (isEditingNow()) showKeyboard();
}

namespace textedit {

std::string replace(const std::string& text, TextRange range, const std::string& replacement) {
    size_t len = utf16Length(text);
    size_t from = std::min(range.location, len);
    // A range past the end shrinks to an insertion there: {5, 3} in "hi" gives from = to = 2.
    size_t to = std::min(range.end(), len);
    return utf16SubstringTo(text, from) + replacement + utf16SubstringFrom(text, to);
}

std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits tell the length. Any other byte, such as a stray continuation
        // byte, counts as one, so the loop always advances.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        n = std::min(n, text.size() - i);
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

TextRange lastCharacter(const std::string& text) {
    if (text.empty()) return {};
    auto chars = characters(text);
    size_t units = utf16Length(chars.back());
    return {utf16Length(text) - units, units};
}

std::string masked(const std::string& text) {
    std::string out;
    for (size_t i = 0, n = characters(text).size(); i < n; ++i) out += "•";
    return out;
}

}  // namespace textedit

}  // namespace platform
