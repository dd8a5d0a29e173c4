#include "platform/store/sqlite_database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include "platform/store/full_disk_vfs.h"
#include "platform/store/store_error.h"

namespace platform {

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(stmt_);
}

void SqliteStatement::bindText(int index, std::optional<std::string_view> value) {
    if (value)
        bindText(index, *value);
    else
        sqlite3_bind_null(stmt_, index);
}

void SqliteStatement::bindText(int index, std::string_view value) {
    sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8);
}

void SqliteStatement::bindTexts(const RowValues& values) {
    values.forEach([this](size_t i, RowValues::Value value) {
        const int index = static_cast<int>(i + 1);
        if (value)
            sqlite3_bind_text64(stmt_, index, value->data(), value->size(), SQLITE_STATIC, SQLITE_UTF8);
        else
            sqlite3_bind_null(stmt_, index);
    });
}

void SqliteStatement::bindInt64(int index, int64_t value) {
    sqlite3_bind_int64(stmt_, index, value);
}

bool SqliteStatement::step(int* failed) {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE && failed) *failed = rc;
    return false;
}

std::optional<std::string> SqliteStatement::columnText(int column) const {
    auto text = columnView(column);
    if (!text) return std::nullopt;
    return std::string(*text);
}

std::optional<std::string_view> SqliteStatement::columnView(int column) const {
    if (sqlite3_column_type(stmt_, column) == SQLITE_NULL) return std::nullopt;
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    int size = sqlite3_column_bytes(stmt_, column);
    return text ? std::string_view(text, size) : std::string_view();
}

int64_t SqliteStatement::columnInt64(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

void SqliteStatement::reset(bool clearBindings) {
    sqlite3_reset(stmt_);
    if (clearBindings) sqlite3_clear_bindings(stmt_);
}

namespace {
// A connection that could not be opened: its error, and the handle SQLite may still have made, closed.
Error openFailed(int rc, sqlite3* db) {
    Error e = sqliteError(rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close_v2(db);
    return e;
}
}  // namespace

Result<std::unique_ptr<SqliteDatabase>> SqliteDatabase::open(const std::string& path,
                                                             std::chrono::milliseconds busyTimeout) {
    // A new store file is private to the user (SQLite would make it world-readable); its journal
    // files take the file's permissions. An existing file keeps its own.
    if (!path.empty() && path != ":memory:") {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
    }
    installFullDiskFileLayer();
    sqlite3* db = nullptr;
    // One thread uses the connection (the store's context checks it): SQLite's own mutexes would only
    // cost time on every call.
    int rc = sqlite3_open_v2(path.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        return openFailed(rc, db);
    }
    sqlite3_extended_result_codes(db, 1);
    auto opened = std::unique_ptr<SqliteDatabase>(new SqliteDatabase(db));
    opened->setBusyTimeout(busyTimeout);
    return opened;
}

Result<std::unique_ptr<SqliteDatabase>> SqliteDatabase::openCopyInMemory(const std::string& path) {
    installFullDiskFileLayer();
    // "immutable": read as a file nobody changes, so SQLite takes no lock and makes no file beside it.
    // The store is opened only after a normal end wrote its log back (a log left beside it is not
    // read: its last changes are missing from the copy, and stay in the file for the next launch).
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (c == '?' || c == '#' || c == '%' || c < 0x20) {
            static const char* const hex = "0123456789ABCDEF";
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        } else {
            uri += static_cast<char>(c);
        }
    }
    uri += "?immutable=1";
    sqlite3* source = nullptr;
    int rc = sqlite3_open_v2(uri.c_str(), &source,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        return openFailed(rc, source);
    }
    auto copy = open(":memory:", std::chrono::milliseconds(0));
    if (!copy) {
        sqlite3_close_v2(source);
        return copy.error();
    }
    sqlite3_backup* backup = sqlite3_backup_init((*copy)->db_, "main", source, "main");
    if (!backup) {
        Error e = sqliteError(sqlite3_errcode((*copy)->db_), sqlite3_errmsg((*copy)->db_));
        sqlite3_close_v2(source);
        return e;
    }
    rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    Result<std::unique_ptr<SqliteDatabase>> result = std::move(copy);
    if (rc != SQLITE_DONE) result = sqliteError(rc, sqlite3_errmsg(source));
    sqlite3_close_v2(source);
    return result;
}

void SqliteDatabase::setBusyTimeout(std::chrono::milliseconds timeout) {
    sqlite3_busy_timeout(db_, static_cast<int>(timeout.count()));
}

SqliteDatabase::~SqliteDatabase() {
    statements_.clear();
    sqlite3_close_v2(db_);
}

Result<void> SqliteDatabase::exec(const std::string& sql) {
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return {};
    return lastError();
}

Result<SqliteStatement*> SqliteDatabase::cached(const std::string& sql) {
    if (auto it = statements_.find(sql); it != statements_.end()) return it->second.get();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                           nullptr) != SQLITE_OK)
        return lastError();
    return statements_.emplace(sql, std::make_unique<SqliteStatement>(stmt)).first->second.get();
}

Result<void> SqliteDatabase::run(const std::string& sql) {
    auto stmt = cached(sql);
    if (!stmt) return stmt.error();
    int failed = 0;
    (*stmt)->step(&failed);
    Result<void> result;
    if (failed) result = lastError();  // read before the reset
    (*stmt)->reset();
    return result;
}

void SqliteDatabase::onLogCommit(std::function<void(int logPages)> committed) {
    logCommitted_ = std::move(committed);
    // A hook of our own replaces SQLite's automatic checkpoint (itself such a hook).
    sqlite3_wal_hook(
        db_,
        [](void* self, sqlite3*, const char*, int pages) {
            static_cast<SqliteDatabase*>(self)->logCommitted_(pages);
            return SQLITE_OK;
        },
        this);
}

Error SqliteDatabase::lastError(int code) const {
    if (code == 0) return sqliteError(sqlite3_extended_errcode(db_), sqlite3_errmsg(db_));
    return sqliteError(code, sqlite3_errstr(code));
}

int64_t SqliteDatabase::lastInsertRowId() const {
    return sqlite3_last_insert_rowid(db_);
}

std::string SqliteDatabase::quoteIdentifier(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

}  // namespace platform
