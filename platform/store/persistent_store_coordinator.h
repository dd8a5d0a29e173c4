#pragma once
// The store file behind a context: one SQLite file (WAL journal, synchronous=NORMAL) whose tables
// follow the model. Opening adds missing tables and columns; it never drops or changes data.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/error.h"
#include "platform/store/fetch_request.h"
#include "platform/store/managed_object_model.h"

namespace platform {

class SqliteDatabase;
class SqliteStatement;

class PersistentStoreCoordinator {
  public:
    // Opens (or creates) the SQLite store at `path`. When the file cannot serve as the store (not
    // SQLite, unreadable, failing SQLite's quick integrity check, a table that cannot hold its
    // entity): nullptr and the error with domain
    // "YOUR_ERROR_DOMAIN", code 9999, the description and failure reason of the app's saved-data
    // failure, and SQLite's own error under kUnderlyingError*Key.
    static std::shared_ptr<PersistentStoreCoordinator> addSQLiteStore(
        std::shared_ptr<const ManagedObjectModel> model, const std::string& path, Error* error);
    ~PersistentStoreCoordinator();

    const std::shared_ptr<const ManagedObjectModel>& managedObjectModel() const { return model_; }
    const std::string& path() const { return path_; }

    // --- row access for the context ---
    struct Row {
        int64_t key = 0;
        std::vector<std::optional<std::string>> values;  // in the entity's attribute order
    };
    // Stored rows of the entity whose stored values satisfy the predicate (keys already resolved).
    bool selectRows(const EntityDescription& entity, const Predicate& predicate, std::vector<Row>& out,
                    Error* error);
    bool beginTransaction(Error* error);
    bool commitTransaction(Error* error);
    void rollbackTransaction();
    bool insertRow(const EntityDescription& entity, const std::vector<std::optional<std::string>>& values,
                   int64_t* key, Error* error);
    bool updateRow(const EntityDescription& entity, int64_t key,
                   const std::vector<std::optional<std::string>>& values, Error* error);
    bool deleteRow(const EntityDescription& entity, int64_t key, Error* error);

  private:
    PersistentStoreCoordinator() = default;
    bool prepareFile(Error* error);
    bool matchSchema(Error* error);

    // Statements of one entity, prepared on first use and kept with the connection.
    struct EntityStatements {
        SqliteStatement* insert = nullptr;
        SqliteStatement* update = nullptr;
        SqliteStatement* remove = nullptr;
    };
    EntityStatements& statementsFor(const EntityDescription& entity) { return statements_[entity.index()]; }

    std::shared_ptr<const ManagedObjectModel> model_;
    std::string path_;
    std::unique_ptr<SqliteDatabase> db_;
    std::vector<EntityStatements> statements_;
};

}  // namespace platform
