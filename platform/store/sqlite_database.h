#pragma once
// A thin owner of one SQLite connection and its prepared statements. Every value goes in through a
// bound parameter; names are quoted with quoteIdentifier(). A connection is used from one thread at a
// time (it is opened without SQLite's own locking).

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/foundation/result.h"
#include "platform/store/row_values.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqliteStatement {
  public:
    explicit SqliteStatement(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Parameters count from 1. nullopt binds NULL. The text is not copied: it must outlive the
    // statement's run, up to reset().
    void bindText(int index, std::string_view value);
    void bindText(int index, std::optional<std::string_view> value);
    void bindText(int index, std::optional<std::string>&& value) = delete;  // would dangle
    // Binds every value of a row in order, from parameter 1 (not copied either).
    void bindTexts(const RowValues& values);
    void bindInt64(int index, int64_t value);
    // Steps once: true with a row, false when done. A failure sets *failed (when given) to SQLite's code.
    bool step(int* failed);
    std::optional<std::string> columnText(int column) const;
    // The same text without a copy, valid until the statement steps again or is reset.
    std::optional<std::string_view> columnView(int column) const;
    int64_t columnInt64(int column) const;
    // Makes the statement ready to run again; clears the bindings unless the next run binds every
    // parameter again anyway.
    void reset(bool clearBindings = true);

  private:
    sqlite3_stmt* stmt_;
};

class SqliteDatabase {
  public:
    // Opens or creates the file; an error (domain "SQLite") when SQLite refuses it. While another
    // connection or process holds a lock on the file, a statement waits up to `busyTimeout` for it
    // before it fails with SQLITE_BUSY ("database is locked").
    static Result<std::unique_ptr<SqliteDatabase>> open(const std::string& path,
                                                        std::chrono::milliseconds busyTimeout);
    // A database in memory that starts as a copy of the file at `path`, read as it stands without
    // writing anything beside it (no journal, no shared-memory file): for a file that cannot be
    // opened for writing (a full disk). An error when the file cannot be read as a database.
    static Result<std::unique_ptr<SqliteDatabase>> openCopyInMemory(const std::string& path);
    ~SqliteDatabase();

    // How long a statement waits from now on for a lock another connection or process holds.
    void setBusyTimeout(std::chrono::milliseconds timeout);
    // Runs SQL without parameters or results (pragmas, schema, transactions).
    Result<void> exec(const std::string& sql);
    // A statement kept for the life of the connection, prepared on first use (never null).
    Result<SqliteStatement*> cached(const std::string& sql);
    // Runs a kept statement without parameters or results (a transaction's begin or commit, run
    // on every save: parsed once, not on each run as exec() does).
    Result<void> run(const std::string& sql);
    // Calls `committed` on this connection's thread after each commit that wrote to the
    // write-ahead log, with the pages the log then holds; SQLite then leaves the log to be copied
    // back by whoever `committed` asks, instead of doing it inside the commit.
    void onLogCommit(std::function<void(int logPages)> committed);
    // The error for SQLite's last failure on this connection, or for an explicit result code.
    Error lastError(int code = 0) const;
    int64_t lastInsertRowId() const;

    static std::string quoteIdentifier(std::string_view name);

  private:
    explicit SqliteDatabase(sqlite3* db) : db_(db) {}
    sqlite3* db_;
    std::unordered_map<std::string, std::unique_ptr<SqliteStatement>> statements_;
    std::function<void(int)> logCommitted_;
};

}  // namespace platform
