#pragma once
// How the process's allocator treats large blocks. By default glibc gives a large block pages of its
// own and hands them back to the system when the block is freed, and trims the heap as soon as its
// free top grows past a few megabytes: a large reply (a 5 MB question) then lands in fresh pages at
// every step of its way (received, read, stored), and here the first touch of a fresh page costs more
// than copying into it. Called first thing by a program that hosts the app (the runner, the
// benchmarks), before any thread starts.

namespace platform {

// Large blocks (up to 32 MB) come from the heap like small ones, and freed memory stays in the
// process (up to 128 MB of it) for the next blocks instead of going back to the system.
void keepFreedMemoryForReuse();

}  // namespace platform
