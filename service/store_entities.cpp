#include "service/store_entities.h"

#define YZT_DEFINE_STORE_ACCESSORS(Class, getter, setter) \
    std::optional<std::string> Class::getter() const {    \
        return valueForKey(#getter);                      \
    }                                                     \
    void Class::setter(std::optional<std::string> v) {    \
        setValue_forKey(std::move(v), #getter);           \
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
