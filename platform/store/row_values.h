#pragma once
// The values of one stored row: optional texts by attribute position, kept back to back in one
// buffer. A row costs two allocations however many texts it has, which is what makes building and
// reading many rows cheap. An absent value differs from an empty one.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class RowValues {
  public:
    using Value = std::optional<std::string_view>;

    // `count` values, every one absent, with room for `bytes` of text before the buffer grows.
    void reset(size_t count, size_t bytes = 0);
    size_t size() const { return slots_.size(); }
    // Bytes of text the values hold.
    size_t textBytes() const { return bytes_.size() - unused_; }

    // The value at `index`, valid until the next change of these values. Throws std::out_of_range
    // past the end.
    Value at(size_t index) const;
    // Sets the value at `index` (the text is copied, and may be one of these values); returns
    // whether it changed. Throws std::out_of_range past the end.
    bool set(size_t index, Value value);

  private:
    static constexpr size_t kAbsent = static_cast<size_t>(-1);
    struct Slot {
        size_t offset = 0;
        size_t length = kAbsent;
    };
    void checkIndex(size_t index) const;
    // Copies `text` to the end of the buffer, first dropping the bytes no value uses when they are
    // most of it; returns where it starts.
    size_t append(std::string_view text);
    void compact();

    std::vector<Slot> slots_;
    std::string bytes_;
    size_t unused_ = 0;  // bytes of bytes_ that no value uses any more
};

// Absent sorts before any text; texts compare byte by byte. -1, 0 or 1.
int compareRowValues(RowValues::Value a, RowValues::Value b);

// A request's equality terms: attribute positions with the value each must hold (none: absent).
using ValueTerms = std::vector<std::pair<size_t, std::optional<std::string>>>;
// Whether `values` holds every term.
bool holdsEvery(const RowValues& values, const ValueTerms& terms);

}  // namespace platform
