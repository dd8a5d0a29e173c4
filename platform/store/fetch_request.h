#pragma once
// What to fetch: an entity, an optional filter (all of its comparisons must hold), an order and an
// optional limit.
//
//   FetchRequest request("ListModel");
//   request.predicate = Predicate::where("cropID", cropID).andWhere("otherKey1", std::nullopt);
//   request.sortDescriptors = {{"contenKey1", false}, {"timeText1", false}};
//
// Values compare as text, byte by byte (so by code point). An absent value sorts before every text
// in ascending order and after every text in descending order. Rows that tie on every sort key keep
// the order in which they were stored.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Predicate {
  public:
    // One comparison: the attribute equals the text, or, for nullopt, the attribute is absent.
    struct Comparison {
        std::string key;
        std::optional<std::string> value;
    };

    Predicate() = default;  // matches every row
    static Predicate where(std::string key, std::optional<std::string> value) {
        return Predicate().andWhere(std::move(key), std::move(value));
    }
    static Predicate isAbsent(std::string key) { return where(std::move(key), std::nullopt); }
    Predicate andWhere(std::string key, std::optional<std::string> value) const {
        Predicate p = *this;
        p.comparisons_.push_back({std::move(key), std::move(value)});
        return p;
    }

    bool empty() const { return comparisons_.empty(); }
    const std::vector<Comparison>& comparisons() const { return comparisons_; }

  private:
    std::vector<Comparison> comparisons_;
};

struct SortDescriptor {
    std::string key;
    bool ascending = true;
};

struct FetchRequest {
    FetchRequest() = default;
    explicit FetchRequest(std::string entity) : entityName(std::move(entity)) {}

    std::string entityName;
    Predicate predicate;
    std::vector<SortDescriptor> sortDescriptors;
    size_t fetchLimit = 0;  // 0: no limit
};

}  // namespace platform
