#pragma once
// The rows of one table section and where they sit.
//
// A row the table has asked its height for (or measured, selected, or given a cell) is kept, in row
// order, with what the table knows of it. Every other row counts at one shared height, the section's
// estimate, until it is asked. A table without an estimate asks every row when it loads, so all its
// rows are kept; a table with one asks only the rows that come near the screen, so that loading a
// list of 100,000 rows costs what its first screen costs.
//
// Positions cost O(log kept rows) a row: a kept row carries the sum of (height − estimate) of the kept
// rows up to it, which placeFrom() sets in one walk.

#include <cstddef>
#include <memory>
#include <vector>

namespace platform {

class TableViewCell;

struct TableRow {
    size_t index = 0;
    double height = 0;
    double top = 0;  // in the table's content, as of the last placeFrom() (or add())
    bool selfSizing = false;
    bool measured = true;  // false: a self-sizing row still counted at its estimate
    bool selected = false;
    std::shared_ptr<TableViewCell> cell;
    double offsetThrough = 0;  // Σ (height − estimate) over the kept rows up to this one
};

class TableSectionRows {
  public:
    TableSectionRows() = default;
    TableSectionRows(size_t count, double estimate) : count_(count), estimate_(estimate) {}

    size_t count() const { return count_; }
    double estimate() const { return estimate_; }
    // Room for `rows` kept rows (a table that asks every row at once).
    void reserve(size_t rows) { kept_.reserve(rows); }

    // The kept row at `index`, or null for a row not asked yet.
    TableRow* find(size_t index);
    const TableRow* find(size_t index) const;
    // Keeps `row` (its index must be below count() and not kept yet) and places it among the rows as
    // they stand; the rows after it move only at the next placeFrom() when its height is not the
    // estimate.
    TableRow& add(TableRow row);
    std::vector<TableRow>& kept() { return kept_; }
    const std::vector<TableRow>& kept() const { return kept_; }

    // Places the rows from `top` on.
    void placeFrom(double top);
    double top(size_t index) const;
    double height(size_t index) const;
    // Of all rows.
    double totalHeight() const;
    // The first row whose bottom lies below y (count() when none does).
    size_t firstRowEndingBelow(double y) const;

  private:
    // Σ (height − estimate) over the kept rows before `index`.
    double offsetBefore(size_t index) const;

    size_t count_ = 0;
    double estimate_ = 0;
    double top_ = 0;
    std::vector<TableRow> kept_;
};

}  // namespace platform
