/*
 * Decodes UTF-8 one character at a time, to clean text and to build a table holding the byte
 * offset of every UTF-16 unit. The lookups answer from that table alone: byte to unit by binary
 * search, boundary questions by comparing neighbouring entries. They rely on entries that never
 * decrease and on a last entry equal to the text's size.
 */
#include "platform/ui/text/utf16_index.h"

#include <algorithm>

namespace platform::textdetail {

std::string sanitizedUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t pos = 0; pos < s.size();) {
        const CodePoint c = decodeAt(s, pos);
        if (c.valid) {
            out.append(s.substr(pos, c.bytes));
        } else {
            appendUtf8(out, 0xFFFD);
        }
        pos += c.bytes;
    }
    return out;
}

Utf16Index::Utf16Index(std::string_view utf8) {
    offsets_.reserve(utf8.size() + 1);
    for (size_t pos = 0; pos < utf8.size();) {
        const CodePoint c = decodeAt(utf8, pos);
        // For "a😀b" the table becomes 0, 1, 1, 5, 6: both units of the pair hold the character's
        // first byte, and isBoundary finds the middle of a pair by that repeat.
        for (size_t u = 0; u < c.units(); ++u) offsets_.push_back(static_cast<uint32_t>(pos));
        pos += c.bytes;
    }
    offsets_.push_back(static_cast<uint32_t>(utf8.size()));
}

size_t Utf16Index::unitIndex(size_t byteOffset) const {
    // First unit whose offset is past byteOffset, minus one: the unit whose character holds it;
    // for the second unit of a pair, step back to the first.
    auto it = std::upper_bound(offsets_.begin(), offsets_.end(), byteOffset);
    size_t index = static_cast<size_t>(it - offsets_.begin());
    index = index == 0 ? 0 : index - 1;
    return floorBoundary(std::min(index, length()));
}

bool Utf16Index::isBoundary(size_t index) const {
    if (index == 0 || index >= length()) return true;
    return offsets_[index] != offsets_[index - 1];
}

size_t Utf16Index::floorBoundary(size_t index) const {
    index = std::min(index, length());
    return isBoundary(index) ? index : index - 1;
}

size_t Utf16Index::ceilBoundary(size_t index) const {
    index = std::min(index, length());
    return isBoundary(index) ? index : index + 1;
}

}  // namespace platform::textdetail
