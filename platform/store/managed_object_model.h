#pragma once
// The store's object model: named entities, each a list of attribute names. Every attribute is an
// optional text. Entities have no relationships.
//
// Model file format (JSON, UTF-8):
//
//   {
//     "name": "YunZhiTang",
//     "entities": [
//       { "name": "ListModel", "attributes": ["type1", "questionID", "cropID", "timeText1"],
//         "indexes": [["type1", "timeText1 DESC"], ["timeText1 DESC"]] },
//       { "name": "CropModel", "attributes": ["cropID", "name", "updateDate"] }
//     ]
//   }
//
// "name" of the model is optional. Entity and attribute names are identifiers (a letter or "_",
// then letters, digits or "_"), unique within their list; "Z_PK" is kept for the store's row key.
// Each entity becomes one table of the same name, each attribute one TEXT column. Adding entities or
// attributes to the file later is fine: the store adds the tables and columns when it opens.
//
// "indexes" (optional) are fetch indexes: each an ordered list of attributes, each ascending or
// with " DESC" descending. A fetch whose equality filters and sort keys follow an index (filtered
// attributes first, then the sort keys in the index's directions) reads its rows in order from the
// index instead of sorting the whole table. The store creates missing indexes when it opens.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/result.h"

namespace platform {

class ManagedObject;

// One attribute of a fetch index, by position in the entity's attributes.
struct IndexedAttribute {
    size_t attribute = 0;
    bool ascending = true;
};
using FetchIndex = std::vector<IndexedAttribute>;

class EntityDescription {
  public:
    using Factory = std::function<std::shared_ptr<ManagedObject>()>;

    const std::string& name() const { return name_; }
    // Position of the entity in its model.
    size_t index() const { return index_; }
    const std::vector<std::string>& attributes() const { return attributes_; }
    const std::vector<FetchIndex>& indexes() const { return indexes_; }
    // Position of an attribute in attributes(), or nullopt.
    std::optional<size_t> attributeIndex(std::string_view attribute) const;
    // A new object of this entity's class (plain ManagedObject unless a class was registered).
    std::shared_ptr<ManagedObject> makeObject() const;

  private:
    friend class ManagedObjectModel;
    std::string name_;
    size_t index_ = 0;
    std::vector<std::string> attributes_;
    std::vector<FetchIndex> indexes_;
    Factory factory_;
};

class ManagedObjectModel {
  public:
    explicit ManagedObjectModel(std::string name = {}) : name_(std::move(name)) {}

    // Reads a model description (format above); a malformed or unreadable one is an
    // StoreErrorCode::InvalidModel error.
    static Result<std::shared_ptr<ManagedObjectModel>> fromJson(std::string_view text);
    static Result<std::shared_ptr<ManagedObjectModel>> fromFile(const std::string& path);

    // Builds a model in code. Indexes are written as in the file ("timeText1 DESC"). Throws
    // std::invalid_argument for a bad or repeated name, or an index naming no attribute.
    ManagedObjectModel& addEntity(std::string name, std::vector<std::string> attributes,
                                  const std::vector<std::vector<std::string>>& indexes = {});

    // Makes the store create objects of T (derived from ManagedObject, default-constructible) for the
    // entity. Throws std::invalid_argument for an unknown entity.
    template <class T>
    void registerClass(std::string_view entity) {
        setFactory(entity, [] { return std::static_pointer_cast<ManagedObject>(std::make_shared<T>()); });
    }
    void setFactory(std::string_view entity, EntityDescription::Factory factory);

    const std::string& name() const { return name_; }
    const std::vector<std::shared_ptr<const EntityDescription>>& entities() const { return entities_; }
    // The entity of that name, or nullptr.
    std::shared_ptr<const EntityDescription> entity(std::string_view name) const;

    // The column that keeps each row's key; no attribute may take this name.
    static constexpr const char* kRowKeyColumn = "Z_PK";
    static bool isValidName(std::string_view name);

  private:
    std::string name_;
    std::vector<std::shared_ptr<const EntityDescription>> entities_;
};

}  // namespace platform
