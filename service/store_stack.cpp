#include "service/store_stack.h"

#include "platform/foundation/app_folders.h"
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
    if (context_) {
        error_.reset();
    } else {
        error_ = error;
    }
    return context_;
}

bool StoreStack::saveContext(platform::Error* error) {
    if (!context_ || !context_->hasChanges()) return true;
    return context_->save(error);
}
