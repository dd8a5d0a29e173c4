#pragma once
// The local store stack of the app: the object model "YunZhiTang" (resource model/YunZhiTang.json,
// with the entity classes of store_entities.h), one SQLite store at Documents/"YunZhiTang.sqlite",
// and one main-queue context. The application delegate owns one; RequestManager takes its context.
// Each accessor makes its object on first use and keeps it.
//
// The store is a cache of the server's lists: a store file that cannot be opened or fails its
// integrity check is moved aside (kept beside it with the suffix ".damaged", with its journal files)
// and a new, empty store takes its place, said on the console. Only when that fails too is there no
// context; error() then holds the "YOUR_ERROR_DOMAIN" 9999 error, and the process goes on.

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/foundation/result.h"
#include "platform/store/managed_object_context.h"
#include "platform/store/managed_object_model.h"

class StoreStack {
  public:
    // The store file and model resource of the app; tests may point elsewhere.
    explicit StoreStack(std::filesystem::path storeFile = defaultStoreFile(),
                        std::filesystem::path modelFile = defaultModelFile());

    static std::filesystem::path defaultStoreFile();  // <Documents>/YunZhiTang.sqlite
    static std::filesystem::path defaultModelFile();  // <resources>/model/YunZhiTang.json

    // The model, or none when its resource cannot be read (error() tells why).
    std::shared_ptr<const platform::ManagedObjectModel> managedObjectModel();
    // The context, or none when the store cannot be added.
    std::shared_ptr<platform::ManagedObjectContext> managedObjectContext();
    // Why there is no model or context.
    const std::optional<platform::Error>& error() const { return error_; }

    // Saves the context when it has unsaved changes; a failed save leaves them pending.
    platform::Result<void> saveContext();

    // The suffix of a damaged store file moved aside.
    static constexpr const char* kDamagedSuffix = ".damaged";

  private:
    // Moves the store file and its journal files aside; false when the file stays where it was.
    bool moveDamagedFileAside();

    std::filesystem::path storeFile_;
    std::filesystem::path modelFile_;
    std::shared_ptr<const platform::ManagedObjectModel> model_;
    std::shared_ptr<platform::ManagedObjectContext> context_;
    std::optional<platform::Error> error_;
};
