#include "platform/ui/busy.h"

#include <cstdint>
#include <unordered_map>

#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/control.h"

namespace platform {

// Where a hold holds: the control, and which life of that address it was taken on.
struct BusyHold::Mark {
    const Control* control;
    uint64_t generation;
};

namespace {

// The busy controls, by address. An entry whose control is gone belongs to no live control: a new
// control at the same address starts a new generation, and the old holds no longer count for it.
struct BusyEntry {
    std::weak_ptr<const Control> control;
    uint64_t generation = 0;
    int holds = 0;
};

std::unordered_map<const Control*, BusyEntry>& busyTable() {
    static std::unordered_map<const Control*, BusyEntry> table;
    return table;
}

uint64_t nextBusyGeneration() {
    static uint64_t generation = 0;
    return ++generation;
}

// The entry of the live control at that address, or null.
BusyEntry* liveEntry(const Control& control) {
    auto& table = busyTable();
    auto it = table.find(&control);
    if (it == table.end()) return nullptr;
    if (it->second.control.lock().get() != &control) return nullptr;
    return &it->second;
}

void letGo(const std::vector<BusyHold::Mark>& marks) {
    auto& table = busyTable();
    for (const auto& mark : marks) {
        auto it = table.find(mark.control);
        if (it == table.end() || it->second.generation != mark.generation) continue;
        if (--it->second.holds <= 0) table.erase(it);
    }
}

}  // namespace

BusyHold::BusyHold(std::vector<Mark> marks, std::function<void()> letGo)
    : marks_(std::move(marks)), letGo_(std::move(letGo)) {}

std::shared_ptr<BusyHold> BusyHold::calling(std::function<void()> letGo) {
    return std::shared_ptr<BusyHold>(new BusyHold({}, std::move(letGo)));
}

std::shared_ptr<BusyHold> BusyHold::over(const std::vector<std::shared_ptr<Control>>& controls,
                                         std::function<void()> then) {
    std::vector<Mark> marks;
    auto& table = busyTable();
    for (const auto& control : controls) {
        if (!control) continue;
        BusyEntry* entry = liveEntry(*control);
        if (!entry) {
            entry = &table[control.get()];
            *entry = BusyEntry{control, nextBusyGeneration(), 0};
        }
        ++entry->holds;
        marks.push_back({control.get(), entry->generation});
    }
    return std::shared_ptr<BusyHold>(new BusyHold(std::move(marks), std::move(then)));
}

BusyHold::~BusyHold() {
    // Nothing carries it on any more: a request that did would hold it.
    endNow();
}

void BusyHold::ended() {
    auto then = std::move(letGo_);
    letGo_ = nullptr;
    if (RunLoop::main().isMainThread()) {
        letGo(marks_);
        if (then) then();
    } else {
        // A handler dropped on another thread lets go on the main thread, where controls live.
        dispatchMain([marks = marks_, then = std::move(then)] {
            letGo(marks);
            if (then) then();
        });
    }
    marks_.clear();
}

bool isBusy(const Control& control) {
    const BusyEntry* entry = liveEntry(control);
    return entry && entry->holds > 0;
}

std::shared_ptr<BusyHold> holdBusy(Control& control) {
    return BusyHold::over({std::static_pointer_cast<Control>(control.shared_from_this())});
}

std::shared_ptr<BusyHold> holdDisabled(Control& control) {
    auto shared = std::static_pointer_cast<Control>(control.shared_from_this());
    std::weak_ptr<Control> weak = shared;
    control.setEnabled(false);
    return BusyHold::over({shared}, [weak] {
        auto held = weak.lock();
        if (held && !isBusy(*held)) held->setEnabled(true);
    });
}

std::shared_ptr<BusyHold> BusyFlag::hold() {
    ++*holds_;
    return BusyHold::calling([holds = holds_] { --*holds; });
}

}  // namespace platform
