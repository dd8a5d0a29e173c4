#pragma once
// A disk with no room left, made on purpose: while it is on, every write of the app's files fails as
// it fails on a full disk (ENOSPC): the whole-file writes (files.h) and what the store's SQLite file
// layer writes (its pages, journal and shared-memory file). Reads, removals and renames still work,
// as they do on a full disk. Off unless a test or the runner's "disk-full" turns it on. Any thread.

#include <cstddef>

namespace platform {

void setDiskFull(bool full);
bool diskIsFull();
// Room coming back in part: the whole-file writes from now on have `bytes` between them, and one that
// needs more than is left fails as on a full disk (nothing of it is counted). The store's writes are
// not counted. setDiskFull(false) gives room without bound again.
void setDiskRoom(size_t bytes);
// A whole-file write of `bytes` takes its room: false (nothing taken) when the disk has not that much.
bool takeDiskRoom(size_t bytes);

// The disk full for the life of the object (a test's step), with room again after it.
class FullDiskScope {
  public:
    FullDiskScope() { setDiskFull(true); }
    ~FullDiskScope() { setDiskFull(false); }
    FullDiskScope(const FullDiskScope&) = delete;
    FullDiskScope& operator=(const FullDiskScope&) = delete;
};

}  // namespace platform
