#pragma once
// Busy states that belong to the rows of a list, not to the reused cells that show them. The list
// marks a row busy by a key of its own (the row's id) while the row's request is under way, and
// tells each control which row it shows as its cell is set up: a control is busy exactly while the
// row it shows now is. A reload that hands a cell to another row takes the busy state off it, and
// the cell that shows the busy row now takes it on.
//
//   busyRows_.show(*cell->button(), crop.id);           // each time a cell is set up for a row
//   auto busy = busyRows_.hold(crop.id);                // when the row's request starts
//   post(…, releasingAfter(busy, [](…) { … }));        // the row is free once the answer is handled
//
// A row held twice is busy until both holds let go; a hold also lets go when it ends, and one that
// outlives its BusyRows lets go quietly. Main thread only, as BusyHold.

#include <memory>
#include <string>

#include "platform/ui/busy.h"

namespace platform {

class Control;

class BusyRows {
  public:
    BusyRows();
    ~BusyRows();
    BusyRows(const BusyRows&) = delete;
    BusyRows& operator=(const BusyRows&) = delete;

    // The row is busy until the hold lets go.
    std::shared_ptr<BusyHold> hold(const std::string& row);
    // The control shows the row from now on.
    void show(Control& control, const std::string& row);

  private:
    struct Rows;
    std::shared_ptr<Rows> rows_;
};

}  // namespace platform
