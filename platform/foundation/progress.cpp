/*
 * Counts steps in one process-wide atomic; relaxed order keeps each add exact but orders no other
 * memory.
 */
#include "platform/foundation/progress.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<uint64_t> progressSteps{0};
}  // namespace

void countProgress() {
    progressSteps.fetch_add(1, std::memory_order_relaxed);
}

uint64_t progressCount() {
    return progressSteps.load(std::memory_order_relaxed);
}

}  // namespace platform
