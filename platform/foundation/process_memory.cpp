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

void populateLargeBlock(void* data, size_t bytes) {
    constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
    constexpr uintptr_t kPage = 4096;
    const auto begin = reinterpret_cast<uintptr_t>(data);
    if (!data || bytes < kHugePage || begin > UINTPTR_MAX - bytes) return;
    const auto inside = [&](uintptr_t unit) {
        return std::pair((begin + unit - 1) & ~(unit - 1), (begin + bytes) & ~(unit - 1));
    };
    // Both calls are advice: where the system refuses one, the block gets ordinary pages as it is
    // written.
    if (const auto [first, end] = inside(kHugePage); end > first)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    if (const auto [first, end] = inside(kPage); end > first)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

}  // namespace platform
