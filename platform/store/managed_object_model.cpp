/*
 * Builds a model of entities, their attributes and their fetch indexes, either through direct
 * calls or from JSON text, and refuses a description that breaks the naming or index rules. Both
 * routes share entityProblem and parseIndexes, which return the problem as text: addEntity throws
 * it as std::invalid_argument, while fromJson runs the same checks beforehand and returns an
 * InvalidModel error. Every entity enters the model through addEntity, which numbers it by its
 * place in the list. A factory is attached by name afterwards, so the entity has to be added
 * before setFactory is called.
 */
#include "platform/store/managed_object_model.h"

#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>
#include <variant>

#include "platform/store/managed_object.h"
#include "platform/store/store_error.h"

namespace platform {

// The result is the attribute's position in the order of declaration, the same numbering that
// IndexedAttribute::attribute holds. Names must match exactly, including case.
std::optional<size_t> EntityDescription::attributeIndex(std::string_view attribute) const {
    for (size_t i = 0; i < attributes_.size(); ++i)
        if (attributes_[i] == attribute) return i;
    return std::nullopt;
}

std::shared_ptr<ManagedObject> EntityDescription::makeObject() const {
    return factory_ ? factory_() : std::make_shared<ManagedObject>();
}

bool ManagedObjectModel::isValidName(std::string_view name) {
    if (name.empty()) return false;
    // Compares ASCII ranges, so the locale has no effect: "item_2" passes, while "2item" and names
    // with accented letters fail.
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!letter(name[0])) return false;
    for (char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

namespace {

// Why the entity cannot join the model, or an empty text when it can.
std::string entityProblem(const std::vector<std::shared_ptr<const EntityDescription>>& existing,
                          const std::string& name, const std::vector<std::string>& attributes) {
    if (!ManagedObjectModel::isValidName(name)) return "invalid entity name \"" + name + "\"";
    for (const auto& e : existing)
        if (e->name() == name) return "entity \"" + name + "\" appears twice";
    std::set<std::string> seen;
    for (const auto& a : attributes) {
        // The row key's column name is reserved, so no attribute can share it.
        if (!ManagedObjectModel::isValidName(a) || a == ManagedObjectModel::kRowKeyColumn)
            return "invalid attribute name \"" + a + "\" in entity \"" + name + "\"";
        if (!seen.insert(a).second) return "attribute \"" + a + "\" appears twice in entity \"" + name + "\"";
    }
    return {};
}

// "name" or "name DESC" / "name ASC" (any case) as an indexed attribute of `attributes`.
std::optional<IndexedAttribute> parseIndexedAttribute(const std::vector<std::string>& attributes,
                                                      std::string_view text) {
    IndexedAttribute out;
    const size_t space = text.find(' ');
    // Without a space, `space` is npos and substr takes the whole text as the name.
    std::string_view name = text.substr(0, space);
    if (space != std::string_view::npos) {
        // Everything after the first space counts as the direction, so "date  DESC" with two
        // spaces yields " DESC" and is refused.
        std::string direction(text.substr(space + 1));
        // The cast to unsigned char is needed because toupper is undefined for negative char
        // values.
        for (char& c : direction) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (direction == "DESC")
            out.ascending = false;
        else if (direction != "ASC")
            return std::nullopt;
    }
    for (size_t i = 0; i < attributes.size(); ++i)
        if (attributes[i] == name) {
            out.attribute = i;
            return out;
        }
    return std::nullopt;
}

// The entity's indexes, or an explanation of the first one that cannot be used.
std::variant<std::vector<FetchIndex>, std::string> parseIndexes(
    const std::string& entity, const std::vector<std::string>& attributes,
    const std::vector<std::vector<std::string>>& indexes) {
    // With attributes {"text", "date"}, the index {"date DESC", "text"} becomes position 1
    // descending, then position 0 in the default direction. The order of entries is kept.
    std::vector<FetchIndex> out;
    for (const auto& index : indexes) {
        FetchIndex parsed;
        for (const auto& text : index) {
            auto attribute = parseIndexedAttribute(attributes, text);
            // An unknown attribute and an unknown direction both arrive here as nullopt.
            if (!attribute)
                return "index entry \"" + text + "\" of entity \"" + entity + "\" names no attribute";
            parsed.push_back(*attribute);
        }
        if (parsed.empty()) return "entity \"" + entity + "\" has an empty index";
        out.push_back(std::move(parsed));
    }
    return out;
}

Error modelError(const std::string& text) {
    return Error(StoreErrorCode::InvalidModel, text);
}

}  // namespace

ManagedObjectModel& ManagedObjectModel::addEntity(std::string name, std::vector<std::string> attributes,
                                                  const std::vector<std::vector<std::string>>& indexes) {
    // All checks come before the first change to entities_, so a throw leaves the model as it was.
    if (auto problem = entityProblem(entities_, name, attributes); !problem.empty())
        throw std::invalid_argument(problem);
    // Has to run before name and attributes are moved into the entity below, since it reads both.
    auto parsed = parseIndexes(name, attributes, indexes);
    if (auto* problem = std::get_if<std::string>(&parsed)) throw std::invalid_argument(*problem);
    auto entity = std::make_shared<EntityDescription>();
    entity->name_ = std::move(name);
    // Taken before push_back, so it equals the entity's position: 0 for the first, 1 for the
    // second.
    entity->index_ = entities_.size();
    entity->attributes_ = std::move(attributes);
    entity->indexes_ = std::move(std::get<std::vector<FetchIndex>>(parsed));
    entities_.push_back(std::move(entity));
    return *this;
}

// Replaces any factory set earlier for that entity; an unknown name throws and changes nothing.
void ManagedObjectModel::setFactory(std::string_view name, EntityDescription::Factory factory) {
    for (auto& e : entities_) {
        if (e->name() != name) continue;
        // Entities are shared with objects as const; the factory is set before any object exists.
        std::const_pointer_cast<EntityDescription>(e)->factory_ = std::move(factory);
        return;
    }
    throw std::invalid_argument("unknown entity \"" + std::string(name) + "\"");
}

std::shared_ptr<const EntityDescription> ManagedObjectModel::entity(std::string_view name) const {
    for (const auto& e : entities_)
        if (e->name() == name) return e;
    return nullptr;
}

Result<std::shared_ptr<ManagedObjectModel>> ManagedObjectModel::fromJson(std::string_view text) {
    // The last argument turns exceptions off, so malformed text gives a discarded value, tested
    // next, instead of a throw.
    nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return modelError("the model description is not a JSON object");
    std::string modelName;
    // The name is optional: when absent the model gets an empty one, but a value that is not text
    // is an error.
    if (auto it = doc.find("name"); it != doc.end()) {
        if (!it->is_string()) return modelError("the model's \"name\" is not text");
        modelName = it->get<std::string>();
    }
    auto entities = doc.find("entities");
    if (entities == doc.end() || !entities->is_array())
        return modelError("the model has no \"entities\" list");
    auto model = std::make_shared<ManagedObjectModel>(modelName);
    for (const auto& e : *entities) {
        auto name = e.is_object() ? e.find("name") : e.end();
        auto attrs = e.is_object() ? e.find("attributes") : e.end();
        // The tests run left to right, so name and attrs are dereferenced only once they are known
        // to exist.
        if (!e.is_object() || name == e.end() || !name->is_string() || attrs == e.end() || !attrs->is_array())
            return modelError("an entity needs a \"name\" text and an \"attributes\" list");
        std::vector<std::string> attributes;
        for (const auto& a : *attrs) {
            if (!a.is_string())
                return modelError("entity \"" + name->get<std::string>() +
                                  "\" has an attribute name that is not text");
            attributes.push_back(a.get<std::string>());
        }
        // Compares against the entities added so far, which catches an entity listed twice in the
        // document and returns an error before addEntity could throw.
        if (auto problem = entityProblem(model->entities_, name->get<std::string>(), attributes);
            !problem.empty())
            return modelError(problem);
        std::vector<std::vector<std::string>> indexes;
        if (auto list = e.find("indexes"); list != e.end()) {
            bool wellFormed = list->is_array();
            // A value that is not a list is swapped for an empty array, so the loop is skipped and
            // wellFormed stays false for the test below.
            for (const auto& index : wellFormed ? *list : nlohmann::json::array()) {
                wellFormed = wellFormed && index.is_array();
                if (!wellFormed) break;
                indexes.emplace_back();
                for (const auto& entry : index) {
                    // Once one entry is not text the flag stays false: later entries are not
                    // added, and the outer loop stops at the next index.
                    wellFormed = wellFormed && entry.is_string();
                    if (wellFormed) indexes.back().push_back(entry.get<std::string>());
                }
            }
            if (!wellFormed)
                return modelError("the \"indexes\" of entity \"" + name->get<std::string>() +
                                  "\" are not lists of attribute texts");
        }
        // Parsed here only to get the problem as an error; addEntity parses the texts again, which
        // is why they are passed on unparsed.
        auto parsed = parseIndexes(name->get<std::string>(), attributes, indexes);
        if (auto* problem = std::get_if<std::string>(&parsed)) return modelError(*problem);
        model->addEntity(name->get<std::string>(), std::move(attributes), indexes);
    }
    return model;
}

Result<std::shared_ptr<ManagedObjectModel>> ManagedObjectModel::fromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return modelError("cannot read the model file " + path);
    std::ostringstream text;
    // An empty file leaves the text empty, which fromJson refuses as not being a JSON object.
    text << in.rdbuf();
    return fromJson(text.str());
}

}  // namespace platform
