#include "platform/store/row_values.h"

#include <algorithm>
#include <stdexcept>

namespace platform {

namespace {
// A new row's buffer starts at this size, so a typical row grows it once or twice, not per value.
constexpr size_t kFirstRowBytes = 256;
}  // namespace

void RowValues::reset(size_t count, size_t bytes) {
    slots_.assign(count, Slot{});
    bytes_.clear();
    // A known size still starts at the first buffer's size, so the first value does not move it.
    if (bytes > 0) bytes_.reserve(std::max(bytes, kFirstRowBytes));
    unused_ = 0;
}

void RowValues::checkIndex(size_t index) const {
    if (index >= slots_.size())
        throw std::out_of_range("value " + std::to_string(index) + " of a row of " +
                                std::to_string(slots_.size()));
}

RowValues::Value RowValues::at(size_t index) const {
    checkIndex(index);
    const Slot& slot = slots_[index];
    if (slot.length == kAbsent) return std::nullopt;
    return std::string_view(bytes_).substr(slot.offset, slot.length);
}

bool RowValues::set(size_t index, Value value) {
    checkIndex(index);
    Slot& slot = slots_[index];
    // Unchanged: absent to absent, or the same text (a new row's values are all absent first).
    if (slot.length == kAbsent ? !value
                               : value && value->size() == slot.length &&
                                     std::string_view(bytes_).substr(slot.offset, slot.length) == *value)
        return false;
    const size_t old = slot.length == kAbsent ? 0 : slot.length;
    if (!value) {
        unused_ += old;
        slot = Slot{};
        return true;
    }
    if (slot.length != kAbsent && value->size() <= old) {
        // Fits where the old text was (memmove: the new text may overlap it).
        if (!value->empty()) bytes_.replace(slot.offset, value->size(), value->data(), value->size());
        unused_ += old - value->size();
        slot.length = value->size();
        return true;
    }
    // The text may live in this buffer, which append() can move: copy it out first then.
    const bool inside =
        !bytes_.empty() && value->data() >= bytes_.data() && value->data() < bytes_.data() + bytes_.size();
    const std::string copy = inside ? std::string(*value) : std::string();
    const std::string_view text = inside ? std::string_view(copy) : *value;
    unused_ += old;
    slot.length = kAbsent;  // out of the buffer while it may be compacted
    const size_t offset = append(text);
    slots_[index] = Slot{offset, text.size()};
    return true;
}

size_t RowValues::append(std::string_view text) {
    if (unused_ > 0 && unused_ * 2 > bytes_.size() && bytes_.size() + text.size() > bytes_.capacity())
        compact();
    if (bytes_.capacity() < kFirstRowBytes && bytes_.size() + text.size() <= kFirstRowBytes)
        bytes_.reserve(kFirstRowBytes);
    const size_t offset = bytes_.size();
    bytes_.append(text);
    return offset;
}

void RowValues::compact() {
    std::string packed;
    packed.reserve(bytes_.size() - unused_);
    for (Slot& slot : slots_) {
        if (slot.length == kAbsent) continue;
        const size_t offset = packed.size();
        packed.append(bytes_, slot.offset, slot.length);
        slot.offset = offset;
    }
    bytes_ = std::move(packed);
    unused_ = 0;
}

bool holdsEvery(const RowValues& values, const ValueTerms& terms) {
    for (const auto& [index, value] : terms)
        if (values.at(index) != RowValues::Value(value)) return false;
    return true;
}

int compareRowValues(RowValues::Value a, RowValues::Value b) {
    if (!a || !b) return a ? 1 : (b ? -1 : 0);
    const int c = a->compare(*b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace platform
