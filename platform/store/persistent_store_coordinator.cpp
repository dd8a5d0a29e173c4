#include "platform/store/persistent_store_coordinator.h"

#include <set>
#include <stdexcept>

#include "platform/store/sqlite_database.h"
#include "platform/store/store_error.h"

namespace platform {

namespace {

std::string quotedIdentifier(std::string_view name) {
    return SqliteDatabase::quoteIdentifier(name);
}

// " WHERE a = ?1 AND b IS NULL ..." for the predicate's comparisons (nothing for none); `parameter`
// counts the parameters used.
std::string whereClause(const Predicate& predicate, int& parameter) {
    std::string sql;
    const char* joiner = " WHERE ";
    for (const auto& c : predicate.comparisons()) {
        sql += joiner + quotedIdentifier(c.key);
        joiner = " AND ";
        sql += c.value ? " = ?" + std::to_string(++parameter) : " IS NULL";
    }
    return sql;
}

void bindComparisons(SqliteStatement& stmt, const Predicate& predicate) {
    int parameter = 0;
    for (const auto& c : predicate.comparisons())
        if (c.value) stmt.bindText(++parameter, c.value);
}

// The name of a fetch index in the file: its entity and attributes, each marked with its direction.
std::string fetchIndexName(const EntityDescription& entity, const FetchIndex& index) {
    std::string name = "ZIDX_" + entity.name();
    for (const auto& part : index)
        name += "_" + entity.attributes()[part.attribute] + (part.ascending ? "" : "_desc");
    return name;
}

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

std::shared_ptr<PersistentStoreCoordinator> PersistentStoreCoordinator::addSQLiteStore(
    std::shared_ptr<const ManagedObjectModel> model, const std::string& path, Error* error) {
    std::shared_ptr<PersistentStoreCoordinator> store(new PersistentStoreCoordinator());
    store->model_ = std::move(model);
    store->path_ = path;
    if (store->model_) store->statements_.resize(store->model_->entities().size());
    Error underlying;
    if (!store->model_) {
        underlying = Error(kStoreErrorDomain, kStoreErrorInvalidModel, "no object model");
    } else if ((store->db_ = SqliteDatabase::open(path, &underlying)) && store->prepareFile(&underlying) &&
               store->matchSchema(&underlying)) {
        return store;
    }
    setError(error, storeOpenError(underlying));
    return nullptr;
}

PersistentStoreCoordinator::~PersistentStoreCoordinator() = default;

bool PersistentStoreCoordinator::prepareFile(Error* error) {
    // Reading the schema first makes a file that is not a database fail here, before anything
    // could be written to it.
    auto probe = db_->cached("SELECT count(*) FROM sqlite_master", error);
    if (!probe) return false;
    int failed = 0;
    probe->step(&failed);
    probe->reset();
    if (failed) {
        setError(error, db_->lastError());
        return false;
    }
    // A damaged file may still open and list its tables: its pages are checked before it is used.
    auto check = db_->cached("PRAGMA quick_check(1)", error);
    if (!check) return false;
    std::optional<std::string> verdict;
    if (check->step(&failed)) verdict = check->columnText(0);
    check->reset();
    if (failed) {
        setError(error, db_->lastError());
        return false;
    }
    if (verdict != "ok") {
        setError(error, Error(kStoreErrorDomain, kStoreErrorDamagedFile,
                              "the store file fails its integrity check: " + verdict.value_or("no answer")));
        return false;
    }
    return true;
}

bool PersistentStoreCoordinator::matchSchema(Error* error) {
    // First only read: a file whose tables cannot hold the model is reported and left untouched.
    std::vector<std::string> changes;
    auto columnsOf = db_->cached("SELECT name, type, pk FROM pragma_table_info(?1)", error);
    if (!columnsOf) return false;
    for (const auto& entity : model_->entities()) {
        std::set<std::string> columns;
        bool keyUsable = false;
        columnsOf->bindText(1, std::string_view(entity->name()));
        int failed = 0;
        while (columnsOf->step(&failed)) {
            auto name = columnsOf->columnText(0).value_or("");
            if (name == ManagedObjectModel::kRowKeyColumn)
                keyUsable =
                    columnsOf->columnText(1).value_or("") == "INTEGER" && columnsOf->columnInt64(2) == 1;
            columns.insert(std::move(name));
        }
        columnsOf->reset();
        if (failed) {
            setError(error, db_->lastError());
            return false;
        }
        if (columns.empty()) {
            std::string sql = "CREATE TABLE " + quotedIdentifier(entity->name()) + " (" +
                              quotedIdentifier(ManagedObjectModel::kRowKeyColumn) + " INTEGER PRIMARY KEY";
            for (const auto& a : entity->attributes()) sql += ", " + quotedIdentifier(a) + " TEXT";
            changes.push_back(sql + ")");
            continue;
        }
        if (!keyUsable) {
            setError(error, Error(kStoreErrorDomain, kStoreErrorIncompatibleSchema,
                                  "table \"" + entity->name() + "\" has no integer row key " +
                                      ManagedObjectModel::kRowKeyColumn));
            return false;
        }
        // Attributes added to the model since the file was written become new, empty columns.
        for (const auto& a : entity->attributes())
            if (!columns.count(a))
                changes.push_back("ALTER TABLE " + quotedIdentifier(entity->name()) + " ADD COLUMN " +
                                  quotedIdentifier(a) + " TEXT");
    }

    if (!addMissingIndexes(changes, error)) return false;

    if (!db_->exec("PRAGMA journal_mode=WAL", error) || !db_->exec("PRAGMA synchronous=NORMAL", error))
        return false;
    if (changes.empty()) return true;
    if (!db_->exec("BEGIN IMMEDIATE", error)) return false;
    for (const auto& sql : changes)
        if (!db_->exec(sql, error)) {
            db_->exec("ROLLBACK", nullptr);
            return false;
        }
    if (db_->exec("COMMIT", error)) return true;
    db_->exec("ROLLBACK", nullptr);
    return false;
}

bool PersistentStoreCoordinator::addMissingIndexes(std::vector<std::string>& changes, Error* error) {
    std::set<std::string> present;
    auto indexes = db_->cached("SELECT name FROM sqlite_master WHERE type = 'index'", error);
    if (!indexes) return false;
    int failed = 0;
    while (indexes->step(&failed)) present.insert(indexes->columnText(0).value_or(""));
    indexes->reset();
    if (failed) {
        setError(error, db_->lastError());
        return false;
    }
    for (const auto& entity : model_->entities())
        for (const auto& index : entity->indexes()) {
            const std::string name = fetchIndexName(*entity, index);
            if (present.count(name)) continue;
            std::string sql =
                "CREATE INDEX " + quotedIdentifier(name) + " ON " + quotedIdentifier(entity->name()) + " (";
            for (size_t i = 0; i < index.size(); ++i)
                sql += (i ? ", " : "") + quotedIdentifier(entity->attributes()[index[i].attribute]) +
                       (index[i].ascending ? " ASC" : " DESC");
            changes.push_back(sql + ")");
        }
    return true;
}

int64_t PersistentStoreCoordinator::StoredRow::key() const {
    return statement_.columnInt64(0);
}

std::optional<std::string> PersistentStoreCoordinator::StoredRow::value(size_t attribute) const {
    const int column = attribute < columns_.size() ? columns_[attribute] : -1;
    if (column < 0) throw std::logic_error("the query did not read that attribute");
    return statement_.columnText(column);
}

std::optional<std::string_view> PersistentStoreCoordinator::StoredRow::view(size_t attribute) const {
    const int column = attribute < columns_.size() ? columns_[attribute] : -1;
    if (column < 0) throw std::logic_error("the query did not read that attribute");
    return statement_.columnView(column);
}

bool PersistentStoreCoordinator::selectRows(const EntityDescription& entity, const RowQuery& query,
                                            const std::function<bool(const StoredRow&)>& visit,
                                            Error* error) {
    // The key, then every attribute or only the sort keys; the columns are read only when asked for.
    std::vector<int> columns(entity.attributes().size(), -1);
    std::string sql = "SELECT " + quotedIdentifier(ManagedObjectModel::kRowKeyColumn);
    int next = 1;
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
    for (const auto& [attribute, ascending] : query.sorts)
        sql += quotedIdentifier(entity.attributes()[attribute]) + (ascending ? " ASC, " : " DESC, ");
    sql += quotedIdentifier(ManagedObjectModel::kRowKeyColumn) + " ASC";
    const bool window = query.limit > 0 || query.offset > 0;
    const int limitParameter = parameter + 1;
    if (window)
        sql += " LIMIT ?" + std::to_string(limitParameter) + " OFFSET ?" + std::to_string(limitParameter + 1);

    auto stmt = db_->cached(sql, error);
    if (!stmt) return false;
    if (query.predicate) bindComparisons(*stmt, *query.predicate);
    if (window) {
        stmt->bindInt64(limitParameter, query.limit > 0 ? static_cast<int64_t>(query.limit) : -1);
        stmt->bindInt64(limitParameter + 1, static_cast<int64_t>(query.offset));
    }
    int failed = 0;
    const StoredRow row(*stmt, columns);
    while (stmt->step(&failed))
        if (!visit(row)) break;
    if (failed) setError(error, db_->lastError());
    stmt->reset();
    return !failed;
}

bool PersistentStoreCoordinator::countRows(const EntityDescription& entity, const Predicate& predicate,
                                           size_t& count, Error* error) {
    int parameter = 0;
    auto stmt = db_->cached(
        "SELECT count(*) FROM " + quotedIdentifier(entity.name()) + whereClause(predicate, parameter), error);
    if (!stmt) return false;
    bindComparisons(*stmt, predicate);
    int failed = 0;
    if (stmt->step(&failed)) count = static_cast<size_t>(stmt->columnInt64(0));
    if (failed) setError(error, db_->lastError());
    stmt->reset();
    return !failed;
}

bool PersistentStoreCoordinator::selectRow(const EntityDescription& entity, int64_t key, RowValues& values,
                                           Error* error) {
    auto& stmt = statementsFor(entity).selectOne;
    if (!stmt) {
        std::string sql = "SELECT " + quotedIdentifier(ManagedObjectModel::kRowKeyColumn);
        for (const auto& a : entity.attributes()) sql += ", " + quotedIdentifier(a);
        sql += " FROM " + quotedIdentifier(entity.name()) + " WHERE " +
               quotedIdentifier(ManagedObjectModel::kRowKeyColumn) + " = ?1";
        if (!(stmt = db_->cached(sql, error))) return false;
    }
    stmt->bindInt64(1, key);
    int failed = 0;
    const bool found = stmt->step(&failed);
    if (found) {
        values.reset(entity.attributes().size());
        for (size_t i = 0; i < values.size(); ++i) values.set(i, stmt->columnView(static_cast<int>(i + 1)));
    }
    if (failed) setError(error, db_->lastError());
    stmt->reset();
    return found;
}

bool PersistentStoreCoordinator::beginTransaction(Error* error) {
    return db_->exec("BEGIN IMMEDIATE", error);
}
bool PersistentStoreCoordinator::commitTransaction(Error* error) {
    return db_->exec("COMMIT", error);
}
void PersistentStoreCoordinator::rollbackTransaction() {
    db_->exec("ROLLBACK", nullptr);
}

bool PersistentStoreCoordinator::insertRow(const EntityDescription& entity, const RowValues& values,
                                           int64_t* key, Error* error) {
    auto& stmt = statementsFor(entity).insert;
    if (!stmt) {
        std::string columns, params;
        for (size_t i = 0; i < entity.attributes().size(); ++i) {
            columns += (i ? ", " : "") + quotedIdentifier(entity.attributes()[i]);
            params += (i ? ", ?" : "?") + std::to_string(i + 1);
        }
        const std::string table = quotedIdentifier(entity.name());
        stmt = db_->cached(columns.empty()
                               ? "INSERT INTO " + table + " DEFAULT VALUES"
                               : "INSERT INTO " + table + " (" + columns + ") VALUES (" + params + ")",
                           error);
        if (!stmt) return false;
    }
    for (size_t i = 0; i < values.size(); ++i) stmt->bindText(static_cast<int>(i + 1), values.at(i));
    int failed = 0;
    stmt->step(&failed);
    if (failed) setError(error, db_->lastError());
    stmt->reset();
    if (!failed) *key = db_->lastInsertRowId();
    return !failed;
}

bool PersistentStoreCoordinator::updateRow(const EntityDescription& entity, int64_t key,
                                           const RowValues& values, Error* error) {
    if (entity.attributes().empty()) return true;
    const int keyParameter = static_cast<int>(entity.attributes().size()) + 1;
    auto& stmt = statementsFor(entity).update;
    if (!stmt) {
        std::string sql = "UPDATE " + quotedIdentifier(entity.name()) + " SET ";
        for (size_t i = 0; i < entity.attributes().size(); ++i)
            sql +=
                (i ? ", " : "") + quotedIdentifier(entity.attributes()[i]) + " = ?" + std::to_string(i + 1);
        sql += " WHERE " + quotedIdentifier(ManagedObjectModel::kRowKeyColumn) + " = ?" +
               std::to_string(keyParameter);
        if (!(stmt = db_->cached(sql, error))) return false;
    }
    for (size_t i = 0; i < values.size(); ++i) stmt->bindText(static_cast<int>(i + 1), values.at(i));
    stmt->bindInt64(keyParameter, key);
    int failed = 0;
    stmt->step(&failed);
    if (failed) setError(error, db_->lastError());
    stmt->reset();
    return !failed;
}

bool PersistentStoreCoordinator::deleteRow(const EntityDescription& entity, int64_t key, Error* error) {
    auto& stmt = statementsFor(entity).remove;
    if (!stmt) {
        stmt = db_->cached("DELETE FROM " + quotedIdentifier(entity.name()) + " WHERE " +
                               quotedIdentifier(ManagedObjectModel::kRowKeyColumn) + " = ?1",
                           error);
        if (!stmt) return false;
    }
    stmt->bindInt64(1, key);
    int failed = 0;
    stmt->step(&failed);
    if (failed) setError(error, db_->lastError());
    stmt->reset();
    return !failed;
}

}  // namespace platform
