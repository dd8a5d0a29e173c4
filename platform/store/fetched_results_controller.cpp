#include "platform/store/fetched_results_controller.h"

#include <algorithm>
#include <unordered_map>

#include "platform/store/managed_object_context.h"
#include "platform/store/store_error.h"

namespace platform {

namespace {

// Positions (into `values`) of one longest strictly increasing subsequence.
std::vector<bool> longestIncreasing(const std::vector<size_t>& values) {
    std::vector<size_t> tails;  // index into values of the smallest tail for each length
    std::vector<long> previous(values.size(), -1);
    for (size_t i = 0; i < values.size(); ++i) {
        auto it = std::lower_bound(tails.begin(), tails.end(), values[i],
                                   [&](size_t t, size_t v) { return values[t] < v; });
        if (it != tails.begin()) previous[i] = static_cast<long>(*(it - 1));
        if (it == tails.end())
            tails.push_back(i);
        else
            *it = i;
    }
    std::vector<bool> kept(values.size(), false);
    for (long i = tails.empty() ? -1 : static_cast<long>(tails.back()); i >= 0; i = previous[i])
        kept[i] = true;
    return kept;
}

}  // namespace

std::shared_ptr<FetchedResultsController> FetchedResultsController::create(
    FetchRequest request, std::shared_ptr<ManagedObjectContext> context,
    std::optional<std::string> sectionNameKeyPath) {
    std::shared_ptr<FetchedResultsController> controller(new FetchedResultsController());
    controller->request_ = std::move(request);
    controller->context_ = std::move(context);
    controller->sectionKey_ = std::move(sectionNameKeyPath);
    return controller;
}

Result<void> FetchedResultsController::fetchRows(bool byRuns, std::vector<Row>& rows,
                                                 std::vector<FetchedResultsSectionInfo>& sections) {
    auto entity = context_->managedObjectModel().entity(request_.entityName);
    const auto sectionIndex = entity && sectionKey_ ? entity->attributeIndex(*sectionKey_) : std::nullopt;
    if (entity && sectionKey_ && !sectionIndex)
        return Error(StoreErrorCode::UnknownAttribute,
                     "entity \"" + entity->name() + "\" has no attribute \"" + *sectionKey_ + "\"");
    rows.clear();
    sections.clear();
    if (entity) {
        // The request's names are the entity's (a fetch with another name fails below).
        sorts_.clear();
        comparisons_.clear();
        for (const auto& s : request_.sortDescriptors)
            if (auto index = entity->attributeIndex(s.key)) sorts_.emplace_back(*index, s.ascending);
        for (const auto& c : request_.predicate.comparisons())
            if (auto index = entity->attributeIndex(c.key)) comparisons_.emplace_back(*index, c.value);
    }
    if (byRuns && entity && !sectionKey_ && !context_->hasPendingChanges(*entity)) {
        auto count = context_->countStoredRows(request_);
        if (!count) return count.error();
        entity_ = entity;
        sections.push_back({"", 0, *count});
        return {};
    }
    // Sections need every row's section value: only then are the objects made at once.
    auto fetched = context_->fetchResult(request_, sectionKey_.has_value());
    if (!fetched) return fetched.error();
    auto& result = *fetched;
    entity_ = entity;
    rows.reserve(result.size());
    if (!sectionKey_) {
        for (auto& r : result) rows.push_back({r.key, std::move(r.object)});
        sections.push_back({"", 0, rows.size()});
        return {};
    }
    // Objects of one section value stay together, sections in the order of their first object.
    std::unordered_map<std::string, size_t> sectionByName;
    std::vector<std::vector<Row>> grouped;
    for (auto& r : result) {
        std::string name(r.object->valueAt(*sectionIndex).value_or(""));
        auto [it, added] = sectionByName.emplace(name, grouped.size());
        if (added) {
            grouped.emplace_back();
            sections.push_back({std::move(name), 0, 0});
        }
        grouped[it->second].push_back({r.key, std::move(r.object)});
    }
    for (size_t s = 0; s < grouped.size(); ++s) {
        sections[s].offset = rows.size();
        sections[s].count = grouped[s].size();
        for (auto& row : grouped[s]) rows.push_back(std::move(row));
    }
    return {};
}

Result<void> FetchedResultsController::performFetch() {
    if (!context_) return Error(StoreErrorCode::NoStore, "the controller has no context");
    std::vector<Row> rows;
    std::vector<FetchedResultsSectionInfo> sections;
    if (auto fetched = fetchRows(true, rows, sections); !fetched) return fetched;
    rows_ = std::move(rows);
    sections_ = std::move(sections);
    count_ = sections_.empty() ? 0 : sections_.back().offset + sections_.back().count;
    unreadKeys_ = count_ - rows_.size();
    allObjects_.clear();
    drift_.reset();
    if (unreadKeys_ > 0) fileVersion_ = context_->persistentStoreCoordinator()->fileVersion();
    if (!registered_) {
        context_->registerController(shared_from_this());
        registered_ = true;
    }
    return {};
}

void FetchedResultsController::readKeys(size_t first, size_t limit) const {
    if (drift_) return readKeysThroughDrift(limit == 0 ? count_ : std::min(count_, first + limit));
    // A file that cannot be read leaves the keys unread: their rows have no object.
    const auto read = context_->fetchStoredKeys(request_, first, limit);
    if (!read) return;
    const std::vector<int64_t>& keys = *read;
    reachRows(std::min(count_, first + keys.size()));
    for (size_t i = 0; i < keys.size() && first + i < count_; ++i) {
        Row& row = rows_[first + i];
        if (row.key != kUnreadKey) continue;
        row.key = keys[i];
        --unreadKeys_;
    }
}

void FetchedResultsController::readAllKeys() const {
    if (unreadKeys_ > 0) readKeys(0, 0);
}

void FetchedResultsController::reachRows(size_t end) const {
    if (rows_.size() < end) rows_.resize(end, Row{kUnreadKey, nullptr});
}

void FetchedResultsController::readKeysThroughDrift(size_t end) const {
    // The file's order from its first row, the joined rows left out and the left ones merged in at
    // their places then: the result as fetched, up to `end`.
    const Drift& drift = *drift_;
    size_t position = 0, left = 0;
    const auto place = [&](int64_t key, const std::shared_ptr<ManagedObject>& object) {
        Row& row = rows_[position++];
        if (row.key != kUnreadKey) return;
        row.key = key;
        if (!row.object) row.object = object;
        --unreadKeys_;
    };
    if (end == 0) return;
    reachRows(end);
    // A file that cannot be read leaves the keys unread: their rows have no object.
    std::ignore = context_->visitStoredRows(request_, [&](const PersistentStoreCoordinator::StoredRow& row) {
        if (drift.joined.count(row.key())) return true;
        for (; left < drift.left.size() && leftFirst(drift.left[left], row); ++left) {
            place(drift.left[left].key, drift.left[left].object);
            if (position == end) return false;
        }
        place(row.key(), nullptr);
        return position < end;
    });
    for (; position < end && left < drift.left.size(); ++left)
        place(drift.left[left].key, drift.left[left].object);
    if (unreadKeys_ == 0) drift_.reset();
}

bool FetchedResultsController::matches(const RowValues& values) const {
    return holdsEvery(values, comparisons_);
}

FetchedResultsController::SortValues FetchedResultsController::sortValuesOf(const RowValues& values) const {
    SortValues out;
    out.reserve(sorts_.size());
    for (const auto& [index, ascending] : sorts_) {
        const auto value = values.at(index);
        out.push_back(value ? std::optional<std::string>(*value) : std::nullopt);
    }
    return out;
}

bool FetchedResultsController::leftFirst(const LeftRow& left,
                                         const PersistentStoreCoordinator::StoredRow& row) const {
    for (size_t s = 0; s < sorts_.size(); ++s) {
        const auto& value = left.sortValues[s];
        const int c = compareRowValues(RowValues::Value(value), row.value(sorts_[s].first));
        if (c != 0) return sorts_[s].second ? c < 0 : c > 0;
    }
    return left.key < row.key();
}

bool FetchedResultsController::noteChanges() {
    noted_.clear();
    const auto ours = [&](const std::shared_ptr<ManagedObject>& o) { return o->entity_ == entity_; };
    for (const auto& o : context_->deletedObjects())
        if (ours(o) && matches(o->storedValues()))
            noted_.push_back({o, sortValuesOf(o->storedValues()), false, true});
    for (const auto& o : context_->updatedObjects()) {
        if (!ours(o)) continue;
        const RowValues &before = o->storedValues(), &after = o->values_;
        const bool was = matches(before), is = matches(after);
        // A row that matches before and after with the same sort values keeps its place.
        if (was == is && (!was || sortValuesOf(before) == sortValuesOf(after))) continue;
        noted_.push_back({o, was ? std::optional(sortValuesOf(before)) : std::nullopt, is, false});
    }
    for (const auto& o : context_->insertedObjects())
        if (ours(o) && matches(o->values_)) noted_.push_back({o, std::nullopt, true, false});
    const size_t drifted = drift_ ? drift_->left.size() + drift_->joined.size() : 0;
    if (drifted + noted_.size() <= kMostDriftRows) return true;
    noted_.clear();
    return false;
}

void FetchedResultsController::applyChanges() {
    if (!drift_) drift_.emplace();
    Drift& drift = *drift_;
    const auto before = [&](const LeftRow& a, const LeftRow& b) {
        for (size_t s = 0; s < sorts_.size(); ++s) {
            const auto &x = a.sortValues[s], &y = b.sortValues[s];
            const int c = compareRowValues(RowValues::Value(x), RowValues::Value(y));
            if (c != 0) return sorts_[s].second ? c < 0 : c > 0;
        }
        return a.key < b.key;
    };
    // Deletes first, as the save wrote them: a new row may take the key of a row deleted with it.
    for (auto& change : noted_) {
        const int64_t key = change.object->rowKey_;
        // A row that had joined since the fetch leaves no trace; one of the fetch's rows is left.
        if (change.before && drift.joined.erase(key) == 0) {
            LeftRow row{key, std::move(*change.before), change.deleted ? change.object : nullptr};
            drift.left.insert(std::upper_bound(drift.left.begin(), drift.left.end(), row, before),
                              std::move(row));
        }
        if (change.matchesAfter) drift.joined.insert(key);
    }
    noted_.clear();
}

void FetchedResultsController::contextWillSave(const std::vector<bool>& entityTouched,
                                               const PersistentStoreCoordinator::FileVersion& version) {
    noting_ = false;
    noted_.clear();
    // Notes hold only for the file the result was read from: not after another context's or
    // connection's save, whose changes are not known here.
    fileKnown_ = unreadKeys_ > 0 && version == fileVersion_;
    if (!fileKnown_) drift_.reset();  // the keys still to be read come as the file holds them
    if (!entity_ || !entityTouched[entity_->index()]) return;
    // Without a delegate the result stays as fetched: the rows the save moves are noted, so the keys
    // not read yet can still be found after it. A delegate is told the change from the whole result.
    if (fileKnown_ && !delegate_.lock() && noteChanges()) {
        noting_ = true;
    } else {
        readAllKeys();
        if (unreadKeys_ == 0) drift_.reset();
    }
    // A row the save deletes keeps its object here, values and all, as a fetched row does.
    std::unordered_map<int64_t, const std::shared_ptr<ManagedObject>*> going;
    for (const auto& o : context_->deletedObjects())
        if (o->entity_ == entity_) going.emplace(o->rowKey_, &o);
    if (going.empty()) return;
    for (Row& row : rows_)
        if (!row.object && row.key != 0 && row.key != kUnreadKey)
            if (auto it = going.find(row.key); it != going.end()) row.object = *it->second;
}

const std::shared_ptr<ManagedObject>& FetchedResultsController::objectAt(size_t position) const {
    static const std::shared_ptr<ManagedObject> none;
    const auto unread = [&] { return position >= rows_.size() || rows_[position].key == kUnreadKey; };
    if (unread()) readKeys(position - position % kKeyRun, kKeyRun);
    if (unread()) return none;  // the file could not be read
    const Row& row = rows_[position];
    if (!row.object) row.object = context_->objectForRow(*entity_, row.key);
    return row.object;
}

IndexPath FetchedResultsController::indexPathAt(const std::vector<FetchedResultsSectionInfo>& sections,
                                                size_t position) const {
    auto it = std::upper_bound(sections.begin(), sections.end(), position,
                               [](size_t p, const FetchedResultsSectionInfo& s) { return p < s.offset; });
    const size_t s = static_cast<size_t>(it - sections.begin()) - 1;
    return IndexPath{s, position - sections[s].offset};
}

const std::vector<std::shared_ptr<ManagedObject>>& FetchedResultsController::fetchedObjects() const {
    // Cleared whenever the rows change, so a list of another length is one still to be made.
    if (allObjects_.size() != count_) {
        readAllKeys();
        allObjects_.clear();
        allObjects_.reserve(count_);
        for (size_t p = 0; p < count_; ++p) allObjects_.push_back(objectAt(p));
    }
    return allObjects_;
}

std::vector<std::shared_ptr<ManagedObject>> FetchedResultsController::objectsInSection(size_t section) const {
    std::vector<std::shared_ptr<ManagedObject>> out;
    if (section >= sections_.size()) return out;
    for (size_t i = 0; i < sections_[section].count; ++i)
        out.push_back(objectAt(sections_[section].offset + i));
    return out;
}

std::shared_ptr<ManagedObject> FetchedResultsController::objectAtIndexPath(const IndexPath& indexPath) const {
    if (indexPath.section >= sections_.size() || indexPath.row >= sections_[indexPath.section].count)
        return nullptr;
    return objectAt(sections_[indexPath.section].offset + indexPath.row);
}

std::optional<IndexPath> FetchedResultsController::indexPathForObject(
    const std::shared_ptr<ManagedObject>& object) const {
    if (!object) return std::nullopt;
    readAllKeys();
    // A stored row of this result's entity in this context is found by its key, whether or not its
    // object was made here; an unsaved one by the object itself.
    const bool stored = (object->state_ == ManagedObject::State::Persistent ||
                         object->state_ == ManagedObject::State::Deleted) &&
                        object->entity_ == entity_ && object->context_.lock() == context_;
    for (size_t p = 0; p < rows_.size(); ++p) {
        const Row& row = rows_[p];
        if (row.object == object || (stored && row.key != 0 && row.key == object->rowKey_))
            return indexPathAt(sections_, p);
    }
    return std::nullopt;
}

void FetchedResultsController::contextDidSave(const SaveReport& report) {
    // A save that left the entity's rows alone, or whose changes are noted, keeps the notes true.
    if (fileKnown_ && (noting_ || !entity_ || !report.entityTouched[entity_->index()]))
        fileVersion_ = report.fileVersion;
    if (noting_) {
        noting_ = false;
        applyChanges();
    }
    auto delegate = delegate_.lock();
    if (!delegate || !entity_) return;
    const size_t e = entity_->index();
    if (!report.entityTouched[e]) return;
    // The old result was read whole before the save; the new one is, to tell the changes.
    std::vector<Row> newRows;
    std::vector<FetchedResultsSectionInfo> newSections;
    if (!fetchRows(false, newRows, newSections)) return;

    auto self = shared_from_this();  // the delegate may let go of the controller while it is told
    const std::vector<Row> oldRows = std::move(rows_);
    const std::vector<FetchedResultsSectionInfo> oldSections = std::move(sections_);
    rows_ = std::move(newRows);
    sections_ = std::move(newSections);
    count_ = rows_.size();
    unreadKeys_ = 0;
    allObjects_.clear();

    // Where each old row is now. A row is its key; an object unsaved when fetched is its object (its
    // key since the save, when the save inserted it). A key the save deleted is gone, even when a row
    // inserted by the same save took it over.
    std::unordered_map<int64_t, size_t> oldByKey;
    std::unordered_map<const ManagedObject*, size_t> oldByObject;
    const auto& deletedKeys = report.deleted[e];
    for (size_t i = 0; i < oldRows.size(); ++i) {
        const Row& row = oldRows[i];
        if (row.key == kUnreadKey) continue;  // the file could not be read: nothing to tell of it
        if (row.key != 0) {
            if (!deletedKeys.count(row.key)) oldByKey.emplace(row.key, i);
        } else if (row.object && row.object->state_ == ManagedObject::State::Persistent) {
            oldByKey.emplace(row.object->rowKey_, i);
        } else if (row.object && row.object->state_ == ManagedObject::State::Inserted) {
            oldByObject.emplace(row.object.get(), i);
        }
    }
    std::vector<long> oldPlaceOfNew(rows_.size(), -1);
    std::vector<bool> oldStays(oldRows.size(), false);
    for (size_t j = 0; j < rows_.size(); ++j) {
        const Row& row = rows_[j];
        if (row.key != 0) {
            if (auto it = oldByKey.find(row.key); it != oldByKey.end()) oldPlaceOfNew[j] = long(it->second);
        } else if (auto it = oldByObject.find(row.object.get()); it != oldByObject.end()) {
            oldPlaceOfNew[j] = long(it->second);
        }
        if (oldPlaceOfNew[j] < 0) continue;
        oldStays[size_t(oldPlaceOfNew[j])] = true;
        // An object made for the row before stays the row's object.
        if (!row.object) row.object = oldRows[size_t(oldPlaceOfNew[j])].object;
    }

    using Type = FetchedResultsChangeType;
    struct SectionChange {
        size_t index;
        Type type;
    };
    std::vector<SectionChange> sectionChanges;
    if (sectionKey_) {
        auto has = [](const std::vector<FetchedResultsSectionInfo>& in, const std::string& name) {
            return std::any_of(in.begin(), in.end(), [&](const auto& s) { return s.name == name; });
        };
        for (size_t i = 0; i < oldSections.size(); ++i)
            if (!has(sections_, oldSections[i].name)) sectionChanges.push_back({i, Type::Delete});
        for (size_t i = 0; i < sections_.size(); ++i)
            if (!has(oldSections, sections_[i].name)) sectionChanges.push_back({i, Type::Insert});
    }

    struct ObjectChange {
        std::shared_ptr<ManagedObject> object;
        std::optional<IndexPath> from, to;
        Type type;
    };
    std::vector<ObjectChange> deletes, inserts, moves, updates;
    for (size_t i = 0; i < oldRows.size(); ++i) {
        const Row& row = oldRows[i];
        if (oldStays[i] || row.key == kUnreadKey) continue;
        std::shared_ptr<ManagedObject> object = row.object;
        if (!object) {
            auto deleted = deletedKeys.find(row.key);
            object =
                deleted != deletedKeys.end() ? deleted->second : context_->objectForRow(*entity_, row.key);
        }
        deletes.push_back({std::move(object), indexPathAt(oldSections, i), std::nullopt, Type::Delete});
    }
    // Rows that stayed: those outside the longest run that kept its order have moved.
    std::vector<size_t> stayed, oldOrder;
    for (size_t j = 0; j < rows_.size(); ++j) {
        if (oldPlaceOfNew[j] < 0) {
            inserts.push_back({objectAt(j), std::nullopt, indexPathAt(sections_, j), Type::Insert});
            continue;
        }
        stayed.push_back(j);
        oldOrder.push_back(size_t(oldPlaceOfNew[j]));
    }
    const auto inOrder = longestIncreasing(oldOrder);
    const auto& updatedKeys = report.updated[e];
    for (size_t k = 0; k < stayed.size(); ++k) {
        const size_t j = stayed[k];
        const IndexPath from = indexPathAt(oldSections, oldOrder[k]), to = indexPathAt(sections_, j);
        const bool sectionChanged = oldSections[from.section].name != sections_[to.section].name;
        if (!inOrder[k] || sectionChanged)
            moves.push_back({objectAt(j), from, to, Type::Move});
        else if (updatedKeys.count(rows_[j].key))
            updates.push_back({objectAt(j), from, to, Type::Update});
    }

    if (sectionChanges.empty() && deletes.empty() && inserts.empty() && moves.empty() && updates.empty())
        return;
    delegate->controllerWillChangeContent(*this);
    for (const auto& c : sectionChanges) {
        const auto& info = c.type == Type::Delete ? oldSections[c.index] : sections_[c.index];
        delegate->controller_didChangeSection_atIndex_forChangeType(*this, info, c.index, c.type);
    }
    for (const auto* list : {&deletes, &inserts, &moves, &updates})
        for (const auto& c : *list)
            delegate->controller_didChangeObject_atIndexPath_forChangeType_newIndexPath(*this, c.object,
                                                                                        c.from, c.type, c.to);
    delegate->controllerDidChangeContent(*this);
}

}  // namespace platform
