#include "service/store_stack.h"

#include "platform/foundation/app_folders.h"
#include "platform/foundation/console.h"
#include "platform/store/store_error.h"
#include "service/store_entities.h"

namespace {

// The text of the error under the store's saved-data error (empty when there is none).
std::string underlyingText(const platform::Error& error) {
    auto it = error.userInfo.find(platform::kUnderlyingErrorKey);
    return it == error.userInfo.end() ? std::string() : it->second;
}

}  // namespace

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
    auto model = platform::ManagedObjectModel::fromFile(modelFile_.string());
    if (!model) {
        error_ = model.error();
        return nullptr;
    }
    registerYunZhiTangClasses(**model);
    model_ = *std::move(model);
    return model_;
}

std::shared_ptr<platform::ManagedObjectContext> StoreStack::managedObjectContext() {
    if (context_) return context_;
    auto model = managedObjectModel();
    if (!model) return nullptr;
    auto opened = platform::ManagedObjectContext::openSQLiteStore(model, storeFile_.string());
    if (!opened && moveDamagedFileAside()) {
        platform::consoleLog("the local store " + storeFile_.string() + " could not be used (" +
                             underlyingText(opened.error()) + "): moved aside to " + storeFile_.string() +
                             kDamagedSuffix + "; a new, empty store takes its place");
        opened = platform::ManagedObjectContext::openSQLiteStore(model, storeFile_.string());
    }
    if (opened) {
        context_ = *std::move(opened);
        error_.reset();
    } else {
        error_ = opened.error();
        platform::consoleLog("the local store " + storeFile_.string() +
                             " cannot be opened: " + underlyingText(opened.error()));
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

platform::Result<void> StoreStack::saveContext() {
    if (!context_ || !context_->hasChanges()) return {};
    return context_->save();
}
