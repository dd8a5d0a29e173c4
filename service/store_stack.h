#pragma once
// The local store stack of the app: the object model "YunZhiTang" (resource model/YunZhiTang.json,
// with the entity classes of store_entities.h), one SQLite store at Documents/"YunZhiTang.sqlite",
// and one main-queue context. The application delegate owns one; RequestManager takes its context.
// Each accessor makes its object on first use and keeps it.
//
// The store is a cache of the server's lists, but it also holds what only it holds (posts that
// failed). So the file is judged before anything is done to it, and the console says what was done:
// - damaged (not a database, corrupt, failing its integrity check, tables that cannot hold the
//   model): moved aside with its journal files, beside it with the suffix ".damaged" (".damaged.2",
//   ".damaged.3", … when earlier copies are there: none is ever replaced), and a new, empty store
//   takes its place;
// - locked by another holder (a backup reading it, a second copy of the app on the same home) for
//   longer than the busy timeout: left as it is, and this run keeps its data in a store in memory
//   (the file's rows come back at the next launch);
// - no room on the disk for its journal files: left as it is, and this run keeps a copy of its rows
//   in memory (read without writing beside the file), so the stored lists show and the server's
//   pages are kept for the run;
// - anything else (no folder, no access): left as it is.
// Once the store is open, another program that takes the file's write lock costs no wait: saves are
// put off, their changes shown by the context, until the lock is free (ManagedObjectContext::save).
// Only when no store can be had is there no context; error() then holds the "YOUR_ERROR_DOMAIN"
// 9999 error, and the process goes on.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/foundation/result.h"
#include "platform/store/managed_object_context.h"
#include "platform/store/managed_object_model.h"

class StoreStack {
  public:
    // The store file and model resource of the app; tests may point elsewhere.
    explicit StoreStack(
        std::filesystem::path storeFile = defaultStoreFile(),
        std::filesystem::path modelFile = defaultModelFile(),
        std::chrono::milliseconds busyTimeout = platform::PersistentStoreCoordinator::kDefaultBusyTimeout);

    static std::filesystem::path defaultStoreFile();  // <Documents>/YunZhiTang.sqlite
    static std::filesystem::path defaultModelFile();  // <resources>/model/YunZhiTang.json

    // The model, or none when its resource cannot be read (error() tells why).
    std::shared_ptr<const platform::ManagedObjectModel> managedObjectModel();
    // The context, or none when the store cannot be added.
    std::shared_ptr<platform::ManagedObjectContext> managedObjectContext();
    // Why there is no model or context.
    const std::optional<platform::Error>& error() const { return error_; }
    // The context keeps its data in memory only, for this run: the file was locked, or the disk full.
    bool isInMemory() const { return inMemory_; }

    // Saves the context when it has unsaved changes; a failed save leaves them pending.
    platform::Result<void> saveContext();

    // The suffix of a damaged store file moved aside.
    static constexpr const char* kDamagedSuffix = ".damaged";

  private:
    // Moves the store file and its journal files aside under the first suffix no earlier copy
    // uses; the new name of the store file, or none when it stays where it was.
    std::optional<std::filesystem::path> moveDamagedFileAside();

    std::filesystem::path storeFile_;
    std::filesystem::path modelFile_;
    std::chrono::milliseconds busyTimeout_;
    bool inMemory_ = false;
    std::shared_ptr<const platform::ManagedObjectModel> model_;
    std::shared_ptr<platform::ManagedObjectContext> context_;
    std::optional<platform::Error> error_;
};
