#include "platform/foundation/writes_awaiting_room.h"

#include <algorithm>
#include <atomic>

#include "platform/foundation/main_thread.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/timer.h"

namespace platform {

namespace {
// Whether anything waits, for writers on other threads; and whether a retry is queued already.
std::atomic<bool> gAnyWaiting{false};
std::atomic<bool> gRetryQueued{false};
}  // namespace

WritesAwaitingRoom& WritesAwaitingRoom::shared() {
    // Never destroyed: owners that outlive main (the app's shared objects) drop themselves at exit.
    static auto* queue = new WritesAwaitingRoom;
    return *queue;
}

void WritesAwaitingRoom::wait(const void* owner, Write write) {
    assertMainThread(__PRETTY_FUNCTION__);
    const auto it = std::find_if(waiting_.begin(), waiting_.end(),
                                 [owner](const Waiting& w) { return w.owner == owner; });
    if (it != waiting_.end()) {
        it->write = std::move(write);
    } else {
        // A retry queued before the main loop dropped its work (a new launch) is queued no more.
        if (waiting_.empty()) gRetryQueued = false;
        waiting_.push_back({owner, std::move(write)});
    }
    gAnyWaiting = true;
    armTimer();
}

void WritesAwaitingRoom::drop(const void* owner) {
    assertMainThread(__PRETTY_FUNCTION__);
    std::erase_if(waiting_, [owner](const Waiting& w) { return w.owner == owner; });
    if (waiting_.empty()) {
        gAnyWaiting = false;
        if (timer_) timer_->invalidate();
        timer_.reset();
    }
}

bool WritesAwaitingRoom::isWaiting(const void* owner) const {
    return std::any_of(waiting_.begin(), waiting_.end(),
                       [owner](const Waiting& w) { return w.owner == owner; });
}

void WritesAwaitingRoom::retry() {
    assertMainThread(__PRETTY_FUNCTION__);
    // A retry asked for during a try (a writer's call) is this one.
    if (retrying_) return;
    retrying_ = true;
    // Each owner is tried once, by its identity: a write may make others wait or leave meanwhile.
    std::vector<const void*> owners;
    for (const auto& w : waiting_) owners.push_back(w.owner);
    for (const void* owner : owners) {
        const auto it = std::find_if(waiting_.begin(), waiting_.end(),
                                     [owner](const Waiting& w) { return w.owner == owner; });
        if (it == waiting_.end()) continue;
        const Write write = it->write;
        if (write()) drop(owner);
    }
    retrying_ = false;
    if (!waiting_.empty()) armTimer();
}

void WritesAwaitingRoom::roomMayHaveComeBack() {
    if (!gAnyWaiting) return;
    // A file that a waiting write made during a try is that write's own, not room come back: a write
    // of several files with room for its first only (a draft's first picture) would otherwise bring
    // a retry at every turn of the loop, writing the same picture again and again.
    if (RunLoop::main().isMainThread() && shared().retrying_) return;
    if (gRetryQueued.exchange(true)) return;
    RunLoop::main().post([] {
        gRetryQueued = false;
        shared().retry();
    });
}

void WritesAwaitingRoom::forgetForNextLaunch() {
    waiting_.clear();
    gAnyWaiting = false;
    gRetryQueued = false;
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void WritesAwaitingRoom::armTimer() {
    if (timer_ && timer_->isValid()) return;
    timer_ = Timer::scheduled(kRetryInterval, /*repeats=*/false, [](Timer&) {
        auto& queue = shared();
        queue.timer_.reset();
        queue.retry();
    });
}

}  // namespace platform
