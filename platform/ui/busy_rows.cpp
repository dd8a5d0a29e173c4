/*
 * Counts the holds on each row key, lists which control shows which row, and derives one control
 * hold per entry from the two. A new hold, the last release and a change of row all end in mark,
 * which brings an entry in line. The holds handed out reach this state through a weak pointer.
 */
#include "platform/ui/busy_rows.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/ui/control.h"

namespace platform {

struct BusyRows::Rows {
    // A control and the row it shows, with its own hold while that row is busy.
    struct Shown {
        std::weak_ptr<Control> control;
        std::string row;
        std::shared_ptr<BusyHold> busy;
    };
    // The busy rows, with how many holds each.
    std::unordered_map<std::string, int> holds;
    std::vector<Shown> shown;

    void mark(Shown& entry) {
        if (!holds.count(entry.row)) {
            entry.busy.reset();
        } else if (!entry.busy) {
            if (auto control = entry.control.lock()) entry.busy = holdBusy(*control);
        }
    }
    void markRow(const std::string& row) {
        for (auto& entry : shown)
            if (entry.row == row) mark(entry);
    }
    void letGo(const std::string& row) {
        auto it = holds.find(row);
        // With two holds on a row, the first release takes the count from 2 to 1 and stops here.
        // The second reaches 0 and erases the key, which must come before markRow because mark
        // tests for the key, not for its number.
        if (it == holds.end() || --it->second > 0) return;
        holds.erase(it);
        markRow(row);
    }
};

BusyRows::BusyRows() : rows_(std::make_shared<Rows>()) {}

BusyRows::~BusyRows() = default;

std::shared_ptr<BusyHold> BusyRows::hold(const std::string& row) {
    ++rows_->holds[row];
    rows_->markRow(row);
    return BusyHold::calling([weak = std::weak_ptr<Rows>(rows_), row] {
        if (auto rows = weak.lock()) rows->letGo(row);
    });
}

void BusyRows::show(Control& control, const std::string& row) {
    auto& shown = rows_->shown;
    // Entries of controls that are gone leave the list only here; until then mark passes over
    // them, as their lock gives null.
    std::erase_if(shown, [](const Rows::Shown& entry) { return entry.control.expired(); });
    auto it = std::find_if(shown.begin(), shown.end(),
                           [&](const Rows::Shown& entry) { return entry.control.lock().get() == &control; });
    if (it == shown.end()) {
        shown.push_back({std::static_pointer_cast<Control>(control.shared_from_this()), row, nullptr});
        it = std::prev(shown.end());
    } else if (it->row != row) {
        it->busy.reset();
        it->row = row;
    }
    rows_->mark(*it);
}

}  // namespace platform
