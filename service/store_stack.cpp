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

// Whether the store could not be opened for want of room on the disk (its journal or shared-memory
// file could not be written).
bool isDiskFullError(const platform::Error& error) {
    auto text = [&](const char* key) {
        auto it = error.userInfo.find(key);
        return it == error.userInfo.end() ? std::string() : it->second;
    };
    platform::Error underlying(text(platform::kUnderlyingErrorDomainKey), 0, "");
    try {
        const std::string code = text(platform::kUnderlyingErrorCodeKey);
        underlying.code = code.empty() ? 0 : std::stol(code);
    } catch (const std::exception&) {
        return false;
    }
    return platform::PersistentStoreCoordinator::isDiskFull(underlying);
}

}  // namespace

StoreStack::StoreStack(std::filesystem::path storeFile, std::filesystem::path modelFile,
                       std::chrono::milliseconds busyTimeout)
    : storeFile_(std::move(storeFile)), modelFile_(std::move(modelFile)), busyTimeout_(busyTimeout) {}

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
    using platform::PersistentStoreCoordinator;
    if (context_) return context_;
    auto model = managedObjectModel();
    if (!model) return nullptr;
    const std::string file = storeFile_.string();
    auto opened = platform::ManagedObjectContext::openSQLiteStore(model, file, busyTimeout_);
    if (!opened) {
        switch (PersistentStoreCoordinator::openFailureOf(opened.error())) {
            case PersistentStoreCoordinator::OpenFailure::Damaged:
                if (auto aside = moveDamagedFileAside()) {
                    platform::consoleLog("the local store " + file + " could not be used (" +
                                         underlyingText(opened.error()) + "): moved aside to " +
                                         aside->string() + "; a new, empty store takes its place");
                    opened = platform::ManagedObjectContext::openSQLiteStore(model, file, busyTimeout_);
                }
                break;
            case PersistentStoreCoordinator::OpenFailure::Locked:
                // Another holder has the file: its rows are intact and stay for the next launch.
                platform::consoleLog("the local store " + file + " is in use by another program (" +
                                     underlyingText(opened.error()) + ", waited " +
                                     std::to_string(busyTimeout_.count()) +
                                     " ms): left as it is; this run keeps its data in memory only");
                opened = platform::ManagedObjectContext::openSQLiteStore(model, ":memory:", busyTimeout_);
                inMemory_ = opened.ok();
                break;
            case PersistentStoreCoordinator::OpenFailure::Other:
                if (!isDiskFullError(opened.error())) break;
                // No room for the journal beside the file: the file is fine and stays as it is. This
                // run works on a copy of its rows in memory, so the stored lists show and the
                // server's pages are kept for the run (the file's rows come back at the next launch).
                platform::consoleLog("the local store " + file + " cannot be written (" +
                                     underlyingText(opened.error()) +
                                     "): left as it is; this run keeps a copy of its rows in memory");
                if (auto copy = PersistentStoreCoordinator::addSQLiteStoreCopiedIntoMemory(model, file)) {
                    opened = platform::ManagedObjectContext::create(*std::move(copy));
                } else {
                    opened = platform::ManagedObjectContext::openSQLiteStore(model, ":memory:", busyTimeout_);
                }
                inMemory_ = opened.ok();
                break;
        }
    }
    if (opened) {
        context_ = *std::move(opened);
        error_.reset();
    } else {
        error_ = opened.error();
        platform::consoleLog("the local store " + file +
                             " cannot be opened: " + underlyingText(opened.error()));
    }
    return context_;
}

std::optional<std::filesystem::path> StoreStack::moveDamagedFileAside() {
    std::error_code ec;
    if (!std::filesystem::exists(storeFile_, ec)) return std::nullopt;
    const char* const parts[] = {"", "-wal", "-shm", "-journal"};
    // The first suffix that none of the files would take from an earlier copy: ".damaged", then
    // ".damaged.2", ".damaged.3", …
    std::string suffix;
    for (int copy = 1;; ++copy) {
        suffix = std::string(kDamagedSuffix) + (copy == 1 ? "" : "." + std::to_string(copy));
        bool taken = false;
        for (const char* part : parts)
            taken = taken || std::filesystem::exists(storeFile_.string() + part + suffix, ec);
        if (!taken) break;
    }
    // The journal files go with it: SQLite would otherwise replay them into the new store.
    for (const char* part : parts) {
        const std::filesystem::path from = storeFile_.string() + part;
        if (!std::filesystem::exists(from, ec)) continue;
        const std::filesystem::path to = from.string() + suffix;
        std::filesystem::rename(from, to, ec);
        if (ec && *part == '\0') return std::nullopt;
        // A journal that cannot be moved must not stay beside the new store.
        if (ec) std::filesystem::remove(from, ec);
    }
    return storeFile_.string() + suffix;
}

platform::Result<void> StoreStack::saveContext() {
    if (!context_ || !context_->hasChanges()) return {};
    return context_->save();
}
