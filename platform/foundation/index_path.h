#pragma once
// A row's place in a sectioned list: the section, then the row inside it.

#include <cstddef>
#include <ostream>

namespace platform {

struct IndexPath {
    size_t section = 0;
    size_t row = 0;

    // Constructors, so that IndexPath(section, row) builds with compilers that lack C++20's
    // parenthesised aggregate initialisation (clang before 16).
    constexpr IndexPath() = default;
    constexpr IndexPath(size_t section, size_t row) : section(section), row(row) {}

    friend bool operator==(const IndexPath&, const IndexPath&) = default;
    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
    friend std::ostream& operator<<(std::ostream& out, const IndexPath& p) {
        return out << "[" << p.section << "," << p.row << "]";
    }
};

inline IndexPath indexPathForRow(size_t row, size_t section) {
    return IndexPath{section, row};
}

}  // namespace platform
