#pragma once
// The values of one stored row: optional texts by attribute position. The positions and the texts
// share one heap block (the positions first, the texts back to back after them), so a row costs one
// small allocation however many texts it has, which is what makes building and reading many rows
// cheap. An absent value differs from an empty one. A row holds less than 4 GiB of text (SQLite
// stores at most 1 GB in a row anyway); setting more throws std::length_error.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class RowValues {
  public:
    using Value = std::optional<std::string_view>;

    RowValues() = default;
    RowValues(const RowValues& other);
    RowValues(RowValues&& other) noexcept;
    RowValues& operator=(const RowValues& other);
    RowValues& operator=(RowValues&& other) noexcept;
    ~RowValues();

    // `count` values, every one absent, with room for `bytes` of text before the buffer grows.
    void reset(size_t count, size_t bytes = 0);
    size_t size() const { return count_; }
    // Bytes of text the values hold.
    size_t textBytes() const { return used_ - unused_; }

    // The value at `index`, valid until the next change of these values. Throws std::out_of_range
    // past the end.
    Value at(size_t index) const {
        if (index >= count_) outOfRange(index);
        return valueOf(slots()[index]);
    }
    // Calls visit(index, value) for every value in order (as at() gives them).
    template <class Visit>
    void forEach(Visit&& visit) const {
        for (size_t i = 0; i < count_; ++i) visit(i, valueOf(slots()[i]));
    }
    // Sets the value at `index` (the text is copied, and may be one of these values); returns
    // whether it changed. Throws std::out_of_range past the end.
    bool set(size_t index, Value value) {
        // A first value that fits after the others (a new row being filled) is copied straight
        // there: the copy cannot overlap its source, even one of these values.
        if (index < count_ && value && slots()[index].length == kAbsent &&
            value->size() <= textCapacity() - used_) {
            slots()[index] = Slot{uint32_t(used_), uint32_t(value->size())};
            copyText(used_, *value);
            used_ += value->size();
            return true;
        }
        return setSlowly(index, value);
    }

  private:
    // Offsets and lengths in 32 bits keep a row of a few dozen values within one small block.
    static constexpr uint32_t kAbsent = UINT32_MAX;
    static constexpr size_t kMostTextBytes = kAbsent - 1;
    struct Slot {
        uint32_t offset = 0;  // in text()
        uint32_t length = kAbsent;
    };

    Value valueOf(const Slot& slot) const {
        if (slot.length == kAbsent) return std::nullopt;
        return std::string_view(text() + slot.offset, slot.length);
    }
    Slot* slots() const { return static_cast<Slot*>(block_); }
    char* text() const { return reinterpret_cast<char*>(slots() + count_); }
    size_t textCapacity() const { return blockBytes_ - count_ * sizeof(Slot); }
    [[noreturn]] void outOfRange(size_t index) const;
    void copyText(size_t offset, std::string_view value) {
        if (!value.empty()) std::memcpy(text() + offset, value.data(), value.size());
    }
    bool setSlowly(size_t index, Value value);
    // Copies `text` to the end of the texts, first dropping the bytes no value uses when they are
    // most of them; returns where it starts. `text` must not be one of these values.
    size_t append(std::string_view text);
    // Makes room for `extra` more bytes of text, packing the texts when most bytes are unused.
    void grow(size_t extra);

    void* block_ = nullptr;  // count_ slots, then the texts; malloc'ed
    size_t blockBytes_ = 0;
    size_t count_ = 0;
    size_t used_ = 0;    // bytes of text() written; textCapacity() is at most kMostTextBytes
    size_t unused_ = 0;  // bytes of text() that no value uses any more
};

// Absent sorts before any text; texts compare byte by byte. -1, 0 or 1.
int compareRowValues(RowValues::Value a, RowValues::Value b);

// A request's equality terms: attribute positions with the value each must hold (none: absent).
using ValueTerms = std::vector<std::pair<size_t, std::optional<std::string>>>;
// Whether `values` holds every term.
bool holdsEvery(const RowValues& values, const ValueTerms& terms);

}  // namespace platform
