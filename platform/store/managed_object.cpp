/*
 * Reads and changes one row's values, loading them from the context on first use. Access by key
 * resolves to a position and then takes the same path as access by position, where a fault is
 * filled before anything is read or changed. The object holds its context weakly, so each report
 * to it is skipped once the context is gone.
 */
#include "platform/store/managed_object.h"

#include <stdexcept>

#include "platform/store/managed_object_context.h"

namespace platform {

ManagedObject::~ManagedObject() {
    // The context keeps only weak references to live rows, so the entry is removed here. Objects
    // that a save has deleted are already out and have inRegistry_ cleared.
    if (inRegistry_ && (state_ == State::Persistent || state_ == State::Deleted))
        if (auto context = context_.lock()) context->objectWillDie(*this);
}

const EntityDescription& ManagedObject::entity() const {
    if (!entity_) throw std::logic_error("a managed object needs a context to make it");
    return *entity_;
}

std::shared_ptr<ManagedObjectContext> ManagedObject::managedObjectContext() const {
    return state_ == State::Detached ? nullptr : context_.lock();
}

size_t ManagedObject::indexForKey(std::string_view key, std::optional<size_t> likelyIndex) const {
    const EntityDescription& e = entity();
    // The hint counts only if the name at that position matches; a stale or too large one costs
    // just the search by name.
    if (likelyIndex && *likelyIndex < e.attributes().size() && e.attributes()[*likelyIndex] == key)
        return *likelyIndex;
    auto index = e.attributeIndex(key);
    if (!index)
        throw std::invalid_argument("entity \"" + e.name() + "\" has no attribute \"" + std::string(key) +
                                    "\"");
    return *index;
}

std::optional<std::string> ManagedObject::valueForKey(std::string_view key,
                                                      std::optional<size_t> likelyIndex) const {
    auto value = valueAt(indexForKey(key, likelyIndex));
    if (!value) return std::nullopt;
    return std::string(*value);
}

void ManagedObject::setValue_forKey(RowValues::Value value, std::string_view key,
                                    std::optional<size_t> likelyIndex) {
    setValueAt(indexForKey(key, likelyIndex), value);
}

RowValues::Value ManagedObject::valueAt(size_t index) const {
    return values().at(index);
}

void ManagedObject::setStoredValueAt(size_t index, RowValues::Value value) {
    // Must come first: a later load would overwrite the new value, and committed_ would copy
    // values that were never read.
    if (fault_) fire();
    // The first change of a stored row keeps the values the file holds.
    if ((state_ == State::Persistent || state_ == State::Deleted) && !committed_) {
        // Setting an equal value returns before the whole row is copied.
        if (values_.at(index) == value) return;
        committed_ = values_;
    }
    if (!values_.set(index, value)) return;
    // A row marked deleted takes the value but is not reported, so it does not join the updated
    // list.
    if (state_ == State::Persistent)
        if (auto context = context_.lock()) context->objectDidChange(*this);
}

void ManagedObject::fire() const {
    // Cleared before the load, so values() does not fire again during it, and a failed read is not
    // repeated.
    fault_ = false;
    values_.reset(entity().attributes().size());
    // Without its context (or its row) the object keeps every value absent.
    if (auto context = context_.lock()) context->fulfillFault(*this);
}

int64_t ManagedObject::ordinal() const {
    // Puts unsaved rows after stored keys below 2^62, in insertion order: the third insert gets
    // 4611686018427387907.
    constexpr int64_t kUnsaved = int64_t(1) << 62;
    return state_ == State::Inserted ? kUnsaved + insertSequence_ : rowKey_;
}

}  // namespace platform
