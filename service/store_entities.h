#pragma once
// The classes of the local store's seven entities (model resource "model/YunZhiTang.json"). Every
// attribute is an optional text with a getter and a setter of the same name, declared from the lists
// of store_entity_fields.h; the classes have no operations of their own. Rows come only from a
// context (insert or fetch).

#include <optional>
#include <string>

#include "platform/store/managed_object.h"
#include "platform/store/managed_object_model.h"
#include "service/store_entity_fields.h"

// One class per entity of the lists (ListModel, ArticleModel, CropModel, MainInterfaceListModel,
// NoteMessageModel, NotifyMessageModel, BringMoneyArticleModel), named as its entity.
#define YZT_DECLARE_STORE_ACCESSORS(Class, getter, setter) \
    std::optional<std::string> getter() const;             \
    void setter(std::optional<std::string> v);
#define YZT_DECLARE_STORE_ENTITY(Class, FIELDS)            \
    class Class : public platform::ManagedObject {         \
      public:                                              \
        static constexpr const char* kEntityName = #Class; \
        FIELDS(YZT_DECLARE_STORE_ACCESSORS, Class)         \
    };
YZT_STORE_ENTITIES(YZT_DECLARE_STORE_ENTITY)
#undef YZT_DECLARE_STORE_ENTITY
#undef YZT_DECLARE_STORE_ACCESSORS

// Makes the store create the classes above for their entities.
void registerYunZhiTangClasses(platform::ManagedObjectModel& model);
