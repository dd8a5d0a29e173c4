#include "platform/foundation/process_memory.h"

#include <malloc.h>

namespace platform {

void keepFreedMemoryForReuse() {
    // The largest threshold glibc takes on 64-bit systems; past it a block still gets its own pages.
    constexpr int kLargestHeapBlock = 32 << 20;
    constexpr int kKeptFreeBytes = 128 << 20;
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, kKeptFreeBytes);
}

}  // namespace platform
