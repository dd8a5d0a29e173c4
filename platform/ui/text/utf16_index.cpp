#include "platform/ui/text/utf16_index.h"

#include <algorithm>

namespace platform::textdetail {

CodePoint decodeAt(std::string_view s, size_t pos) {
    const auto b0 = static_cast<unsigned char>(s[pos]);
    const CodePoint bad{0xFFFD, 1, false};
    if (b0 < 0x80) return {b0, 1, true};
    size_t len;
    char32_t cp;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
    } else {
        return bad;
    }
    if (pos + len > s.size()) return bad;
    for (size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) return bad;
        cp = (cp << 6) | (b & 0x3F);
    }
    static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return bad;
    return {cp, len, true};
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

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
