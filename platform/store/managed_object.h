#pragma once
// One row of the store as the app holds it. Values are optional texts, addressed by attribute name
// (or by position in the entity's attribute list). An absent value differs from an empty one.
//
// Objects come only from a context (insert or fetch); within one context a stored row is always the
// same object, so a change made through one holder shows in every other. An app's entity class
// derives from ManagedObject and is registered on the model (ManagedObjectModel::registerClass).
//
// A stored row handed out by a fetched-results controller starts as a fault: its values are read
// from the file the first time one is asked for or set.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/managed_object_model.h"
#include "platform/store/row_values.h"

namespace platform {

class ManagedObjectContext;

class ManagedObject : public std::enable_shared_from_this<ManagedObject> {
  public:
    ManagedObject() = default;
    virtual ~ManagedObject();
    ManagedObject(const ManagedObject&) = delete;
    ManagedObject& operator=(const ManagedObject&) = delete;

    // Throws std::logic_error for an object that no context made.
    const EntityDescription& entity() const;
    // The owning context; none once the object was deleted and saved, or its context is gone.
    std::shared_ptr<ManagedObjectContext> managedObjectContext() const;

    // Throw std::invalid_argument for a key the entity does not have. A caller that knows where the
    // attribute likely stands among the entity's (its place in the model the build read) gives that
    // place: the attribute is found there without a search, else by name.
    std::optional<std::string> valueForKey(std::string_view key,
                                           std::optional<size_t> likelyIndex = std::nullopt) const;
    // Setting nullopt makes the value absent. Marks the object changed when the value differs.
    void setValue_forKey(RowValues::Value value, std::string_view key,
                         std::optional<size_t> likelyIndex = std::nullopt);

    // By attribute position; throw std::out_of_range past the entity's attributes. The text read is
    // valid until the object's values next change.
    RowValues::Value valueAt(size_t index) const;
    void setValueAt(size_t index, RowValues::Value value) {
        // A new row has no stored values to keep and no change to report: filling one costs the copy.
        if (state_ == State::Inserted)
            values_.set(index, value);
        else
            setStoredValueAt(index, value);
    }

    bool isInserted() const { return state_ == State::Inserted; }
    bool isUpdated() const { return state_ == State::Persistent && updated_; }
    bool isDeleted() const { return state_ == State::Deleted; }
    bool hasChanges() const { return isInserted() || isUpdated() || isDeleted(); }
    // Whether the values have not been read from the file yet.
    bool isFault() const { return fault_; }

  private:
    friend class ManagedObjectContext;
    friend class FetchedResultsController;
    enum class State { Detached, Inserted, Persistent, Deleted };

    size_t indexForKey(std::string_view key, std::optional<size_t> likelyIndex = std::nullopt) const;
    // setValueAt for an object that is not a new row.
    void setStoredValueAt(size_t index, RowValues::Value value);
    // Sort position among rows that compare equal: stored rows by key, then unsaved ones by insertion.
    int64_t ordinal() const;
    // The values, read from the file first when the object is a fault.
    const RowValues& values() const {
        if (fault_) fire();
        return values_;
    }
    // The values as the file holds them: those before the object's first unsaved change.
    const RowValues& storedValues() const { return committed_ ? *committed_ : values(); }
    void fire() const;

    std::shared_ptr<const EntityDescription> entity_;
    std::weak_ptr<ManagedObjectContext> context_;
    mutable RowValues values_;
    // A stored row's values before its first unsaved change, until the save writes the change: what
    // a save compares with to tell how the row moved in a list or a count.
    std::optional<RowValues> committed_;
    State state_ = State::Detached;
    bool updated_ = false;
    mutable bool fault_ = false;
    bool inRegistry_ = false;     // among the context's live rows, to be taken out when it dies
    int64_t rowKey_ = 0;          // set once the row is in the file
    int64_t insertSequence_ = 0;  // order of insertion while unsaved
};

// The objects of a fetch as the entity's registered class; objects of another class are left out.
template <class T>
std::vector<std::shared_ptr<T>> objectsAs(const std::vector<std::shared_ptr<ManagedObject>>& objects) {
    std::vector<std::shared_ptr<T>> out;
    out.reserve(objects.size());
    for (const auto& o : objects)
        if (auto t = std::dynamic_pointer_cast<T>(o)) out.push_back(std::move(t));
    return out;
}

}  // namespace platform
