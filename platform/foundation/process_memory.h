#pragma once
// How the process's memory treats large blocks. By default glibc gives a large block pages of its
// own and hands them back to the system when the block is freed, and trims the heap as soon as its
// free top grows past a few megabytes: a large reply (a 5 MB question) then lands in fresh pages at
// every step of its way (received, read, stored), and here the first touch of a fresh page costs more
// than copying into it.

#include <cstddef>

namespace platform {

// Large blocks (up to 32 MB) come from the heap like small ones, and freed memory stays in the
// process (up to 128 MB of it) for the next blocks instead of going back to the system. Called first
// thing by a program that hosts the app (the runner, the benchmarks), before any thread starts.
void keepFreedMemoryForReuse();

// Makes the pages of a block of megabytes that is about to be written whole (a large reply's body, its
// texts, its row) present in one call, the whole 2 MiB stretches inside it as huge pages: here a
// fault per 4 KiB page, as the block is first written, costs several times the copy itself. Blocks
// under 2 MiB are left as they are, and so are the pages the block shares with its neighbours; the
// block's contents never change. Where the system offers neither, this does nothing.
void populateLargeBlock(void* data, size_t bytes);

}  // namespace platform
