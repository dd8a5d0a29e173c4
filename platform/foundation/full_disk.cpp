/*
 * Simulates a full or nearly full disk with two process-wide atomics, a flag and a byte budget;
 * each setter overwrites both, so the latest call decides.
 */
#include "platform/foundation/full_disk.h"

#include <atomic>
#include <cstdint>

namespace platform {

namespace {
std::atomic<bool> full{false};
// The bytes the whole-file writes may still take; negative: no bound.
std::atomic<int64_t> roomLeft{-1};
}  // namespace

void setDiskFull(bool isFull) {
    roomLeft.store(-1, std::memory_order_relaxed);
    full.store(isFull, std::memory_order_relaxed);
}

bool diskIsFull() {
    return full.load(std::memory_order_relaxed);
}

void setDiskRoom(size_t bytes) {
    roomLeft.store(static_cast<int64_t>(bytes), std::memory_order_relaxed);
    full.store(false, std::memory_order_relaxed);
}

bool takeDiskRoom(size_t bytes) {
    if (diskIsFull()) return false;
    int64_t left = roomLeft.load(std::memory_order_relaxed);
    // A failed exchange reloads the remaining room, so both tests run again and concurrent writers
    // cannot overdraw it. With 10 bytes left, taking 4 leaves 6, and then 7 is refused.
    do {
        if (left < 0) return true;
        if (static_cast<uint64_t>(left) < bytes) return false;
    } while (
        !roomLeft.compare_exchange_weak(left, left - static_cast<int64_t>(bytes), std::memory_order_relaxed));
    return true;
}

}  // namespace platform
