/*
 * Text helpers without state: each takes its input by reference and returns a new value. Deleting
 * a marked span is replacing it with nothing, so both operations share one loop and its stopping
 * rule.
 */
#include "common/qh_nsstring_ctg.h"

#include "platform/foundation/encoding.h"
#include "platform/foundation/text.h"
#include "platform/net/url.h"

bool NSStringQHNSStringCtg::isNotEmptyCtg(const std::optional<std::string>& text) {
    if (!text) return false;
    // Only U+0020 counts as blank; a tab or newline makes the text non-empty.
    return text->find_first_not_of(' ') != std::string::npos;
}

bool NSStringQHNSStringCtg::isNotEmptyWithSpace(const std::string& text) {
    return !text.empty();
}

std::string NSStringQHNSStringCtg::stringByDeleteSignForm_andRightSign(const std::string& text,
                                                                       const std::string& left,
                                                                       const std::string& right) {
    return stringByReplacingSignForm_andRightSign_andReplacingStr(text, left, right, "");
}

std::string NSStringQHNSStringCtg::stringByReplacingSignForm_andRightSign_andReplacingStr(
    const std::string& text, const std::string& left, const std::string& right,
    const std::string& replacement) {
    // An empty mark would be found at position 0 of any text, so it marks no span.
    if (left.empty() || right.empty()) return text;
    std::string result = text;
    for (;;) {
        size_t l = result.find(left);
        size_t r = result.find(right);
        // Both searches start from the beginning, so a stray right mark stops the work: "a]b[c]"
        // stays whole.
        if (l == std::string::npos || r == std::string::npos || r <= l) break;
        // Up to and including the right mark's first character (a whole UTF-8 character).
        size_t firstLength = platform::utf16Substring(right, 0, 1).size();
        // With marks "[" and "]]", deleting from "a[b]]c" leaves "a]c".
        result.replace(l, r + firstLength - l, replacement);
    }
    return result;
}

std::string NSStringQHNSStringCtg::QHURLEncodedString(const std::string& text) {
    // Everything but the unreserved characters is escaped, which covers the marked set.
    return platform::percentEncode(text);
}

std::string NSStringQHNSStringCtg::qh_url(const std::string& text) {
    return platform::url::escapeUnsafe(text);
}
