#include "service/store_entities.h"

#include <string_view>
#include <type_traits>

// Each class is named as its entity and carries that entity's names.
#define YZT_CHECK_STORE_ENTITY(Class, FIELDS)                                                    \
    static_assert(std::is_base_of_v<store_schema::Class, Class>, #Class " takes its own names"); \
    static_assert(std::string_view(Class::kEntityName) == #Class);
YZT_STORE_ENTITIES(YZT_CHECK_STORE_ENTITY)
#undef YZT_CHECK_STORE_ENTITY

#define YZT_DEFINE_STORE_ACCESSORS(Class, getter, setter) \
    std::optional<std::string> Class::getter() const {    \
        return valueForKey(Key::getter);                  \
    }                                                     \
    void Class::setter(std::optional<std::string> v) {    \
        setValue_forKey(std::move(v), Key::getter);       \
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
