#include "platform/store/log_checkpoints.h"

#include <sqlite3.h>

namespace platform {

namespace {

// A passive checkpoint through a connection opened for it: it copies what it can and gives up on a
// file another process keeps locked (the next large commit asks again). A new connection learns
// that the file has a log only when it first reads the file: until then a checkpoint does nothing.
void checkpointLog(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) ==
            SQLITE_OK &&
        sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr) == SQLITE_OK)
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    sqlite3_close_v2(db);
}

}  // namespace

LogCheckpoints::~LogCheckpoints() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void LogCheckpoints::committed(int logPages) {
    if (logPages < kLogPagesPerCheckpoint) return;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        asked_ = true;
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    changed_.notify_all();
}

void LogCheckpoints::waitUntilDone() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !asked_ && !running_; });
}

void LogCheckpoints::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return asked_ || stopping_; });
        if (stopping_) break;
        asked_ = false;
        running_ = true;
        lock.unlock();
        checkpointLog(path_);
        lock.lock();
        running_ = false;
        changed_.notify_all();
    }
    asked_ = false;
    changed_.notify_all();
}

}  // namespace platform
