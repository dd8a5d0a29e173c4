#include "service/store_entities.h"

#include <string_view>
#include <type_traits>

// Each class is named as its entity and carries that entity's names.
#define YZT_CHECK_STORE_ENTITY(Class, FIELDS)                                                    \
    static_assert(std::is_base_of_v<store_schema::Class, Class>, #Class " takes its own names"); \
    static_assert(std::string_view(Class::kEntityName) == #Class);
YZT_STORE_ENTITIES(YZT_CHECK_STORE_ENTITY)
#undef YZT_CHECK_STORE_ENTITY

namespace {

// Each entity's attribute names in the model's order. The model the app reads at launch is the file
// the build read, so an accessor finds its attribute at its place here without a search by name (a
// row of a list page is filled through a dozen of them).
template <class Class>
struct FieldOrder;
#define YZT_FIELD_NAME(Class, getter, setter) std::string_view(store_schema::Class::Key::getter),
#define YZT_FIELD_ORDER(Class, FIELDS)                                               \
    template <>                                                                      \
    struct FieldOrder<Class> {                                                       \
        static constexpr std::string_view names[] = {FIELDS(YZT_FIELD_NAME, Class)}; \
    };
YZT_STORE_ENTITIES(YZT_FIELD_ORDER)
#undef YZT_FIELD_ORDER
#undef YZT_FIELD_NAME

template <class Class>
constexpr size_t fieldPosition(std::string_view key) {
    size_t position = 0;
    for (std::string_view name : FieldOrder<Class>::names) {
        if (name == key) return position;
        ++position;
    }
    return position;
}

}  // namespace

#define YZT_DEFINE_STORE_ACCESSORS(Class, getter, setter)                      \
    std::optional<std::string> Class::getter() const {                         \
        static constexpr size_t kPosition = fieldPosition<Class>(Key::getter); \
        return valueForKey(Key::getter, kPosition);                            \
    }                                                                          \
    void Class::setter(platform::RowValues::Value v) {                         \
        static constexpr size_t kPosition = fieldPosition<Class>(Key::getter); \
        setValue_forKey(v, Key::getter, kPosition);                            \
    }
#define YZT_DEFINE_STORE_ENTITY(Class, FIELDS) FIELDS(YZT_DEFINE_STORE_ACCESSORS, Class)
YZT_STORE_ENTITIES(YZT_DEFINE_STORE_ENTITY)
#undef YZT_DEFINE_STORE_ENTITY
#undef YZT_DEFINE_STORE_ACCESSORS

void registerYunZhiTangClasses(platform::ManagedObjectModel& model) {
#define YZT_REGISTER_STORE_ENTITY(Class, FIELDS) model.registerClass<Class>(Class::kEntityName);
    YZT_STORE_ENTITIES(YZT_REGISTER_STORE_ENTITY)
#undef YZT_REGISTER_STORE_ENTITY
}
