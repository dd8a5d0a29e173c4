#include "platform/foundation/process_memory.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <utility>

namespace platform {

void keepFreedMemoryForReuse() {
    // The largest threshold glibc takes on 64-bit systems; past it a block still gets its own pages.
    constexpr int kLargestHeapBlock = 32 << 20;
    constexpr int kKeptFreeBytes = 128 << 20;
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, kKeptFreeBytes);
}

namespace {

constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
constexpr uintptr_t kPage = 4096;

// The whole units (pages, huge pages) inside a block of at least one huge page; empty otherwise.
std::pair<uintptr_t, uintptr_t> wholeUnitsInside(void* data, size_t bytes, uintptr_t unit) {
    const auto begin = reinterpret_cast<uintptr_t>(data);
    if (!data || bytes < kHugePage || begin > UINTPTR_MAX - bytes) return {0, 0};
    return {(begin + unit - 1) & ~(unit - 1), (begin + bytes) & ~(unit - 1)};
}

// Advice only: where the system refuses it, the block gets ordinary pages as it is written.
void advise(std::pair<uintptr_t, uintptr_t> range, int advice) {
    if (range.second > range.first)
        ::madvise(reinterpret_cast<void*>(range.first), range.second - range.first, advice);
}

}  // namespace

void preferHugePages(void* data, size_t bytes) {
    advise(wholeUnitsInside(data, bytes, kHugePage), MADV_HUGEPAGE);
}

void populateLargeBlock(void* data, size_t bytes) {
    preferHugePages(data, bytes);
    advise(wholeUnitsInside(data, bytes, kPage), MADV_POPULATE_WRITE);
}

}  // namespace platform
