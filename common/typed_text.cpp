/*
 * Finds the first whole copy of the posted text, joins what stood around it, and writes the field
 * only on a change.
 */
#include "common/typed_text.h"

#include "platform/foundation/text.h"

namespace typedtext {

bool isBlank(std::string_view text) {
    return platform::trim(text).empty();
}

std::string leftAfterSending(std::string_view inField, std::string_view sent) {
    const size_t at = sent.empty() ? std::string_view::npos : inField.find(sent);
    // An empty `sent` counts as not found; taking "XY" out of "abXYcd" leaves "abcd".
    if (at == std::string_view::npos) return std::string(inField);
    std::string left(inField.substr(0, at));
    left.append(inField.substr(at + sent.size()));
    return left;
}

bool takeSentTextOut(platform::TextView& field, std::string_view sent) {
    const std::string before = field.text();
    std::string left = leftAfterSending(before, sent);
    if (left == before) return false;
    field.setText(std::move(left));
    return true;
}

}  // namespace typedtext
