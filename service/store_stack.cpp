#include "service/store_stack.h"

#include "platform/foundation/app_folders.h"
#include "platform/foundation/console.h"
#include "platform/store/store_error.h"
#include "service/store_entities.h"

StoreStack::StoreStack(std::filesystem::path storeFile, std::filesystem::path modelFile)
    : storeFile_(std::move(storeFile)), modelFile_(std::move(modelFile)) {}

std::filesystem::path StoreStack::defaultStoreFile() {
    return platform::AppFolders::documents() / "YunZhiTang.sqlite";
}

std::filesystem::path StoreStack::defaultModelFile() {
    return platform::AppFolders::resources() / "model" / "YunZhiTang.json";
}

std::shared_ptr<const platform::ManagedObjectModel> StoreStack::managedObjectModel() {
    if (model_) return model_;
    platform::Error error;
    auto model = platform::ManagedObjectModel::fromFile(modelFile_.string(), &error);
    if (!model) {
        error_ = error;
        return nullptr;
    }
    registerYunZhiTangClasses(*model);
    model_ = std::move(model);
    return model_;
}

std::shared_ptr<platform::ManagedObjectContext> StoreStack::managedObjectContext() {
    if (context_) return context_;
    auto model = managedObjectModel();
    if (!model) return nullptr;
    platform::Error error;
    context_ = platform::ManagedObjectContext::openSQLiteStore(model, storeFile_.string(), &error);
    if (!context_ && moveDamagedFileAside()) {
        platform::consoleLog("the local store " + storeFile_.string() + " could not be used (" +
                             error.userInfo[platform::kUnderlyingErrorKey] + "): moved aside to " +
                             storeFile_.string() + kDamagedSuffix + "; a new, empty store takes its place");
        context_ = platform::ManagedObjectContext::openSQLiteStore(model, storeFile_.string(), &error);
    }
    if (context_) {
        error_.reset();
    } else {
        error_ = error;
        platform::consoleLog("the local store " + storeFile_.string() +
                             " cannot be opened: " + error.userInfo[platform::kUnderlyingErrorKey]);
    }
    return context_;
}

bool StoreStack::moveDamagedFileAside() {
    std::error_code ec;
    if (!std::filesystem::exists(storeFile_, ec)) return false;
    // The journal files go with it: SQLite would otherwise replay them into the new store.
    for (const char* part : {"", "-wal", "-shm", "-journal"}) {
        const std::filesystem::path from = storeFile_.string() + part;
        if (!std::filesystem::exists(from, ec)) continue;
        const std::filesystem::path to = from.string() + kDamagedSuffix;
        std::filesystem::rename(from, to, ec);
        if (ec && *part == '\0') return false;
        // A journal that cannot be moved must not stay beside the new store.
        if (ec) std::filesystem::remove(from, ec);
    }
    return true;
}

bool StoreStack::saveContext(platform::Error* error) {
    if (!context_ || !context_->hasChanges()) return true;
    return context_->save(error);
}
