#include "platform/store/managed_object_context.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <tuple>
#include <unordered_set>

#include "platform/foundation/main_thread.h"
#include "platform/foundation/timer.h"
#include "platform/store/fetched_results_controller.h"
#include "platform/store/store_error.h"

namespace platform {

namespace {

// A save that the file cannot take now but may take later is put off, its changes kept pending and
// shown: another holder has the write lock, or the disk has no room left (a removal elsewhere, or the
// user clearing space, makes room).
bool waitsToBeWritten(const Error& error) {
    return PersistentStoreCoordinator::isLockHeldElsewhere(error) ||
           PersistentStoreCoordinator::isDiskFull(error);
}

// A fetch request with its names resolved to attribute positions.
struct ResolvedRequest {
    std::shared_ptr<const EntityDescription> entity;
    std::vector<std::pair<size_t, const std::optional<std::string>*>> comparisons;
    std::vector<std::pair<size_t, bool>> sorts;  // position, ascending
};

Result<ResolvedRequest> resolve(const ManagedObjectModel& model, const FetchRequest& request) {
    ResolvedRequest out;
    out.entity = model.entity(request.entityName);
    if (!out.entity)
        return Error(StoreErrorCode::UnknownEntity, "no entity named \"" + request.entityName + "\"");
    auto unknown = [&](const std::string& key) {
        return Error(StoreErrorCode::UnknownAttribute,
                     "entity \"" + out.entity->name() + "\" has no attribute \"" + key + "\"");
    };
    for (const auto& c : request.predicate.comparisons()) {
        auto index = out.entity->attributeIndex(c.key);
        if (!index) return unknown(c.key);
        out.comparisons.emplace_back(*index, &c.value);
    }
    for (const auto& s : request.sortDescriptors) {
        auto index = out.entity->attributeIndex(s.key);
        if (!index) return unknown(s.key);
        out.sorts.emplace_back(*index, s.ascending);
    }
    return out;
}

}  // namespace

ManagedObjectContext::ManagedObjectContext(std::shared_ptr<PersistentStoreCoordinator> store)
    : store_(std::move(store)),
      registered_(store_->managedObjectModel()->entities().size()),
      storedCounts_(registered_.size()),
      rowBytesHint_(registered_.size(), 0),
      changeCounts_(registered_.size(), 0) {}

ManagedObjectContext::~ManagedObjectContext() {
    stopPutOffRetry();
}

std::shared_ptr<ManagedObjectContext> ManagedObjectContext::create(
    std::shared_ptr<PersistentStoreCoordinator> coordinator) {
    if (!coordinator) return nullptr;
    return std::shared_ptr<ManagedObjectContext>(new ManagedObjectContext(std::move(coordinator)));
}

Result<std::shared_ptr<ManagedObjectContext>> ManagedObjectContext::openSQLiteStore(
    std::shared_ptr<const ManagedObjectModel> model, const std::string& path,
    std::chrono::milliseconds busyTimeout) {
    auto store = PersistentStoreCoordinator::addSQLiteStore(std::move(model), path, busyTimeout);
    if (!store) return store.error();
    return create(std::move(*store));
}

std::shared_ptr<ManagedObject> ManagedObjectContext::insertNewObject(std::string_view entityName) {
    auto entity = managedObjectModel().entity(entityName);
    if (!entity) throw std::invalid_argument("no entity named \"" + std::string(entityName) + "\"");
    auto object = entity->makeObject();
    object->values_.reset(entity->attributes().size(), rowBytesHint_[entity->index()]);
    object->entity_ = std::move(entity);
    object->context_ = weak_from_this();
    object->state_ = ManagedObject::State::Inserted;
    object->insertSequence_ = ++insertSequence_;
    inserted_.push_back(object);
    ++changeCounts_[object->entity_->index()];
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
            ++changeCounts_[object->entity_->index()];
            break;
        case ManagedObject::State::Persistent:
            if (object->updated_) {
                object->updated_ = false;
                removeFrom(updated_, object.get());
            }
            object->state_ = ManagedObject::State::Deleted;
            deleted_.push_back(object);
            ++changeCounts_[object->entity_->index()];
            break;
        case ManagedObject::State::Deleted:
        case ManagedObject::State::Detached:
            break;
    }
}

void ManagedObjectContext::undeleteObject(const std::shared_ptr<ManagedObject>& object) {
    if (!object || object->context_.lock().get() != this || object->state_ != ManagedObject::State::Deleted)
        return;
    object->state_ = ManagedObject::State::Persistent;
    removeFrom(deleted_, object.get());
    ++changeCounts_[object->entity_->index()];
}

bool ManagedObjectContext::hasChanges() const {
    return !inserted_.empty() || !updated_.empty() || !deleted_.empty();
}

uint64_t ManagedObjectContext::changeCount(std::string_view entity) const {
    auto description = managedObjectModel().entity(entity);
    return description ? changeCounts_[description->index()] : 0;
}

void ManagedObjectContext::objectDidChange(ManagedObject& object) {
    ++changeCounts_[object.entity_->index()];
    if (object.updated_) return;
    object.updated_ = true;
    updated_.push_back(object.shared_from_this());
}

void ManagedObjectContext::objectWillDie(const ManagedObject& object) {
    auto& rows = registered_[object.entity_->index()];
    auto it = rows.find(object.rowKey_);
    if (it != rows.end() && it->second.expired()) rows.erase(it);
}

std::shared_ptr<ManagedObject> ManagedObjectContext::objectForRow(
    const EntityDescription& entity, int64_t key, const PersistentStoreCoordinator::StoredRow* row) {
    auto& slot = registered_[entity.index()][key];
    if (auto live = slot.lock()) return live;
    auto object = entity.makeObject();
    object->entity_ = managedObjectModel().entities()[entity.index()];
    object->context_ = weak_from_this();
    object->state_ = ManagedObject::State::Persistent;
    object->rowKey_ = key;
    object->inRegistry_ = true;
    if (row) {
        object->values_.reset(entity.attributes().size());
        for (size_t i = 0; i < object->values_.size(); ++i) object->values_.set(i, row->value(i));
    } else {
        object->fault_ = true;
    }
    slot = object;
    return object;
}

void ManagedObjectContext::fulfillFault(const ManagedObject& object) {
    assertMainThread(__PRETTY_FUNCTION__);
    // A row that is no longer in the file, or a file that cannot be read, leaves the values absent.
    std::ignore = store_->selectRow(*object.entity_, object.rowKey_, object.values_);
}

Result<std::vector<ManagedObjectContext::ResultRow>> ManagedObjectContext::fetchResult(
    const FetchRequest& request, bool objects) {
    assertMainThread(__PRETTY_FUNCTION__);
    auto resolved = resolve(managedObjectModel(), request);
    if (!resolved) return resolved.error();
    const ResolvedRequest& r = *resolved;
    const EntityDescription& entity = *r.entity;
    const auto matches = [&](const ManagedObject& o) {
        for (const auto& [index, value] : r.comparisons)
            if (o.values().at(index) != RowValues::Value(*value)) return false;
        return true;
    };
    const auto less = [&](const ManagedObject& a, const ManagedObject& b) {
        for (const auto& [index, ascending] : r.sorts) {
            int c = compareRowValues(a.values().at(index), b.values().at(index));
            if (c != 0) return ascending ? c < 0 : c > 0;
        }
        return a.ordinal() < b.ordinal();
    };

    // Stored values decide which rows the file returns and in which order; pending changes may take
    // rows out, bring other rows in or move them. Rows deleted or changed since the last save are
    // skipped in the file's answer; the changed and inserted objects that match by their current
    // values are merged into it.
    std::unordered_set<int64_t> skipped;
    Objects pending;
    for (const auto& o : deleted_)
        if (o->entity_.get() == &entity) skipped.insert(o->rowKey_);
    for (const auto& o : updated_)
        if (o->entity_.get() == &entity) {
            skipped.insert(o->rowKey_);
            if (matches(*o)) pending.push_back(o);
        }
    for (const auto& o : inserted_)
        if (o->entity_.get() == &entity && matches(*o)) pending.push_back(o);
    std::sort(pending.begin(), pending.end(), [&](const auto& a, const auto& b) { return less(*a, *b); });

    // A pending object goes before a stored row when it sorts before the row's stored values.
    const auto pendingFirst = [&](const ManagedObject& o, const PersistentStoreCoordinator::StoredRow& row) {
        for (const auto& [index, ascending] : r.sorts) {
            int c = compareRowValues(o.values().at(index), row.value(index));
            if (c != 0) return ascending ? c < 0 : c > 0;
        }
        return o.ordinal() < row.key();
    };
    const auto rowOf = [](const std::shared_ptr<ManagedObject>& o) {
        return ResultRow{o->state_ == ManagedObject::State::Persistent ? o->rowKey_ : 0, o};
    };

    PersistentStoreCoordinator::RowQuery query;
    query.predicate = &request.predicate;
    query.sorts = r.sorts;
    query.everyColumn = objects;
    if (request.fetchLimit > 0) query.limit = request.fetchLimit + skipped.size();
    std::vector<ResultRow> out;
    size_t next = 0;
    const auto read =
        store_->selectRows(entity, query, [&](const PersistentStoreCoordinator::StoredRow& row) {
            const int64_t key = row.key();
            if (!skipped.empty() && skipped.count(key)) return true;
            while (next < pending.size() && pendingFirst(*pending[next], row))
                out.push_back(rowOf(pending[next++]));
            // A row without a live object is made from the values this query read.
            out.push_back(ResultRow{key, objects ? objectForRow(entity, key, &row) : nullptr});
            return request.fetchLimit == 0 || out.size() < request.fetchLimit;
        });
    if (!read) return read.error();
    while (next < pending.size()) out.push_back(rowOf(pending[next++]));
    if (request.fetchLimit > 0 && out.size() > request.fetchLimit) out.resize(request.fetchLimit);
    return out;
}

bool ManagedObjectContext::hasPendingChanges(const EntityDescription& entity) const {
    for (const auto* list : {&inserted_, &updated_, &deleted_})
        for (const auto& o : *list)
            if (o->entity_.get() == &entity) return true;
    return false;
}

Result<size_t> ManagedObjectContext::countStoredRows(const FetchRequest& request) {
    assertMainThread(__PRETTY_FUNCTION__);
    auto resolved = resolve(managedObjectModel(), request);
    if (!resolved) return resolved.error();
    const ResolvedRequest& r = *resolved;
    // Only a save changes the file's rows, and it brings the counts up to date (a list rebuilt
    // without a change, or after a save, counts nothing again).
    std::string filter;
    for (const auto& c : request.predicate.comparisons()) {
        filter += c.key;  // an identifier; the value goes with its length
        filter += c.value ? "=" + std::to_string(c.value->size()) + ":" + *c.value : std::string(" absent");
        filter += ';';
    }
    checkStoredCounts(store_->fileVersion());
    auto& counts = storedCounts_[r.entity->index()];
    size_t count = 0;
    if (auto it = counts.find(filter); it != counts.end()) {
        count = it->second.count;
    } else {
        auto counted = store_->countRows(*r.entity, request.predicate);
        if (!counted) return counted.error();
        count = *counted;
        StoredCount kept{{}, count};
        for (const auto& [index, value] : r.comparisons) kept.comparisons.emplace_back(index, *value);
        counts.emplace(std::move(filter), std::move(kept));
    }
    if (request.fetchLimit > 0) count = std::min(count, request.fetchLimit);
    return count;
}

Result<std::vector<int64_t>> ManagedObjectContext::fetchStoredKeys(const FetchRequest& request, size_t offset,
                                                                   size_t limit) {
    assertMainThread(__PRETTY_FUNCTION__);
    auto resolved = resolve(managedObjectModel(), request);
    if (!resolved) return resolved.error();
    const ResolvedRequest& r = *resolved;
    std::vector<int64_t> keys;
    if (request.fetchLimit > 0) {
        if (offset >= request.fetchLimit) return keys;
        limit = limit == 0 ? request.fetchLimit - offset : std::min(limit, request.fetchLimit - offset);
    }
    PersistentStoreCoordinator::RowQuery query;
    query.predicate = &request.predicate;
    query.sorts = r.sorts;
    query.limit = limit;
    query.offset = offset;
    auto read = store_->selectRows(*r.entity, query, [&](const PersistentStoreCoordinator::StoredRow& row) {
        keys.push_back(row.key());
        return true;
    });
    if (!read) return read.error();
    return keys;
}

Result<void> ManagedObjectContext::visitStoredRows(
    const FetchRequest& request,
    const std::function<bool(const PersistentStoreCoordinator::StoredRow&)>& visit) {
    assertMainThread(__PRETTY_FUNCTION__);
    auto resolved = resolve(managedObjectModel(), request);
    if (!resolved) return resolved.error();
    PersistentStoreCoordinator::RowQuery query;
    query.predicate = &request.predicate;
    query.sorts = resolved->sorts;
    return store_->selectRows(*resolved->entity, query, visit);
}

bool ManagedObjectContext::StoredCount::matches(const RowValues& values) const {
    return holdsEvery(values, comparisons);
}

void ManagedObjectContext::checkStoredCounts(const PersistentStoreCoordinator::FileVersion& version) {
    if (version == countsVersion_) return;
    for (auto& counts : storedCounts_) counts.clear();
    countsVersion_ = version;
}

void ManagedObjectContext::countSavedRows() {
    // Without kept counts (no list counted rows since the file last changed) there is nothing to follow.
    if (std::all_of(storedCounts_.begin(), storedCounts_.end(), [](const auto& c) { return c.empty(); }))
        return;
    const auto follow = [&](const Objects& objects, auto&& change) {
        for (const auto& o : objects)
            for (auto& [filter, kept] : storedCounts_[o->entity_->index()]) change(*o, kept);
    };
    const auto add = [](StoredCount& kept, long by) {
        kept.count = size_t(std::max(0L, long(kept.count) + by));
    };
    follow(deleted_, [&](const ManagedObject& o, StoredCount& kept) {
        if (kept.matches(o.storedValues())) add(kept, -1);
    });
    follow(updated_, [&](const ManagedObject& o, StoredCount& kept) {
        add(kept, long(kept.matches(o.values_)) - long(kept.matches(o.storedValues())));
    });
    follow(inserted_, [&](const ManagedObject& o, StoredCount& kept) {
        if (kept.matches(o.values_)) add(kept, 1);
    });
}

Result<ManagedObjectContext::Objects> ManagedObjectContext::executeFetchRequest(const FetchRequest& request) {
    assertMainThread(__PRETTY_FUNCTION__);
    auto rows = fetchResult(request, true);
    if (!rows) return rows.error();
    Objects objects;
    objects.reserve(rows->size());
    for (auto& row : *rows) objects.push_back(std::move(row.object));
    return objects;
}

Result<void> ManagedObjectContext::save() {
    assertMainThread(__PRETTY_FUNCTION__);
    const bool failing = failNextSave_;
    failNextSave_ = false;
    const auto testFailure = [] {
        return Error(StoreErrorCode::SaveFailedForTesting, "the save was made to fail");
    };
    if (!hasChanges()) {
        if (failing) return testFailure();
        stopPutOffRetry();
        changesWritten();
        return {};
    }

    // Rows about to go keep their values for whoever still holds them.
    for (const auto& o : deleted_)
        if (o->fault_) o->fire();
    std::vector<bool> touched(registered_.size(), false);
    for (const auto* list : {&inserted_, &updated_, &deleted_})
        for (const auto& o : *list) touched[o->entity_->index()] = true;

    // A save already put off tries the lock without waiting: the changes are safe in the context.
    using std::chrono::milliseconds;
    const milliseconds lockWait = putOffRetry_ ? milliseconds(0) : PersistentStoreCoordinator::kWriteLockWait;
    if (auto begun = store_->beginTransaction(lockWait); !begun) {
        if (waitsToBeWritten(begun.error())) return putOffSave();
        stopPutOffRetry();
        return begun;
    }
    // The file as this save finds it, no other writer until the commit: the counts follow this save
    // only when they held for it. Controllers whose rows' keys are still to be read note what the
    // save moves, or take the rest now, before the file changes under them, and keep the objects of
    // their rows that go.
    const auto version = store_->fileVersion();
    checkStoredCounts(version);
    std::erase_if(controllers_, [](const auto& c) { return c.expired(); });
    for (const auto& weak : std::vector(controllers_))
        if (auto controller = weak.lock()) controller->contextWillSave(touched, version);
    std::vector<int64_t> newKeys;
    newKeys.reserve(inserted_.size());
    // The writes in order (deletes, changes, inserts) up to the first that fails; then the test's
    // failure, then the commit. Any failure rolls the whole transaction back.
    Result<void> written = [&]() -> Result<void> {
        for (const auto& o : deleted_)
            if (auto removed = store_->deleteRow(*o->entity_, o->rowKey_); !removed) return removed;
        for (const auto& o : updated_)
            if (auto changed = store_->updateRow(*o->entity_, o->rowKey_, o->values_); !changed)
                return changed;
        for (const auto& o : inserted_) {
            auto key = store_->insertRow(*o->entity_, o->values_);
            if (!key) return key.error();
            newKeys.push_back(*key);
        }
        if (failing) return testFailure();
        return store_->commitTransaction();
    }();
    if (!written) {
        store_->rollbackTransaction();
        if (waitsToBeWritten(written.error())) return putOffSave();
        stopPutOffRetry();
        return written;
    }
    stopPutOffRetry();

    // Written: the objects take their stored state, and the pending lists empty. Deleted rows go
    // first: SQLite may give a new row the key of a row deleted in the same save.
    countSavedRows();
    // The commit of this save is the file's only change since `version`.
    countsVersion_ = {version.others, version.own + 1};
    FetchedResultsController::SaveReport report(std::move(touched), countsVersion_);
    Objects inserted = std::move(inserted_), updated = std::move(updated_), deleted = std::move(deleted_);
    inserted_.clear();
    updated_.clear();
    deleted_.clear();
    for (const auto& o : deleted) {
        const size_t e = o->entity_->index();
        o->state_ = ManagedObject::State::Detached;
        o->committed_.reset();
        registered_[e].erase(o->rowKey_);
        o->inRegistry_ = false;
        report.deleted[e].emplace(o->rowKey_, o);
    }
    for (const auto& o : updated) {
        const size_t e = o->entity_->index();
        o->updated_ = false;
        o->committed_.reset();
        report.updated[e].insert(o->rowKey_);
    }
    // One pass over the new objects: their stored state, the size their entity's next rows start
    // with (a row of a few kB at most sets it; a huge text does not), and which of them stay held.
    // A new object that only this save still holds goes with it: it needs no entry among the live
    // rows (the row's next object comes from the file).
    constexpr size_t kLargestRowBytesHint = 4096;
    constexpr size_t kNoRow = SIZE_MAX;
    std::vector<size_t> largestRow(rowBytesHint_.size(), kNoRow);
    std::vector<size_t> held;  // positions in `inserted`
    for (size_t i = 0; i < inserted.size(); ++i) {
        auto& o = *inserted[i];
        const size_t e = o.entity_->index();
        const size_t bytes = std::min(o.values_.textBytes(), kLargestRowBytesHint);
        largestRow[e] = largestRow[e] == kNoRow ? bytes : std::max(largestRow[e], bytes);
        o.state_ = ManagedObject::State::Persistent;
        o.rowKey_ = newKeys[i];
        if (inserted[i].use_count() > 1) held.push_back(i);
    }
    for (size_t e = 0; e < largestRow.size(); ++e)
        if (largestRow[e] != kNoRow) rowBytesHint_[e] = largestRow[e];
    // Most saves insert rows of one entity: its table of live rows grows once for the objects that stay.
    if (!held.empty()) {
        auto& first = registered_[inserted[held.front()]->entity_->index()];
        first.reserve(first.size() + held.size());
    }
    for (const size_t i : held) {
        auto& o = *inserted[i];
        registered_[o.entity_->index()].insert_or_assign(o.rowKey_, inserted[i]);
        o.inRegistry_ = true;
    }

    std::erase_if(controllers_, [](const auto& c) { return c.expired(); });
    auto controllers = controllers_;
    for (const auto& weak : controllers)
        if (auto controller = weak.lock()) controller->contextDidSave(report);
    changesWritten();
    return {};
}

bool ManagedObjectContext::keepsDataInMemory() const {
    return store_->path() == ":memory:";
}

void ManagedObjectContext::whenChangesWritten(std::function<void()> written) {
    // A store in memory writes nothing a later run finds: what waits for the file waits for a run
    // that has one.
    if (!written || keepsDataInMemory()) return;
    if (!hasChanges()) return written();
    whenWritten_.push_back(std::move(written));
}

void ManagedObjectContext::changesWritten() {
    // Taken first: a caller may save or wait again from its call.
    auto waiting = std::move(whenWritten_);
    whenWritten_.clear();
    for (const auto& written : waiting) written();
}

Result<void> ManagedObjectContext::putOffSave() {
    if (!putOffRetry_) {
        std::weak_ptr<ManagedObjectContext> weak = weak_from_this();
        putOffRetry_ = Timer::scheduled(kPutOffSaveRetryInterval, true, [weak](Timer&) {
            // A save that fails for another reason keeps its changes pending for the next save, as
            // any failed save does, and stops the tries.
            if (auto self = weak.lock()) std::ignore = self->save();
        });
    }
    return {};
}

void ManagedObjectContext::stopPutOffRetry() {
    if (putOffRetry_) putOffRetry_->invalidate();
    putOffRetry_ = nullptr;
}

void ManagedObjectContext::registerController(const std::shared_ptr<FetchedResultsController>& controller) {
    std::erase_if(controllers_, [](const auto& c) { return c.expired(); });
    controllers_.push_back(controller);
}

}  // namespace platform
