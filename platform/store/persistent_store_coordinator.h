#pragma once
// The store file behind a context: one SQLite file (WAL journal, synchronous=NORMAL) whose tables
// follow the model. Opening adds missing tables, columns and fetch indexes; it never drops or
// changes data. The connection belongs to the context's thread: it runs without SQLite's own locks.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/result.h"
#include "platform/store/fetch_request.h"
#include "platform/store/managed_object_model.h"
#include "platform/store/row_values.h"

namespace platform {

class LogCheckpoints;
class SqliteDatabase;
class SqliteStatement;

class PersistentStoreCoordinator {
  public:
    // How long a statement waits for a lock that another connection or process holds on the file
    // (a backup reading it, a second copy of the program) before it fails as "database is locked".
    static constexpr std::chrono::milliseconds kDefaultBusyTimeout{4000};
    // How long a write transaction waits at most for the write lock another holder has: a save runs
    // on the main thread, so it waits only as long as another writer's own save would last.
    static constexpr std::chrono::milliseconds kWriteLockWait{100};

    // Opens (or creates) the SQLite store at `path` (":memory:": a store that lives only as long
    // as the coordinator). When the file cannot serve as the store (not SQLite, unreadable, failing
    // SQLite's quick integrity check, a table that cannot hold its entity, still locked by another
    // holder after `busyTimeout`): the error with domain "YOUR_ERROR_DOMAIN", code 9999, the
    // description and failure reason of the app's saved-data failure, and SQLite's own error under
    // kUnderlyingError*Key. openFailureOf() tells these apart.
    static Result<std::shared_ptr<PersistentStoreCoordinator>> addSQLiteStore(
        std::shared_ptr<const ManagedObjectModel> model, const std::string& path,
        std::chrono::milliseconds busyTimeout = kDefaultBusyTimeout);

    // A store in memory that starts with the rows of the file at `path`, read without writing beside
    // it: for a run whose file cannot be opened for writing (a full disk). Its changes live as long
    // as the coordinator; the file stays as it is.
    static Result<std::shared_ptr<PersistentStoreCoordinator>> addSQLiteStoreCopiedIntoMemory(
        std::shared_ptr<const ManagedObjectModel> model, const std::string& path);

    // What an error of addSQLiteStore says about the file.
    enum class OpenFailure {
        Damaged,  // not a database, corrupt, failing its integrity check, or tables that cannot hold
                  // the model's rows: the file itself cannot serve
        Locked,   // another holder kept the file locked for the whole wait; the file may be intact
        Other,    // anything else (no such folder, no access, disk full): the file was not judged
    };
    static OpenFailure openFailureOf(const Error& error);
    // Whether an error of SQLite says that another connection or process held the lock it needed
    // ("database is locked"): the file itself is fine and a later try may succeed.
    static bool isLockHeldElsewhere(const Error& error);
    // Whether an error of SQLite says that the disk had no room for what it had to write: the file
    // itself is fine and a later try may succeed once there is room.
    static bool isDiskFull(const Error& error);
    ~PersistentStoreCoordinator();

    const std::shared_ptr<const ManagedObjectModel>& managedObjectModel() const { return model_; }
    const std::string& path() const { return path_; }

    // --- row access for the context ---
    // One stored row while a query visits it.
    class StoredRow {
      public:
        int64_t key() const;
        // The stored value of an attribute (by position): any attribute when the query read every
        // column, else only the sort keys. The text is valid while the query visits this row.
        std::optional<std::string_view> value(size_t attribute) const;

      private:
        friend class PersistentStoreCoordinator;
        StoredRow(const SqliteStatement& statement, const std::vector<int>& columns)
            : statement_(statement), columns_(columns) {}
        const SqliteStatement& statement_;
        const std::vector<int>& columns_;  // by attribute position; -1 when not read
    };
    struct RowQuery {
        const Predicate* predicate = nullptr;        // names already resolved; null: every row
        std::vector<std::pair<size_t, bool>> sorts;  // attribute position, ascending
        size_t limit = 0;                            // 0: no limit
        size_t offset = 0;                           // rows skipped first
        bool everyColumn = false;                    // read every attribute, not only the sort keys
    };
    // Visits the entity's stored rows whose stored values satisfy the predicate, in the order of the
    // sort keys (values compare as text, absent first when ascending), rows that tie in the order of
    // their keys. The visitor returns false to stop.
    Result<void> selectRows(const EntityDescription& entity, const RowQuery& query,
                            const std::function<bool(const StoredRow&)>& visit);
    // How many stored rows satisfy the predicate (names already resolved).
    Result<size_t> countRows(const EntityDescription& entity, const Predicate& predicate);
    // Reads the stored values of one row into `values`: true when read, false (values untouched)
    // when the row is not in the file.
    Result<bool> selectRow(const EntityDescription& entity, int64_t key, RowValues& values);
    // Changes whenever a commit changed the file: through this coordinator (by any context on it)
    // or through another connection (another coordinator, another process).
    struct FileVersion {
        int64_t others = 0;  // SQLite's data_version of the connection
        uint64_t own = 0;    // commits through this coordinator
        bool operator==(const FileVersion&) const = default;
    };
    FileVersion fileVersion();
    // Waits until the copy of the log back into the file that a commit asked for has run (a
    // commit does not wait for it).
    void waitForLogCheckpoint();
    // Begins a write transaction: takes the file's write lock, waiting up to `lockWait` while another
    // holder has it (SQLite's busy error after that; see isLockHeldElsewhere).
    Result<void> beginTransaction(std::chrono::milliseconds lockWait = kWriteLockWait);
    Result<void> commitTransaction();
    void rollbackTransaction();
    // Stores a new row; its key.
    Result<int64_t> insertRow(const EntityDescription& entity, const RowValues& values);
    Result<void> updateRow(const EntityDescription& entity, int64_t key, const RowValues& values);
    Result<void> deleteRow(const EntityDescription& entity, int64_t key);

  private:
    PersistentStoreCoordinator() = default;
    Result<void> prepareFile();
    Result<void> matchSchema();
    Result<void> addMissingIndexes(std::vector<std::string>& changes);

    // Statements of one entity, prepared on first use and kept with the connection.
    struct EntityStatements {
        SqliteStatement* insert = nullptr;
        SqliteStatement* update = nullptr;
        SqliteStatement* remove = nullptr;
        SqliteStatement* selectOne = nullptr;
    };
    EntityStatements& statementsFor(const EntityDescription& entity) { return statements_[entity.index()]; }

    std::shared_ptr<const ManagedObjectModel> model_;
    std::string path_;
    std::unique_ptr<SqliteDatabase> db_;
    // The connection's wait for a lock held elsewhere (reads, opening), which a write transaction's
    // begin shortens for itself.
    std::chrono::milliseconds busyTimeout_{kDefaultBusyTimeout};
    std::vector<EntityStatements> statements_;
    uint64_t commits_ = 0;
    // Copies the log back off the saving thread; ends before the connection closes.
    std::unique_ptr<LogCheckpoints> checkpoints_;
};

}  // namespace platform
