#include "platform/store/managed_object_context.h"

#include <algorithm>
#include <stdexcept>

#include "platform/foundation/main_thread.h"
#include "platform/store/fetched_results_controller.h"
#include "platform/store/store_error.h"

namespace platform {

namespace {

// A fetch request with its names resolved to attribute positions.
struct ResolvedRequest {
    std::shared_ptr<const EntityDescription> entity;
    std::vector<std::pair<size_t, const std::optional<std::string>*>> comparisons;
    std::vector<std::pair<size_t, bool>> sorts;  // position, ascending
};

bool resolve(const ManagedObjectModel& model, const FetchRequest& request, ResolvedRequest& out,
             Error* error) {
    out.entity = model.entity(request.entityName);
    if (!out.entity) {
        setError(error, Error(kStoreErrorDomain, kStoreErrorUnknownEntity,
                              "no entity named \"" + request.entityName + "\""));
        return false;
    }
    auto position = [&](const std::string& key) {
        auto index = out.entity->attributeIndex(key);
        if (!index)
            setError(error, Error(kStoreErrorDomain, kStoreErrorUnknownAttribute,
                                  "entity \"" + out.entity->name() + "\" has no attribute \"" + key + "\""));
        return index;
    };
    for (const auto& c : request.predicate.comparisons()) {
        auto index = position(c.key);
        if (!index) return false;
        out.comparisons.emplace_back(*index, &c.value);
    }
    for (const auto& s : request.sortDescriptors) {
        auto index = position(s.key);
        if (!index) return false;
        out.sorts.emplace_back(*index, s.ascending);
    }
    return true;
}

// Absent sorts before any text.
int compareValues(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    if (!a || !b) return a ? 1 : (b ? -1 : 0);
    int c = a->compare(*b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

ManagedObjectContext::ManagedObjectContext(std::shared_ptr<PersistentStoreCoordinator> store)
    : store_(std::move(store)), registered_(store_->managedObjectModel()->entities().size()) {}

ManagedObjectContext::~ManagedObjectContext() = default;

std::shared_ptr<ManagedObjectContext> ManagedObjectContext::create(
    std::shared_ptr<PersistentStoreCoordinator> coordinator) {
    if (!coordinator) return nullptr;
    return std::shared_ptr<ManagedObjectContext>(new ManagedObjectContext(std::move(coordinator)));
}

std::shared_ptr<ManagedObjectContext> ManagedObjectContext::openSQLiteStore(
    std::shared_ptr<const ManagedObjectModel> model, const std::string& path, Error* error) {
    return create(PersistentStoreCoordinator::addSQLiteStore(std::move(model), path, error));
}

std::shared_ptr<ManagedObject> ManagedObjectContext::insertNewObject(std::string_view entityName) {
    auto entity = managedObjectModel().entity(entityName);
    if (!entity) throw std::invalid_argument("no entity named \"" + std::string(entityName) + "\"");
    auto object = entity->makeObject();
    object->entity_ = entity;
    object->context_ = weak_from_this();
    object->values_.assign(entity->attributes().size(), std::nullopt);
    object->state_ = ManagedObject::State::Inserted;
    object->insertSequence_ = ++insertSequence_;
    inserted_.push_back(object);
    return object;
}

void ManagedObjectContext::removeFrom(Objects& list, const ManagedObject* object) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& o) { return o.get() == object; });
    if (it != list.end()) list.erase(it);
}

void ManagedObjectContext::deleteObject(const std::shared_ptr<ManagedObject>& object) {
    if (!object || object->context_.lock().get() != this) return;
    switch (object->state_) {
        case ManagedObject::State::Inserted:
            object->state_ = ManagedObject::State::Detached;
            removeFrom(inserted_, object.get());
            break;
        case ManagedObject::State::Persistent:
            if (object->updated_) {
                object->updated_ = false;
                removeFrom(updated_, object.get());
            }
            object->state_ = ManagedObject::State::Deleted;
            deleted_.push_back(object);
            break;
        case ManagedObject::State::Deleted:
        case ManagedObject::State::Detached:
            break;
    }
}

void ManagedObjectContext::undeleteObject(const std::shared_ptr<ManagedObject>& object) {
    if (!object || object->context_.lock().get() != this || object->state_ != ManagedObject::State::Deleted) return;
    object->state_ = ManagedObject::State::Persistent;
    removeFrom(deleted_, object.get());
}

bool ManagedObjectContext::hasChanges() const {
    return !inserted_.empty() || !updated_.empty() || !deleted_.empty();
}

void ManagedObjectContext::objectDidChange(ManagedObject& object) {
    object.updated_ = true;
    updated_.push_back(object.shared_from_this());
}

void ManagedObjectContext::objectWillDie(const ManagedObject& object) {
    auto& rows = registered_[object.entity_->index()];
    auto it = rows.find(object.rowKey_);
    if (it != rows.end() && it->second.expired()) rows.erase(it);
}

std::optional<ManagedObjectContext::Objects> ManagedObjectContext::executeFetchRequest(
    const FetchRequest& request, Error* error) {
    assertMainThread(__PRETTY_FUNCTION__);
    ResolvedRequest r;
    if (!resolve(managedObjectModel(), request, r, error)) return std::nullopt;
    const EntityDescription& entity = *r.entity;

    std::vector<PersistentStoreCoordinator::Row> rows;
    if (!store_->selectRows(entity, request.predicate, rows, error)) return std::nullopt;

    const uint64_t mark = ++fetchMark_;
    Objects candidates;
    candidates.reserve(rows.size() + inserted_.size());
    auto& registered = registered_[entity.index()];
    for (auto& row : rows) {
        std::shared_ptr<ManagedObject> object;
        if (auto it = registered.find(row.key); it != registered.end()) object = it->second.lock();
        if (!object) {
            object = entity.makeObject();
            object->entity_ = r.entity;
            object->context_ = weak_from_this();
            object->values_ = std::move(row.values);
            object->state_ = ManagedObject::State::Persistent;
            object->rowKey_ = row.key;
            registered[row.key] = object;
        }
        object->fetchMark_ = mark;
        candidates.push_back(std::move(object));
    }
    // Stored values decide which rows SQL returns; pending changes may make other rows match.
    for (const auto* pending : {&updated_, &inserted_})
        for (const auto& object : *pending)
            if (object->entity_.get() == &entity && object->fetchMark_ != mark) {
                object->fetchMark_ = mark;
                candidates.push_back(object);
            }

    auto matches = [&](const ManagedObject& o) {
        if (o.state_ == ManagedObject::State::Deleted) return false;
        for (const auto& [index, value] : r.comparisons)
            if (o.values_[index] != *value) return false;
        return true;
    };
    std::erase_if(candidates, [&](const auto& o) { return !matches(*o); });
    std::sort(candidates.begin(), candidates.end(), [&](const auto& a, const auto& b) {
        for (const auto& [index, ascending] : r.sorts) {
            int c = compareValues(a->values_[index], b->values_[index]);
            if (c != 0) return ascending ? c < 0 : c > 0;
        }
        return a->ordinal() < b->ordinal();
    });
    if (request.fetchLimit > 0 && candidates.size() > request.fetchLimit)
        candidates.resize(request.fetchLimit);
    return candidates;
}

bool ManagedObjectContext::save(Error* error) {
    assertMainThread(__PRETTY_FUNCTION__);
    const bool failing = failNextSave_;
    failNextSave_ = false;
    const Error testFailure(kStoreErrorDomain, kStoreErrorSaveFailedForTesting, "the save was made to fail");
    if (!hasChanges()) {
        if (failing) setError(error, testFailure);
        return !failing;
    }

    if (!store_->beginTransaction(error)) return false;
    std::vector<int64_t> newKeys;
    newKeys.reserve(inserted_.size());
    bool written = true;
    for (const auto& o : deleted_)
        if (!(written = store_->deleteRow(*o->entity_, o->rowKey_, error))) break;
    if (written)
        for (const auto& o : updated_)
            if (!(written = store_->updateRow(*o->entity_, o->rowKey_, o->values_, error))) break;
    if (written)
        for (const auto& o : inserted_) {
            int64_t key = 0;
            if (!(written = store_->insertRow(*o->entity_, o->values_, &key, error))) break;
            newKeys.push_back(key);
        }
    if (written && failing) {
        setError(error, testFailure);
        written = false;
    }
    if (!written || !store_->commitTransaction(error)) {
        store_->rollbackTransaction();
        return false;
    }

    // Written: the objects take their stored state, and the pending lists empty.
    FetchedResultsController::SaveReport report;
    report.entityTouched.assign(registered_.size(), false);
    Objects inserted = std::move(inserted_), updated = std::move(updated_), deleted = std::move(deleted_);
    inserted_.clear();
    updated_.clear();
    deleted_.clear();
    for (size_t i = 0; i < inserted.size(); ++i) {
        auto& o = *inserted[i];
        o.state_ = ManagedObject::State::Persistent;
        o.rowKey_ = newKeys[i];
        registered_[o.entity_->index()][o.rowKey_] = inserted[i];
        report.entityTouched[o.entity_->index()] = true;
    }
    for (const auto& o : updated) {
        o->updated_ = false;
        report.updated.insert(o.get());
        report.entityTouched[o->entity_->index()] = true;
    }
    for (const auto& o : deleted) {
        o->state_ = ManagedObject::State::Detached;
        registered_[o->entity_->index()].erase(o->rowKey_);
        report.entityTouched[o->entity_->index()] = true;
    }

    std::erase_if(controllers_, [](const auto& c) { return c.expired(); });
    auto controllers = controllers_;
    for (const auto& weak : controllers)
        if (auto controller = weak.lock()) controller->contextDidSave(report);
    return true;
}

void ManagedObjectContext::registerController(const std::shared_ptr<FetchedResultsController>& controller) {
    std::erase_if(controllers_, [](const auto& c) { return c.expired(); });
    controllers_.push_back(controller);
}

}  // namespace platform
