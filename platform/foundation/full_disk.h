#pragma once
// A disk with no room left, made on purpose: while it is on, every write of the app's files fails as
// it fails on a full disk (ENOSPC): the whole-file writes (files.h) and what the store's SQLite file
// layer writes (its pages, journal and shared-memory file). Reads, removals and renames still work,
// as they do on a full disk. Off unless a test or the runner's "disk-full" turns it on. Any thread.

namespace platform {

void setDiskFull(bool full);
bool diskIsFull();

// The disk full for the life of the object (a test's step), with room again after it.
class FullDiskScope {
  public:
    FullDiskScope() { setDiskFull(true); }
    ~FullDiskScope() { setDiskFull(false); }
    FullDiskScope(const FullDiskScope&) = delete;
    FullDiskScope& operator=(const FullDiskScope&) = delete;
};

}  // namespace platform
