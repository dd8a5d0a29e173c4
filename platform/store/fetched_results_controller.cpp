#include "platform/store/fetched_results_controller.h"

#include <algorithm>
#include <unordered_map>

#include "platform/store/managed_object_context.h"
#include "platform/store/store_error.h"

namespace platform {

namespace {

struct Place {
    IndexPath path;
    size_t flat = 0;  // position in the whole result
};

std::unordered_map<const ManagedObject*, Place> placesOf(
    const std::vector<FetchedResultsSectionInfo>& sections) {
    std::unordered_map<const ManagedObject*, Place> places;
    size_t flat = 0;
    for (size_t s = 0; s < sections.size(); ++s)
        for (size_t r = 0; r < sections[s].objects.size(); ++r)
            places[sections[s].objects[r].get()] = {{s, r}, flat++};
    return places;
}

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

bool FetchedResultsController::performFetch(Error* error) {
    if (!context_) {
        setError(error, Error(kStoreErrorDomain, kStoreErrorNoStore, "the controller has no context"));
        return false;
    }
    if (sectionKey_) {
        auto entity = context_->managedObjectModel().entity(request_.entityName);
        if (entity && !entity->attributeIndex(*sectionKey_)) {
            setError(error,
                     Error(kStoreErrorDomain, kStoreErrorUnknownAttribute,
                           "entity \"" + entity->name() + "\" has no attribute \"" + *sectionKey_ + "\""));
            return false;
        }
    }
    auto result = context_->executeFetchRequest(request_, error);
    if (!result) return false;
    arrange(std::move(*result));
    fetched_ = true;
    if (!registered_) {
        context_->registerController(shared_from_this());
        registered_ = true;
    }
    return true;
}

void FetchedResultsController::arrange(std::vector<std::shared_ptr<ManagedObject>> objects) {
    sections_.clear();
    if (!sectionKey_) {
        sections_.push_back({"", objects});
        objects_ = std::move(objects);
        return;
    }
    std::unordered_map<std::string, size_t> sectionByName;
    for (auto& o : objects) {
        std::string name = o->valueForKey(*sectionKey_).value_or("");
        auto [it, added] = sectionByName.emplace(name, sections_.size());
        if (added) sections_.push_back({std::move(name), {}});
        sections_[it->second].objects.push_back(std::move(o));
    }
    objects_.clear();
    for (const auto& s : sections_) objects_.insert(objects_.end(), s.objects.begin(), s.objects.end());
}

std::shared_ptr<ManagedObject> FetchedResultsController::objectAtIndexPath(const IndexPath& indexPath) const {
    if (indexPath.section >= sections_.size()) return nullptr;
    const auto& objects = sections_[indexPath.section].objects;
    return indexPath.row < objects.size() ? objects[indexPath.row] : nullptr;
}

std::optional<IndexPath> FetchedResultsController::indexPathForObject(
    const std::shared_ptr<ManagedObject>& object) const {
    for (size_t s = 0; s < sections_.size(); ++s) {
        const auto& objects = sections_[s].objects;
        auto it = std::find(objects.begin(), objects.end(), object);
        if (it != objects.end()) return IndexPath{s, static_cast<size_t>(it - objects.begin())};
    }
    return std::nullopt;
}

void FetchedResultsController::contextDidSave(const SaveReport& report) {
    auto delegate = delegate_.lock();
    if (!fetched_ || !delegate) return;
    auto entity = context_->managedObjectModel().entity(request_.entityName);
    if (!entity || !report.entityTouched[entity->index()]) return;
    auto result = context_->executeFetchRequest(request_, nullptr);
    if (!result) return;

    auto self = shared_from_this();  // the delegate may let go of the controller while it is told
    const auto oldSections = sections_;
    arrange(std::move(*result));
    const auto oldPlaces = placesOf(oldSections);
    const auto newPlaces = placesOf(sections_);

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
    for (const auto& s : oldSections)
        for (const auto& o : s.objects)
            if (!newPlaces.count(o.get()))
                deletes.push_back({o, oldPlaces.at(o.get()).path, std::nullopt, Type::Delete});
    // Rows that stayed: those outside the longest run that kept its order have moved.
    std::vector<std::shared_ptr<ManagedObject>> stayed;
    std::vector<size_t> oldOrder;
    for (const auto& o : objects_) {
        auto old = oldPlaces.find(o.get());
        if (old == oldPlaces.end()) {
            inserts.push_back({o, std::nullopt, newPlaces.at(o.get()).path, Type::Insert});
            continue;
        }
        stayed.push_back(o);
        oldOrder.push_back(old->second.flat);
    }
    const auto inOrder = longestIncreasing(oldOrder);
    for (size_t i = 0; i < stayed.size(); ++i) {
        const auto& o = stayed[i];
        const auto& from = oldPlaces.at(o.get()).path;
        const auto& to = newPlaces.at(o.get()).path;
        const bool sectionChanged = oldSections[from.section].name != sections_[to.section].name;
        if (!inOrder[i] || sectionChanged)
            moves.push_back({o, from, to, Type::Move});
        else if (report.updated.count(o.get()))
            updates.push_back({o, from, to, Type::Update});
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
