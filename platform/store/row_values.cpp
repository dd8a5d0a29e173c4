#include "platform/store/row_values.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>

namespace platform {

namespace {
// A new row's texts start with room for this many bytes, so a typical row grows once or twice, not
// per value.
constexpr size_t kFirstRowBytes = 256;
// At most this much room beyond what a growing row needs.
constexpr size_t kRowSlackBytes = 64 * 1024;

[[noreturn]] void tooMuchText() {
    throw std::length_error("a row holds less than 4 GiB of text");
}

void* allocateRow(size_t bytes) {
    void* block = std::malloc(bytes);
    if (!block) throw std::bad_alloc();
    return block;
}
}  // namespace

RowValues::RowValues(const RowValues& other)
    : count_(other.count_), used_(other.used_), unused_(other.unused_) {
    // The slots and the texts written so far are one run at the start of the block.
    const size_t bytes = count_ * sizeof(Slot) + used_;
    if (bytes == 0) return;
    block_ = allocateRow(bytes);
    blockBytes_ = bytes;
    std::memcpy(block_, other.block_, bytes);
}

RowValues::RowValues(RowValues&& other) noexcept
    : block_(std::exchange(other.block_, nullptr)),
      blockBytes_(std::exchange(other.blockBytes_, 0)),
      count_(std::exchange(other.count_, 0)),
      used_(std::exchange(other.used_, 0)),
      unused_(std::exchange(other.unused_, 0)) {}

RowValues& RowValues::operator=(const RowValues& other) {
    if (this != &other) *this = RowValues(other);
    return *this;
}

RowValues& RowValues::operator=(RowValues&& other) noexcept {
    if (this == &other) return *this;
    std::free(block_);
    block_ = std::exchange(other.block_, nullptr);
    blockBytes_ = std::exchange(other.blockBytes_, 0);
    count_ = std::exchange(other.count_, 0);
    used_ = std::exchange(other.used_, 0);
    unused_ = std::exchange(other.unused_, 0);
    return *this;
}

RowValues::~RowValues() {
    std::free(block_);
}

void RowValues::reset(size_t count, size_t bytes) {
    // A known size still starts at the first texts' size, so the first value does not move them.
    const size_t needed =
        count * sizeof(Slot) + (bytes > 0 ? std::min(std::max(bytes, kFirstRowBytes), kMostTextBytes) : 0);
    if (needed > blockBytes_) {
        void* block = allocateRow(needed);
        std::free(block_);
        block_ = block;
        blockBytes_ = needed;
    }
    count_ = count;
    used_ = 0;
    unused_ = 0;
    std::uninitialized_fill_n(slots(), count, Slot{});
}

void RowValues::outOfRange(size_t index) const {
    throw std::out_of_range("value " + std::to_string(index) + " of a row of " + std::to_string(count_));
}

bool RowValues::setSlowly(size_t index, Value value) {
    if (index >= count_) outOfRange(index);
    Slot& slot = slots()[index];
    // Unchanged: absent to absent, or the same text (a new row's values are all absent first).
    if (slot.length == kAbsent ? !value
                               : value && value->size() == slot.length &&
                                     std::string_view(text() + slot.offset, slot.length) == *value)
        return false;
    const size_t old = slot.length == kAbsent ? 0 : slot.length;
    if (!value) {
        unused_ += old;
        slot = Slot{};
        return true;
    }
    if (slot.length != kAbsent && value->size() <= old) {
        // Fits where the old text was (memmove: the new text may overlap it).
        if (!value->empty()) std::memmove(text() + slot.offset, value->data(), value->size());
        unused_ += old - value->size();
        slot.length = value->size();
        return true;
    }
    // The text may live in these values, which growing moves: copy it out first then.
    const auto from = reinterpret_cast<std::uintptr_t>(value->data());
    const auto begin = reinterpret_cast<std::uintptr_t>(text());
    const bool inside = used_ > 0 && from >= begin && from < begin + used_;
    const std::string copy = inside ? std::string(*value) : std::string();
    const std::string_view source = inside ? std::string_view(copy) : *value;
    unused_ += old;
    slot.length = kAbsent;  // out of the texts while they may be packed
    const size_t offset = append(source);
    slots()[index] = Slot{uint32_t(offset), uint32_t(source.size())};
    return true;
}

size_t RowValues::append(std::string_view source) {
    if (source.size() > textCapacity() - used_) grow(source.size());
    const size_t offset = used_;
    copyText(offset, source);
    used_ += source.size();
    return offset;
}

void RowValues::grow(size_t extra) {
    const size_t slotBytes = count_ * sizeof(Slot);
    const size_t live = used_ - unused_;
    if (extra > kMostTextBytes - live) tooMuchText();
    // Most bytes unused, or room only without them: the live texts move, packed, to a new block.
    if ((unused_ > 0 && unused_ * 2 > used_) || extra > kMostTextBytes - used_) {
        const size_t room = std::min(std::max(live + extra, kFirstRowBytes), kMostTextBytes);
        void* block = allocateRow(slotBytes + room);
        Slot* to = static_cast<Slot*>(block);
        char* packed = reinterpret_cast<char*>(to + count_);
        size_t offset = 0;
        for (size_t i = 0; i < count_; ++i) {
            Slot slot = slots()[i];
            if (slot.length != kAbsent) {
                if (slot.length > 0) std::memcpy(packed + offset, text() + slot.offset, slot.length);
                slot.offset = uint32_t(offset);
                offset += slot.length;
            }
            to[i] = slot;
        }
        std::free(block_);
        block_ = block;
        blockBytes_ = slotBytes + room;
        used_ = offset;
        unused_ = 0;
        return;
    }
    // Room for twice what the row needs, so that a growing row moves seldom; past what a typical row
    // holds, for what it needs and a little more, so that a row with one huge text (a 5 MB question)
    // is neither doubled nor moved again for the short values set after it.
    const size_t needed = used_ + extra;
    const size_t room =
        std::min(std::max(needed + std::min(needed, kRowSlackBytes), kFirstRowBytes), kMostTextBytes);
    void* block = std::realloc(block_, slotBytes + room);
    if (!block) throw std::bad_alloc();
    block_ = block;
    blockBytes_ = slotBytes + room;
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
