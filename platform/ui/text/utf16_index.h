#pragma once
// UTF-8 text seen as UTF-16 units: decoding, and the map between byte offsets and unit indexes that
// attributed text and the layout back ends share. Internal to the text engine.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/utf8.h"

namespace platform::textdetail {

using CodePoint = Utf8Char;
inline CodePoint decodeAt(std::string_view s, size_t pos) {
    return decodeUtf8At(s, pos);
}
using platform::appendUtf8;

// The text with every invalid byte replaced by U+FFFD (one UTF-16 unit, like the byte it replaces).
std::string sanitizedUtf8(std::string_view s);

// Byte offset of every UTF-16 unit boundary of a valid UTF-8 text. The second unit of a surrogate
// pair maps to the start of its character, so any unit index gives a byte offset that starts a
// character.
class Utf16Index {
  public:
    Utf16Index() : offsets_{0} {}
    explicit Utf16Index(std::string_view utf8);

    size_t length() const { return offsets_.size() - 1; }
    // Byte offset of unit `index` (clamped to the end).
    size_t byteOffset(size_t index) const { return offsets_[index < length() ? index : length()]; }
    // Unit index of the character that starts at or contains byte `offset` (clamped to the end).
    size_t unitIndex(size_t byteOffset) const;
    // Whether a cut at `index` leaves whole characters on both sides.
    bool isBoundary(size_t index) const;
    // The boundary at or before `index`, and the one at or after it.
    size_t floorBoundary(size_t index) const;
    size_t ceilBoundary(size_t index) const;

  private:
    std::vector<uint32_t> offsets_;  // length() + 1 entries
};

}  // namespace platform::textdetail
