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

#define YZT_DECLARE_STORE_ACCESSORS(Class, getter, setter) \
    std::optional<std::string> getter() const;             \
    void setter(std::optional<std::string> v);

// Question rows, also the recommended-expert and advertisement rows of the question lists.
class ListModel : public platform::ManagedObject {
  public:
    static constexpr const char* kEntityName = "ListModel";
    YZT_LISTMODEL_FIELDS(YZT_DECLARE_STORE_ACCESSORS, ListModel)
};

// Article rows, also expert, advertisement and pending rows of the article list.
class ArticleModel : public platform::ManagedObject {
  public:
    static constexpr const char* kEntityName = "ArticleModel";
    YZT_ARTICLEMODEL_FIELDS(YZT_DECLARE_STORE_ACCESSORS, ArticleModel)
};

// The circles (crops) the user follows.
class CropModel : public platform::ManagedObject {
  public:
    static constexpr const char* kEntityName = "CropModel";
    YZT_CROPMODEL_FIELDS(YZT_DECLARE_STORE_ACCESSORS, CropModel)
};

// The followed crops of the home grid.
class MainInterfaceListModel : public platform::ManagedObject {
  public:
    static constexpr const char* kEntityName = "MainInterfaceListModel";
    YZT_MAININTERFACELISTMODEL_FIELDS(YZT_DECLARE_STORE_ACCESSORS, MainInterfaceListModel)
};

// Chat partners, likes received and new followers.
class NoteMessageModel : public platform::ManagedObject {
  public:
    static constexpr const char* kEntityName = "NoteMessageModel";
    YZT_NOTEMESSAGEMODEL_FIELDS(YZT_DECLARE_STORE_ACCESSORS, NoteMessageModel)
};

// Notices and invitations to answer.
class NotifyMessageModel : public platform::ManagedObject {
  public:
    static constexpr const char* kEntityName = "NotifyMessageModel";
    YZT_NOTIFYMESSAGEMODEL_FIELDS(YZT_DECLARE_STORE_ACCESSORS, NotifyMessageModel)
};

// Earning articles, per crop.
class BringMoneyArticleModel : public platform::ManagedObject {
  public:
    static constexpr const char* kEntityName = "BringMoneyArticleModel";
    YZT_BRINGMONEYARTICLEMODEL_FIELDS(YZT_DECLARE_STORE_ACCESSORS, BringMoneyArticleModel)
};

// Makes the store create the classes above for their entities.
void registerYunZhiTangClasses(platform::ManagedObjectModel& model);

#undef YZT_DECLARE_STORE_ACCESSORS
