#pragma once
// Another connection to a store file that holds it locked, as a backup or a second copy of the app
// would, until released (or destroyed). Header-only: the tests that use it link SQLite through the
// store.

#include <sqlite3.h>

#include <string>

class StoreLockHolder {
  public:
    enum class Lock {
        // In the middle of a write transaction: others may still read the file, none may write it.
        write,
        // The whole file, exclusively: nobody else may read or write it.
        whole,
    };

    explicit StoreLockHolder(const std::string& path, Lock lock = Lock::write) {
        sqlite3_open(path.c_str(), &db_);
        const char* sql =
            lock == Lock::write ? "BEGIN IMMEDIATE" : "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;";
        locked_ = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~StoreLockHolder() { release(); }
    StoreLockHolder(const StoreLockHolder&) = delete;
    StoreLockHolder& operator=(const StoreLockHolder&) = delete;

    bool locked() const { return locked_; }
    void release() {
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
    }

  private:
    sqlite3* db_ = nullptr;
    bool locked_ = false;
};
