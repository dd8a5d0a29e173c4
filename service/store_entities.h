#pragma once
// The classes of the local store's seven entities. The entities and their attributes are listed once,
// in the model file the app reads at launch (resources/model/YunZhiTang.json); the build generates
// service/store_entity_fields.h from it (cmake/YztStoreSchema.cmake). Each class takes its entity's
// name (kEntityName) and attribute names (Key::questionID, ...) from store_schema::<Entity> there,
// and declares a getter of each attribute's name and a setter "set" + that name, on optional text,
// from the entity's field list. A setter takes a view of the text and copies it into the row once: a
// long text of a reply (a name, a question) goes into the row straight from where it lies. The classes have
// no operations of their own. Rows come only from a context (insert or fetch).
//
// An entity added to the model needs its class here, named as the entity (the build fails until it
// has one); an attribute added to the model needs nothing here: its accessors and key follow.

#include <optional>
#include <string>

#include "platform/store/managed_object.h"
#include "platform/store/managed_object_model.h"
#include "service/store_entity_fields.h"

#define YZT_DECLARE_STORE_ACCESSORS(Class, getter, setter) \
    std::optional<std::string> getter() const;             \
    void setter(platform::RowValues::Value v);

// Question rows, also the recommended-expert and advertisement rows of the question lists.
class ListModel : public platform::ManagedObject, public store_schema::ListModel {
  public:
    YZT_LISTMODEL_FIELDS(YZT_DECLARE_STORE_ACCESSORS, ListModel)
};

// Article rows, also expert, advertisement and pending rows of the article list.
class ArticleModel : public platform::ManagedObject, public store_schema::ArticleModel {
  public:
    YZT_ARTICLEMODEL_FIELDS(YZT_DECLARE_STORE_ACCESSORS, ArticleModel)
};

// The circles (crops) the user follows.
class CropModel : public platform::ManagedObject, public store_schema::CropModel {
  public:
    YZT_CROPMODEL_FIELDS(YZT_DECLARE_STORE_ACCESSORS, CropModel)
};

// The followed crops of the home grid.
class MainInterfaceListModel : public platform::ManagedObject, public store_schema::MainInterfaceListModel {
  public:
    YZT_MAININTERFACELISTMODEL_FIELDS(YZT_DECLARE_STORE_ACCESSORS, MainInterfaceListModel)
};

// Chat partners, likes received and new followers.
class NoteMessageModel : public platform::ManagedObject, public store_schema::NoteMessageModel {
  public:
    YZT_NOTEMESSAGEMODEL_FIELDS(YZT_DECLARE_STORE_ACCESSORS, NoteMessageModel)
};

// Notices and invitations to answer.
class NotifyMessageModel : public platform::ManagedObject, public store_schema::NotifyMessageModel {
  public:
    YZT_NOTIFYMESSAGEMODEL_FIELDS(YZT_DECLARE_STORE_ACCESSORS, NotifyMessageModel)
};

// Earning articles, per crop.
class BringMoneyArticleModel : public platform::ManagedObject, public store_schema::BringMoneyArticleModel {
  public:
    YZT_BRINGMONEYARTICLEMODEL_FIELDS(YZT_DECLARE_STORE_ACCESSORS, BringMoneyArticleModel)
};

#undef YZT_DECLARE_STORE_ACCESSORS

// Makes the store create the classes above for their entities.
void registerYunZhiTangClasses(platform::ManagedObjectModel& model);
