#include "platform/foundation/full_disk.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<bool> full{false};
}  // namespace

void setDiskFull(bool isFull) {
    full.store(isFull, std::memory_order_relaxed);
}

bool diskIsFull() {
    return full.load(std::memory_order_relaxed);
}

}  // namespace platform
