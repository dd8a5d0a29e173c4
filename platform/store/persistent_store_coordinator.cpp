/*
 * Maps an object model onto a SQLite database and moves rows in and out of it with generated SQL.
 * An opening function builds the store, checks the file with prepareFile, fits tables, columns and
 * indexes to the model with matchSchema, and wraps a failure of these steps in one error that
 * openFailureOf can later sort. A context then reads with selectRows, countRows and selectRow, and
 * writes between beginTransaction and commitTransaction, or rollbackTransaction after a failure.
 * Per-entity statements are found by entity position, so entities passed in must come from the
 * store's own model. A cached statement is bound, stepped, read and then handed to
 * finishStatement, which comes last because it resets the statement.
 */
#include "platform/store/persistent_store_coordinator.h"

#include <sqlite3.h>

#include <set>
#include <stdexcept>
#include <tuple>

#include "platform/store/log_checkpoints.h"
#include "platform/store/sqlite_database.h"
#include "platform/store/store_error.h"

namespace platform {

namespace {

// SQLite cannot bind a table or column name as a parameter, so names are written into the SQL
// text; quoting lets a valid model name that is also a keyword, such as "order" or "group", still
// work.
std::string quotedIdentifier(std::string_view name) {
    return SqliteDatabase::quoteIdentifier(name);
}

// " WHERE a = ?1 AND b IS NULL ..." for the predicate's comparisons (nothing for none); `parameter`
// counts the parameters used.
std::string whereClause(const Predicate& predicate, int& parameter) {
    // For a = "x", b absent, c = "y" the text is WHERE a = ?1 AND b IS NULL AND c = ?2, and
    // `parameter` grows by 2, so a caller can number further parameters after it.
    std::string sql;
    const char* joiner = " WHERE ";
    for (const auto& c : predicate.comparisons()) {
        sql += joiner + quotedIdentifier(c.key);
        joiner = " AND ";
        // In SQL "= NULL" matches no row, so an absent value needs IS NULL; it takes no parameter
        // number.
        sql += c.value ? " = ?" + std::to_string(++parameter) : " IS NULL";
    }
    return sql;
}

// Must walk the comparisons in the same order as whereClause and skip the same absent values, or
// the texts land on the wrong parameters. Numbering starts at ?1, so the predicate's parameters
// have to be the first ones in the statement.
void bindComparisons(SqliteStatement& stmt, const Predicate& predicate) {
    int parameter = 0;
    for (const auto& c : predicate.comparisons())
        if (c.value) stmt.bindText(++parameter, std::string_view(*c.value));
}

// The name of a fetch index in the file: its entity and attributes, each marked with its direction.
std::string fetchIndexName(const EntityDescription& entity, const FetchIndex& index) {
    // With the attributes type1 ascending and timeText1 descending, ListModel's index is named
    // ZIDX_ListModel_type1_timeText1_desc. addMissingIndexes recognizes an index by this name
    // alone, so a change to the scheme would build a second set of indexes in existing files.
    std::string name = "ZIDX_" + entity.name();
    for (const auto& part : index)
        name += "_" + entity.attributes()[part.attribute] + (part.ascending ? "" : "_desc");
    return name;
}

// Makes a statement ready for its next run after stepping it; SQLite's error (read before the reset)
// when a step failed with `failed`. A statement whose every run binds all its parameters (a row's
// insert or update) keeps its bindings: clearing them per row costs time for nothing.
Result<void> finishStatement(const SqliteDatabase& db, SqliteStatement& stmt, int failed,
                             bool keepBindings = false) {
    Result<void> result;
    if (failed) result = db.lastError();
    // A statement left in the middle of its run would keep its read transaction open, so the reset
    // happens on success and on failure alike.
    stmt.reset(!keepBindings);
    return result;
}

// Gives every opening failure the same outer domain and code and keeps the cause as text in
// userInfo. openFailureOf depends on the underlying domain and the decimal code stored here.
Error storeOpenError(const Error& underlying) {
    Error e(kStoreOpenErrorDomain, kStoreOpenErrorCode, kStoreOpenErrorDescription);
    e.userInfo[kErrorDescriptionKey] = kStoreOpenErrorDescription;
    e.userInfo[kErrorFailureReasonKey] = kStoreOpenErrorFailureReason;
    e.userInfo[kUnderlyingErrorKey] = underlying.description;
    e.userInfo[kUnderlyingErrorDomainKey] = underlying.domain;
    e.userInfo[kUnderlyingErrorCodeKey] = std::to_string(underlying.code);
    return e;
}

}  // namespace

// The order matters: the file is checked before matchSchema may write to it, and the commit hook
// is set last, so the schema changes made while opening do not ask for a checkpoint. On an early
// return the half-built store is destroyed with its connection.
Result<std::shared_ptr<PersistentStoreCoordinator>> PersistentStoreCoordinator::addSQLiteStore(
    std::shared_ptr<const ManagedObjectModel> model, const std::string& path,
    std::chrono::milliseconds busyTimeout) {
    if (!model) return storeOpenError(Error(StoreErrorCode::InvalidModel, "no object model"));
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<PersistentStoreCoordinator> store(new PersistentStoreCoordinator());
    store->model_ = std::move(model);
    store->path_ = path;
    store->busyTimeout_ = busyTimeout;
    // One slot of null statement pointers per entity, indexed by EntityDescription::index(). The
    // size is not changed after opening, so references from statementsFor stay valid.
    store->statements_.resize(store->model_->entities().size());
    auto db = SqliteDatabase::open(path, busyTimeout);
    if (!db) return storeOpenError(db.error());
    store->db_ = std::move(*db);
    if (auto prepared = store->prepareFile(); !prepared) return storeOpenError(prepared.error());
    if (auto matched = store->matchSchema(); !matched) return storeOpenError(matched.error());
    // A save that leaves a long log asks for a checkpoint instead of running it itself.
    store->checkpoints_ = std::make_unique<LogCheckpoints>(path);
    // The hook holds a plain pointer to the checkpoint object; checkpoints_ must not be replaced
    // while the hook is set.
    store->db_->onLogCommit(
        [checkpoints = store->checkpoints_.get()](int pages) { checkpoints->committed(pages); });
    return store;
}

// Takes the same steps as addSQLiteStore on the copy, so tables, columns and indexes the model
// lacks in the file are added in memory only. No checkpoint object is made, which leaves
// checkpoints_ null.
Result<std::shared_ptr<PersistentStoreCoordinator>>
PersistentStoreCoordinator::addSQLiteStoreCopiedIntoMemory(std::shared_ptr<const ManagedObjectModel> model,
                                                           const std::string& path) {
    if (!model) return storeOpenError(Error(StoreErrorCode::InvalidModel, "no object model"));
    std::shared_ptr<PersistentStoreCoordinator> store(new PersistentStoreCoordinator());
    store->model_ = std::move(model);
    store->path_ = ":memory:";
    // No other connection can hold a lock on this private database, so there is nothing to wait
    // for; beginTransaction puts this zero back after its own wait.
    store->busyTimeout_ = std::chrono::milliseconds(0);
    store->statements_.resize(store->model_->entities().size());
    auto db = SqliteDatabase::openCopyInMemory(path);
    if (!db) return storeOpenError(db.error());
    store->db_ = std::move(*db);
    if (auto prepared = store->prepareFile(); !prepared) return storeOpenError(prepared.error());
    if (auto matched = store->matchSchema(); !matched) return storeOpenError(matched.error());
    return store;
}

// Defined here, where SqliteDatabase and LogCheckpoints are complete types; the header only
// declares them, and unique_ptr needs the full type to delete its object.
PersistentStoreCoordinator::~PersistentStoreCoordinator() = default;

// Judges by the underlying domain and code, since the outer ones are the same for every opening
// failure. An error without those entries, such as one that did not come from storeOpenError,
// yields Other.
PersistentStoreCoordinator::OpenFailure PersistentStoreCoordinator::openFailureOf(const Error& error) {
    auto text = [&](const char* key) {
        auto it = error.userInfo.find(key);
        return it == error.userInfo.end() ? std::string() : it->second;
    };
    const std::string domain = text(kUnderlyingErrorDomainKey);
    const std::string codeText = text(kUnderlyingErrorCodeKey);
    long code = 0;
    // std::stol throws for text that is not a number and for one out of range; both exceptions
    // derive from std::exception and end as Other.
    try {
        code = codeText.empty() ? 0 : std::stol(codeText);
    } catch (const std::exception&) {
        return OpenFailure::Other;
    }
    // The store's own errors have no extended codes, so they are compared whole. A missing model
    // (InvalidModel) says nothing about the file and falls under Other.
    if (domain == kStoreErrorDomain)
        return code == static_cast<long>(StoreErrorCode::DamagedFile) ||
                       code == static_cast<long>(StoreErrorCode::IncompatibleSchema)
                   ? OpenFailure::Damaged
                   : OpenFailure::Other;
    if (domain != kSQLiteErrorDomain) return OpenFailure::Other;
    // Extended result codes keep the primary code in their low byte.
    switch (code & 0xff) {
        // NOTADB means the content is not a SQLite database at all, CORRUPT that its structure is
        // broken.
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return OpenFailure::Damaged;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return OpenFailure::Locked;
        default:
            return OpenFailure::Other;
    }
}

// Expects SQLite's own error, as beginTransaction returns it; one wrapped by storeOpenError has
// another domain and needs openFailureOf. SQLITE_LOCKED is left out because it reports a conflict
// within the connection or its shared cache, not another holder of the file.
bool PersistentStoreCoordinator::isLockHeldElsewhere(const Error& error) {
    // SQLITE_BUSY_SNAPSHOT is 517 = 2 * 256 + 5, and its low byte 5 is SQLITE_BUSY, so the
    // extended forms count too.
    return error.domain == kSQLiteErrorDomain && (error.code & 0xff) == SQLITE_BUSY;
}

bool PersistentStoreCoordinator::isDiskFull(const Error& error) {
    // SHMSIZE, a failure to grow the shared memory file of the write-ahead log, is compared in
    // full: its low byte is the general SQLITE_IOERR, which many failures unrelated to space
    // share.
    return error.domain == kSQLiteErrorDomain &&
           ((error.code & 0xff) == SQLITE_FULL || error.code == SQLITE_IOERR_SHMSIZE);
}

// SQLite opens a connection without reading the file, so a successful open proves little and the
// first query does the real test. This has to run before matchSchema, whose switch to WAL can
// already write to the file.
Result<void> PersistentStoreCoordinator::prepareFile() {
    // Reading the schema first makes a file that is not a database fail here, before anything
    // could be written to it.
    auto probeQuery = db_->cached("SELECT count(*) FROM sqlite_master");
    if (!probeQuery) return probeQuery.error();
    SqliteStatement& probe = **probeQuery;
    int failed = 0;
    // The count itself is not needed; only whether the step failed matters.
    probe.step(&failed);
    if (auto probed = finishStatement(*db_, probe, failed); !probed) return probed;
    // A damaged file may still open and list its tables: its pages are checked before it is used.
    auto checkQuery = db_->cached("PRAGMA quick_check(1)");
    if (!checkQuery) return checkQuery.error();
    SqliteStatement& check = **checkQuery;
    // The argument 1 stops the check at the first problem, and an intact file answers with the
    // single row "ok". The optional stays empty when no row comes, which differs from "ok" and so
    // counts as damage.
    std::optional<std::string> verdict;
    if (check.step(&failed)) verdict = check.columnText(0);
    // A failed step is returned as SQLite's error before the verdict is looked at, so a lock met
    // during the check is not reported as a damaged file.
    if (auto checked = finishStatement(*db_, check, failed); !checked) return checked;
    if (verdict != "ok")
        return Error(StoreErrorCode::DamagedFile,
                     "the store file fails its integrity check: " + verdict.value_or("no answer"));
    return {};
}

// Collects all needed SQL first, then sets the journal modes, then runs the collected changes in
// one transaction, so either all of them take effect or none.
Result<void> PersistentStoreCoordinator::matchSchema() {
    // First only read: a file whose tables cannot hold the model is reported and left untouched.
    std::vector<std::string> changes;
    auto columnsQuery = db_->cached("SELECT name, type, pk FROM pragma_table_info(?1)");
    if (!columnsQuery) return columnsQuery.error();
    SqliteStatement& columnsOf = **columnsQuery;
    for (const auto& entity : model_->entities()) {
        std::set<std::string> columns;
        bool keyUsable = false;
        columnsOf.bindText(1, std::string_view(entity->name()));
        int failed = 0;
        while (columnsOf.step(&failed)) {
            auto name = columnsOf.columnText(0).value_or("");
            // A column declared exactly INTEGER and used as the primary key is SQLite's own row
            // id. insertRow relies on this when it returns the last row id as the key.
            if (name == ManagedObjectModel::kRowKeyColumn)
                keyUsable =
                    columnsOf.columnText(1).value_or("") == "INTEGER" && columnsOf.columnInt64(2) == 1;
            // Columns the model does not name do no harm here: they stay in the table and are left
            // out of the generated queries.
            columns.insert(std::move(name));
        }
        if (auto listed = finishStatement(*db_, columnsOf, failed); !listed) return listed;
        // No columns means no such table. CropModel from the format example becomes CREATE TABLE
        // CropModel (Z_PK INTEGER PRIMARY KEY, cropID TEXT, name TEXT, updateDate TEXT).
        if (columns.empty()) {
            std::string sql = "CREATE TABLE " + quotedIdentifier(entity->name()) + " (" +
                              quotedIdentifier(ManagedObjectModel::kRowKeyColumn) + " INTEGER PRIMARY KEY";
            for (const auto& a : entity->attributes()) sql += ", " + quotedIdentifier(a) + " TEXT";
            changes.push_back(sql + ")");
            continue;
        }
        // SQLite cannot add a primary key to an existing table, so this cannot be repaired by a
        // change. The return drops changes already queued for earlier entities, none of which has
        // run.
        if (!keyUsable)
            return Error(StoreErrorCode::IncompatibleSchema, "table \"" + entity->name() +
                                                                 "\" has no integer row key " +
                                                                 ManagedObjectModel::kRowKeyColumn);
        // Attributes added to the model since the file was written become new, empty columns.
        for (const auto& a : entity->attributes())
            if (!columns.count(a))
                changes.push_back("ALTER TABLE " + quotedIdentifier(entity->name()) + " ADD COLUMN " +
                                  quotedIdentifier(a) + " TEXT");
    }

    // Index statements are queued after the tables and columns they refer to, because the changes
    // run in list order.
    if (auto indexed = addMissingIndexes(changes); !indexed) return indexed;

    if (auto wal = db_->exec("PRAGMA journal_mode=WAL"); !wal) return wal;
    if (auto synchronous = db_->exec("PRAGMA synchronous=NORMAL"); !synchronous) return synchronous;
    if (changes.empty()) return {};
    // IMMEDIATE takes the write lock at once, so waiting for another writer happens here and not
    // in the middle of the changes.
    if (auto begun = db_->exec("BEGIN IMMEDIATE"); !begun) return begun;
    for (const auto& sql : changes)
        if (auto changed = db_->exec(sql); !changed) {
            // The change's error is the one to report; a failed rollback adds nothing to it.
            std::ignore = db_->exec("ROLLBACK");
            return changed;
        }
    // A COMMIT that fails, for instance as busy, can leave the transaction open, and the
    // connection would then refuse the next BEGIN.
    auto committed = db_->exec("COMMIT");
    // As above: the commit's error is reported.
    if (!committed) std::ignore = db_->exec("ROLLBACK");
    return committed;
}

// Only appends to `changes`; matchSchema runs them. An index removed from the model stays in the
// file, and one whose attributes or directions changed gets a new name and is created beside the
// old one.
Result<void> PersistentStoreCoordinator::addMissingIndexes(std::vector<std::string>& changes) {
    std::set<std::string> present;
    auto indexesQuery = db_->cached("SELECT name FROM sqlite_master WHERE type = 'index'");
    if (!indexesQuery) return indexesQuery.error();
    SqliteStatement& indexes = **indexesQuery;
    int failed = 0;
    while (indexes.step(&failed)) present.insert(indexes.columnText(0).value_or(""));
    if (auto listed = finishStatement(*db_, indexes, failed); !listed) return listed;
    for (const auto& entity : model_->entities())
        for (const auto& index : entity->indexes()) {
            const std::string name = fetchIndexName(*entity, index);
            if (present.count(name)) continue;
            // The index type1, "timeText1 DESC" on ListModel gives CREATE INDEX ... ON ListModel
            // (type1 ASC, timeText1 DESC).
            std::string sql =
                "CREATE INDEX " + quotedIdentifier(name) + " ON " + quotedIdentifier(entity->name()) + " (";
            for (size_t i = 0; i < index.size(); ++i)
                sql += (i ? ", " : "") + quotedIdentifier(entity->attributes()[index[i].attribute]) +
                       (index[i].ascending ? " ASC" : " DESC");
            changes.push_back(sql + ")");
        }
    return {};
}

// selectRows puts the row key first in its column list, so it is column 0 whatever else was read.
int64_t PersistentStoreCoordinator::StoredRow::key() const {
    return statement_.columnInt64(0);
}

// A stored NULL comes back as nullopt, so an attribute the query did not read, or a position out
// of range, throws instead of looking like an absent value.
std::optional<std::string_view> PersistentStoreCoordinator::StoredRow::value(size_t attribute) const {
    const int column = attribute < columns_.size() ? columns_[attribute] : -1;
    if (column < 0) throw std::logic_error("the query did not read that attribute");
    return statement_.columnView(column);
}

Result<void> PersistentStoreCoordinator::selectRows(const EntityDescription& entity, const RowQuery& query,
                                                    const std::function<bool(const StoredRow&)>& visit) {
    // The key, then every attribute or only the sort keys; the columns are read only when asked for.
    std::vector<int> columns(entity.attributes().size(), -1);
    std::string sql = "SELECT " + quotedIdentifier(ManagedObjectModel::kRowKeyColumn);
    // Column 0 is the key, so attributes start at 1.
    int next = 1;
    // Adds an attribute once, even if it is sorted on twice, and records its result column.
    // Sorting ListModel by timeText1 (position 3) and then type1 (position 0) reads Z_PK,
    // timeText1, type1 and leaves columns as {2, -1, -1, 1}.
    auto select = [&](size_t attribute) {
        if (columns[attribute] >= 0) return;
        columns[attribute] = next++;
        sql += ", " + quotedIdentifier(entity.attributes()[attribute]);
    };
    if (query.everyColumn)
        for (size_t i = 0; i < columns.size(); ++i) select(i);
    else
        for (const auto& [attribute, ascending] : query.sorts) select(attribute);
    sql += " FROM " + quotedIdentifier(entity.name());
    int parameter = 0;
    if (query.predicate) sql += whereClause(*query.predicate, parameter);
    // Text columns compare with SQLite's BINARY collation, byte by byte as the context does; NULL
    // comes first ascending and last descending. Ties keep the order in which the rows were stored.
    sql += " ORDER BY ";
    // Each key ends in a comma because the row key follows; with no sort keys the clause is just
    // ORDER BY Z_PK ASC.
    for (const auto& [attribute, ascending] : query.sorts)
        sql += quotedIdentifier(entity.attributes()[attribute]) + (ascending ? " ASC, " : " DESC, ");
    sql += quotedIdentifier(ManagedObjectModel::kRowKeyColumn) + " ASC";
    const bool window = query.limit > 0 || query.offset > 0;
    // The window's parameters follow the predicate's: after two compared values they are LIMIT ?3
    // OFFSET ?4. Binding the numbers keeps the SQL text the same from page to page, so the cached
    // statement can serve them all.
    const int limitParameter = parameter + 1;
    if (window)
        sql += " LIMIT ?" + std::to_string(limitParameter) + " OFFSET ?" + std::to_string(limitParameter + 1);

    auto cached = db_->cached(sql);
    if (!cached) return cached.error();
    SqliteStatement& stmt = **cached;
    if (query.predicate) bindComparisons(stmt, *query.predicate);
    if (window) {
        // SQLite accepts OFFSET only together with LIMIT, and a negative limit means none, so an
        // offset alone binds -1.
        stmt.bindInt64(limitParameter, query.limit > 0 ? static_cast<int64_t>(query.limit) : -1);
        stmt.bindInt64(limitParameter + 1, static_cast<int64_t>(query.offset));
    }
    int failed = 0;
    // One object serves the whole loop: it refers to the statement and shows whichever row was
    // stepped to last, so a visitor must not keep it or its views.
    const StoredRow row(stmt, columns);
    while (stmt.step(&failed))
        if (!visit(row)) break;
    // A visitor that stops early leaves `failed` at 0, which counts as success; the reset ends the
    // unfinished run.
    return finishStatement(*db_, stmt, failed);
}

Result<size_t> PersistentStoreCoordinator::countRows(const EntityDescription& entity,
                                                     const Predicate& predicate) {
    // Needed only to number the placeholders; bindComparisons counts them again for itself.
    int parameter = 0;
    auto cached = db_->cached("SELECT count(*) FROM " + quotedIdentifier(entity.name()) +
                              whereClause(predicate, parameter));
    if (!cached) return cached.error();
    SqliteStatement& stmt = **cached;
    bindComparisons(stmt, predicate);
    int failed = 0;
    size_t count = 0;
    // count(*) gives one row even when nothing matches, so a missing row here means the step
    // failed, and the error is returned below.
    if (stmt.step(&failed)) count = static_cast<size_t>(stmt.columnInt64(0));
    if (auto done = finishStatement(*db_, stmt, failed); !done) return done.error();
    return count;
}

Result<bool> PersistentStoreCoordinator::selectRow(const EntityDescription& entity, int64_t key,
                                                   RowValues& values) {
    // A reference to the entity's slot, so assigning it keeps the statement and later calls skip
    // building the SQL. If preparing fails the slot stays null and the next call tries again.
    auto& stmt = statementsFor(entity).selectOne;
    if (!stmt) {
        std::string sql = "SELECT " + quotedIdentifier(ManagedObjectModel::kRowKeyColumn);
        for (const auto& a : entity.attributes()) sql += ", " + quotedIdentifier(a);
        sql += " FROM " + quotedIdentifier(entity.name()) + " WHERE " +
               quotedIdentifier(ManagedObjectModel::kRowKeyColumn) + " = ?1";
        auto cached = db_->cached(sql);
        if (!cached) return cached.error();
        stmt = *cached;
    }
    stmt->bindInt64(1, key);
    int failed = 0;
    const bool found = stmt->step(&failed);
    if (found) {
        // One block sized for all the row's texts at once: a huge text is copied once, not moved
        // again by the values read after it.
        const size_t count = entity.attributes().size();
        size_t bytes = 0;
        // Attribute i is column i + 1, after the key. Texts of 3 and 10 bytes with a NULL between
        // them give reset(3, 13): an absent value needs a place but no bytes.
        for (size_t i = 0; i < count; ++i)
            if (auto value = stmt->columnView(static_cast<int>(i + 1))) bytes += value->size();
        values.reset(count, bytes);
        for (size_t i = 0; i < count; ++i) values.set(i, stmt->columnView(static_cast<int>(i + 1)));
    }
    // The values were copied above because this reset ends the views into the row. A failed step
    // also leaves `found` false, so the error has to be checked before false can mean that the row
    // does not exist.
    if (auto done = finishStatement(*db_, *stmt, failed); !done) return done.error();
    return found;
}

// Returns at once for a store copied into memory, which has no checkpoint object.
void PersistentStoreCoordinator::waitForLogCheckpoint() {
    if (checkpoints_) checkpoints_->waitUntilDone();
}

Result<void> PersistentStoreCoordinator::beginTransaction(std::chrono::milliseconds lockWait) {
    // Once begun the transaction holds the write lock: its writes and its commit wait for nothing
    // more in the write-ahead log, and reads keep the connection's own wait.
    db_->setBusyTimeout(lockWait);
    auto begun = db_->run("BEGIN IMMEDIATE");
    // Restored before the result is looked at, so a begin that timed out does not leave later
    // reads with the short wait.
    db_->setBusyTimeout(busyTimeout_);
    return begun;
}
// A failed commit is not counted, and the transaction may still be open, so the caller has to call
// rollbackTransaction.
Result<void> PersistentStoreCoordinator::commitTransaction() {
    auto committed = db_->run("COMMIT");
    // SQLite's data_version does not change for commits made on the same connection, so these are
    // counted here for fileVersion.
    if (committed) ++commits_;
    return committed;
}

// data_version has meaning only when compared with an earlier value from the same connection, so
// versions of different coordinators must not be compared.
PersistentStoreCoordinator::FileVersion PersistentStoreCoordinator::fileVersion() {
    int64_t others = -1;
    if (auto query = db_->cached("PRAGMA data_version")) {
        int failed = 0;
        if ((*query)->step(&failed)) others = (*query)->columnInt64(0);
        if (!finishStatement(*db_, **query, failed)) others = -1;
    }
    // A file that cannot be asked gives a version that matches nothing kept before or after.
    if (others < 0) ++commits_;
    // If the query fails with commits_ at 4 the result is {-1, 5}, and a second failure gives {-1,
    // 6}. A later success carries the raised count too, so it differs from versions taken before
    // the failure.
    return {others, commits_};
}
void PersistentStoreCoordinator::rollbackTransaction() {
    // Called after a failure that is the one reported; nothing more can be done if SQLite refuses.
    std::ignore = db_->exec("ROLLBACK");
}

// The row key is left out of the column list, so SQLite assigns it. For CropModel the text is
// INSERT INTO CropModel (cropID, name, updateDate) VALUES (?1, ?2, ?3).
Result<int64_t> PersistentStoreCoordinator::insertRow(const EntityDescription& entity,
                                                      const RowValues& values) {
    auto& stmt = statementsFor(entity).insert;
    if (!stmt) {
        std::string columns, params;
        for (size_t i = 0; i < entity.attributes().size(); ++i) {
            columns += (i ? ", " : "") + quotedIdentifier(entity.attributes()[i]);
            params += (i ? ", ?" : "?") + std::to_string(i + 1);
        }
        const std::string table = quotedIdentifier(entity.name());
        // SQL has no form for an empty column list, so an entity without attributes stores a row
        // holding only its key.
        auto cached = db_->cached(columns.empty() ? "INSERT INTO " + table + " DEFAULT VALUES"
                                                  : "INSERT INTO " + table + " (" + columns + ") VALUES (" +
                                                        params + ")");
        if (!cached) return cached.error();
        stmt = *cached;
    }
    // `values` must cover every attribute in model order: the bindings are kept between runs, so a
    // parameter left unbound would store the previous row's text.
    stmt->bindTexts(values);
    int failed = 0;
    stmt->step(&failed);
    if (auto done = finishStatement(*db_, *stmt, failed, true); !done) return done.error();
    // Belongs to the connection's latest insert, so it is read before another insert can run.
    return db_->lastInsertRowId();
}

Result<void> PersistentStoreCoordinator::updateRow(const EntityDescription& entity, int64_t key,
                                                   const RowValues& values) {
    // An UPDATE needs at least one column to set, and a row with only a key has nothing to change.
    if (entity.attributes().empty()) return {};
    // The key comes after the attributes, at ?4 for an entity with three, so that bindTexts can
    // fill ?1 onwards just as it does for an insert.
    const int keyParameter = static_cast<int>(entity.attributes().size()) + 1;
    auto& stmt = statementsFor(entity).update;
    if (!stmt) {
        std::string sql = "UPDATE " + quotedIdentifier(entity.name()) + " SET ";
        for (size_t i = 0; i < entity.attributes().size(); ++i)
            sql +=
                (i ? ", " : "") + quotedIdentifier(entity.attributes()[i]) + " = ?" + std::to_string(i + 1);
        sql += " WHERE " + quotedIdentifier(ManagedObjectModel::kRowKeyColumn) + " = ?" +
               std::to_string(keyParameter);
        auto cached = db_->cached(sql);
        if (!cached) return cached.error();
        stmt = *cached;
    }
    stmt->bindTexts(values);
    stmt->bindInt64(keyParameter, key);
    int failed = 0;
    stmt->step(&failed);
    // A key that is not in the table changes no row and still counts as success; SQLite reports no
    // error for it.
    return finishStatement(*db_, *stmt, failed, true);
}

// As with updateRow, a key that is not in the table is no error, so deleting a row twice succeeds.
Result<void> PersistentStoreCoordinator::deleteRow(const EntityDescription& entity, int64_t key) {
    auto& stmt = statementsFor(entity).remove;
    if (!stmt) {
        auto cached = db_->cached("DELETE FROM " + quotedIdentifier(entity.name()) + " WHERE " +
                                  quotedIdentifier(ManagedObjectModel::kRowKeyColumn) + " = ?1");
        if (!cached) return cached.error();
        stmt = *cached;
    }
    stmt->bindInt64(1, key);
    int failed = 0;
    stmt->step(&failed);
    return finishStatement(*db_, *stmt, failed);
}

}  // namespace platform
