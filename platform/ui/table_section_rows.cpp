/*
 * Works out row positions in a table section while storing only some rows, sorted by index; the
 * others count as having the estimated height. Each kept row's offsetThrough sums the differences
 * between real and estimated heights up to and including itself, so one binary search gives any
 * row's top.
 */
#include "platform/ui/table_section_rows.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace platform {

namespace {

std::vector<TableRow>::const_iterator firstKeptFrom(const std::vector<TableRow>& kept, size_t index) {
    return std::partition_point(kept.begin(), kept.end(),
                                [index](const TableRow& r) { return r.index < index; });
}

}  // namespace

TableRow* TableSectionRows::find(size_t index) {
    return const_cast<TableRow*>(std::as_const(*this).find(index));
}

const TableRow* TableSectionRows::find(size_t index) const {
    auto it = firstKeptFrom(kept_, index);
    return it != kept_.end() && it->index == index ? &*it : nullptr;
}

// With an estimate of 44 and only row 2 kept, at height 60, this gives 0 up to row 2 and 16 from
// row 3 on, so row 5 starts at 220 + 16 = 236 below the section's top_.
double TableSectionRows::offsetBefore(size_t index) const {
    auto it = firstKeptFrom(kept_, index);
    return it == kept_.begin() ? 0 : std::prev(it)->offsetThrough;
}

// Expects an index not kept yet, as it inserts without replacing. Inserting before kept rows
// leaves their offsets as they were; placeFrom recomputes them. The returned reference lasts only
// until the vector next changes.
TableRow& TableSectionRows::add(TableRow row) {
    const double before = offsetBefore(row.index);
    row.top = top_ + static_cast<double>(row.index) * estimate_ + before;
    row.offsetThrough = before + (row.height - estimate_);
    // Rows kept in order (a whole load, an update's walk) append.
    if (kept_.empty() || kept_.back().index < row.index) return kept_.emplace_back(std::move(row));
    auto at = kept_.begin() + (firstKeptFrom(kept_, row.index) - kept_.cbegin());
    return *kept_.insert(at, std::move(row));
}

void TableSectionRows::placeFrom(double top) {
    top_ = top;
    double offset = 0;
    for (TableRow& row : kept_) {
        row.top = top + static_cast<double>(row.index) * estimate_ + offset;
        offset += row.height - estimate_;
        row.offsetThrough = offset;
    }
}

double TableSectionRows::top(size_t index) const {
    return top_ + static_cast<double>(index) * estimate_ + offsetBefore(index);
}

double TableSectionRows::height(size_t index) const {
    const TableRow* row = find(index);
    return row ? row->height : estimate_;
}

double TableSectionRows::totalHeight() const {
    return static_cast<double>(count_) * estimate_ + (kept_.empty() ? 0 : kept_.back().offsetThrough);
}

// Binary search, relying on row bottoms never decreasing. A row ending exactly at y is passed
// over: with rows of 44 from 0, y = 44 gives row 1. Returns count_ when no row ends below y.
size_t TableSectionRows::firstRowEndingBelow(double y) const {
    size_t low = 0, high = count_;
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        if (top(mid) + height(mid) <= y)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

}  // namespace platform
