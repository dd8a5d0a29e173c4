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

// Asks the system to back the whole 2 MiB stretches inside a block of megabytes with huge pages as
// they are first written: the block then takes a fault per 2 MiB instead of one per 4 KiB page, and
// here a fault costs several times the copy into its page. Advice only: nothing is made present
// ahead of the writes, so a block sized by what a peer announced (a reply's length) costs no more
// than the bytes that come. Blocks under 2 MiB, and the pages a block shares with its neighbours,
// are left as they are; where the system has no huge pages, this does nothing.
void preferHugePages(void* data, size_t bytes);

// The same for a block about to be written whole from bytes in hand (a long text of a reply's tree,
// the JSON reader's string buffer): its own pages are also made present at once, in one call rather
// than a fault each. The block's contents never change. What each use gains is measured in
// docs/ARCHITECTURE.md, "Memory".
void populateLargeBlock(void* data, size_t bytes);

}  // namespace platform
