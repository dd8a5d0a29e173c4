// The store classes cannot drift from the model resource (resources/model/YunZhiTang.json): every
// attribute of every entity has a getter of its name and a setter "set" + its name, both on optional
// text, and no class declares an accessor that the model lacks. The header is read as text, so an
// accessor added there alone is found; and every accessor is called on a row of a real SQLite store
// opened from the model, through the table below, whose member pointers stop the build when an
// accessor is renamed or changes type.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/foundation/app_folders.h"
#include "service/store_entities.h"
#include "service/store_stack.h"
#include "tests/support/loop_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using Text = std::optional<std::string>;

struct Accessor {
    std::string attribute;
    std::function<Text(const platform::ManagedObject&)> get;
    std::function<void(platform::ManagedObject&, Text)> set;
};

template <class Entity>
Accessor accessor(const char* attribute, Text (Entity::*get)() const, void (Entity::*set)(Text)) {
    return {attribute,
            [get](const platform::ManagedObject& row) { return (dynamic_cast<const Entity&>(row).*get)(); },
            [set](platform::ManagedObject& row, Text value) {
                (dynamic_cast<Entity&>(row).*set)(std::move(value));
            }};
}

struct EntityAccessors {
    std::string entity;
    std::vector<Accessor> accessors;
};

// Every accessor of store_entities.h, entity by entity.
const std::vector<EntityAccessors>& accessorTable() {
    static const std::vector<EntityAccessors> table = {
        {"ListModel",
         {accessor("type1", &ListModel::type1, &ListModel::setType1),
          accessor("questionID", &ListModel::questionID, &ListModel::setQuestionID),
          accessor("cropID", &ListModel::cropID, &ListModel::setCropID),
          accessor("name1", &ListModel::name1, &ListModel::setName1),
          accessor("icon1", &ListModel::icon1, &ListModel::setIcon1),
          accessor("personID1", &ListModel::personID1, &ListModel::setPersonID1),
          accessor("identities1", &ListModel::identities1, &ListModel::setIdentities1),
          accessor("identitiesName", &ListModel::identitiesName, &ListModel::setIdentitiesName),
          accessor("adress1", &ListModel::adress1, &ListModel::setAdress1),
          accessor("text1", &ListModel::text1, &ListModel::setText1),
          accessor("photoStr1", &ListModel::photoStr1, &ListModel::setPhotoStr1),
          accessor("timeText1", &ListModel::timeText1, &ListModel::setTimeText1),
          accessor("contenKey1", &ListModel::contenKey1, &ListModel::setContenKey1),
          accessor("replayCount1", &ListModel::replayCount1, &ListModel::setReplayCount1),
          accessor("isAnswer", &ListModel::isAnswer, &ListModel::setIsAnswer),
          accessor("isConcemed", &ListModel::isConcemed, &ListModel::setIsConcemed),
          accessor("bestReplay1", &ListModel::bestReplay1, &ListModel::setBestReplay1),
          accessor("attribute1", &ListModel::attribute1, &ListModel::setAttribute1),
          accessor("confirm1", &ListModel::confirm1, &ListModel::setConfirm1),
          accessor("otherKey1", &ListModel::otherKey1, &ListModel::setOtherKey1),
          accessor("otherKey2", &ListModel::otherKey2, &ListModel::setOtherKey2),
          accessor("otherKey3", &ListModel::otherKey3, &ListModel::setOtherKey3)}},
        {"ArticleModel",
         {accessor("type", &ArticleModel::type, &ArticleModel::setType),
          accessor("articleID", &ArticleModel::articleID, &ArticleModel::setArticleID),
          accessor("frompersonID", &ArticleModel::frompersonID, &ArticleModel::setFrompersonID),
          accessor("name", &ArticleModel::name, &ArticleModel::setName),
          accessor("icon", &ArticleModel::icon, &ArticleModel::setIcon),
          accessor("personID", &ArticleModel::personID, &ArticleModel::setPersonID),
          accessor("identities", &ArticleModel::identities, &ArticleModel::setIdentities),
          accessor("attribute", &ArticleModel::attribute, &ArticleModel::setAttribute),
          accessor("adress", &ArticleModel::adress, &ArticleModel::setAdress),
          accessor("textTitle", &ArticleModel::textTitle, &ArticleModel::setTextTitle),
          accessor("textArticle", &ArticleModel::textArticle, &ArticleModel::setTextArticle),
          accessor("photoStr", &ArticleModel::photoStr, &ArticleModel::setPhotoStr),
          accessor("timeText", &ArticleModel::timeText, &ArticleModel::setTimeText),
          accessor("likeNames", &ArticleModel::likeNames, &ArticleModel::setLikeNames),
          accessor("isAnswer", &ArticleModel::isAnswer, &ArticleModel::setIsAnswer),
          accessor("isZanCai", &ArticleModel::isZanCai, &ArticleModel::setIsZanCai),
          accessor("isConcemed", &ArticleModel::isConcemed, &ArticleModel::setIsConcemed),
          accessor("replayCount", &ArticleModel::replayCount, &ArticleModel::setReplayCount),
          accessor("readCount", &ArticleModel::readCount, &ArticleModel::setReadCount),
          accessor("bestReplay", &ArticleModel::bestReplay, &ArticleModel::setBestReplay),
          accessor("confirm", &ArticleModel::confirm, &ArticleModel::setConfirm),
          accessor("contenKey", &ArticleModel::contenKey, &ArticleModel::setContenKey),
          accessor("cropID", &ArticleModel::cropID, &ArticleModel::setCropID),
          accessor("fromPersonName", &ArticleModel::fromPersonName, &ArticleModel::setFromPersonName),
          accessor("isZhuanZai", &ArticleModel::isZhuanZai, &ArticleModel::setIsZhuanZai)}},
        {"CropModel",
         {accessor("cropID", &CropModel::cropID, &CropModel::setCropID),
          accessor("name", &CropModel::name, &CropModel::setName),
          accessor("imageUrlStr", &CropModel::imageUrlStr, &CropModel::setImageUrlStr),
          accessor("updateDate", &CropModel::updateDate, &CropModel::setUpdateDate),
          accessor("concernCount", &CropModel::concernCount, &CropModel::setConcernCount),
          accessor("isConcern", &CropModel::isConcern, &CropModel::setIsConcern),
          accessor("otherKey1", &CropModel::otherKey1, &CropModel::setOtherKey1),
          accessor("otherKey2", &CropModel::otherKey2, &CropModel::setOtherKey2),
          accessor("otherKey3", &CropModel::otherKey3, &CropModel::setOtherKey3)}},
        {"MainInterfaceListModel",
         {accessor("name", &MainInterfaceListModel::name, &MainInterfaceListModel::setName),
          accessor("imageName", &MainInterfaceListModel::imageName, &MainInterfaceListModel::setImageName),
          accessor("cropId", &MainInterfaceListModel::cropId, &MainInterfaceListModel::setCropId)}},
        {"NoteMessageModel",
         {accessor("messageType", &NoteMessageModel::messageType, &NoteMessageModel::setMessageType),
          accessor("otherKey1", &NoteMessageModel::otherKey1, &NoteMessageModel::setOtherKey1),
          accessor("personID", &NoteMessageModel::personID, &NoteMessageModel::setPersonID),
          accessor("name", &NoteMessageModel::name, &NoteMessageModel::setName),
          accessor("headImage", &NoteMessageModel::headImage, &NoteMessageModel::setHeadImage),
          accessor("otherKey3", &NoteMessageModel::otherKey3, &NoteMessageModel::setOtherKey3),
          accessor("messageTime", &NoteMessageModel::messageTime, &NoteMessageModel::setMessageTime),
          accessor("message", &NoteMessageModel::message, &NoteMessageModel::setMessage),
          accessor("unReadMessages", &NoteMessageModel::unReadMessages, &NoteMessageModel::setUnReadMessages),
          accessor("adress", &NoteMessageModel::adress, &NoteMessageModel::setAdress),
          accessor("otherKey2", &NoteMessageModel::otherKey2, &NoteMessageModel::setOtherKey2),
          accessor("otherKey4", &NoteMessageModel::otherKey4, &NoteMessageModel::setOtherKey4),
          accessor("otherKey5", &NoteMessageModel::otherKey5, &NoteMessageModel::setOtherKey5)}},
        {"NotifyMessageModel",
         {accessor("messageType", &NotifyMessageModel::messageType, &NotifyMessageModel::setMessageType),
          accessor("message", &NotifyMessageModel::message, &NotifyMessageModel::setMessage),
          accessor("otherKey1", &NotifyMessageModel::otherKey1, &NotifyMessageModel::setOtherKey1),
          accessor("personID", &NotifyMessageModel::personID, &NotifyMessageModel::setPersonID),
          accessor("name", &NotifyMessageModel::name, &NotifyMessageModel::setName),
          accessor("headImage", &NotifyMessageModel::headImage, &NotifyMessageModel::setHeadImage),
          accessor("otherKey3", &NotifyMessageModel::otherKey3, &NotifyMessageModel::setOtherKey3),
          accessor("otherKey2", &NotifyMessageModel::otherKey2, &NotifyMessageModel::setOtherKey2),
          accessor("questionID", &NotifyMessageModel::questionID, &NotifyMessageModel::setQuestionID),
          accessor("cropID", &NotifyMessageModel::cropID, &NotifyMessageModel::setCropID),
          accessor("text", &NotifyMessageModel::text, &NotifyMessageModel::setText),
          accessor("replyText", &NotifyMessageModel::replyText, &NotifyMessageModel::setReplyText),
          accessor("image", &NotifyMessageModel::image, &NotifyMessageModel::setImage),
          accessor("time", &NotifyMessageModel::time, &NotifyMessageModel::setTime)}},
        {"BringMoneyArticleModel",
         {accessor("articleID", &BringMoneyArticleModel::articleID, &BringMoneyArticleModel::setArticleID),
          accessor("articleTitle", &BringMoneyArticleModel::articleTitle,
                   &BringMoneyArticleModel::setArticleTitle),
          accessor("articleABS", &BringMoneyArticleModel::articleABS, &BringMoneyArticleModel::setArticleABS),
          accessor("articleCropName", &BringMoneyArticleModel::articleCropName,
                   &BringMoneyArticleModel::setArticleCropName),
          accessor("articleTakeCount", &BringMoneyArticleModel::articleTakeCount,
                   &BringMoneyArticleModel::setArticleTakeCount),
          accessor("articleReadCount", &BringMoneyArticleModel::articleReadCount,
                   &BringMoneyArticleModel::setArticleReadCount),
          accessor("articleMyReadCount", &BringMoneyArticleModel::articleMyReadCount,
                   &BringMoneyArticleModel::setArticleMyReadCount),
          accessor("isTop", &BringMoneyArticleModel::isTop, &BringMoneyArticleModel::setIsTop),
          accessor("putDate", &BringMoneyArticleModel::putDate, &BringMoneyArticleModel::setPutDate),
          accessor("photoStr", &BringMoneyArticleModel::photoStr, &BringMoneyArticleModel::setPhotoStr),
          accessor("articleType", &BringMoneyArticleModel::articleType,
                   &BringMoneyArticleModel::setArticleType),
          accessor("isSelfShare", &BringMoneyArticleModel::isSelfShare,
                   &BringMoneyArticleModel::setIsSelfShare),
          accessor("isUserArticle", &BringMoneyArticleModel::isUserArticle,
                   &BringMoneyArticleModel::setIsUserArticle),
          accessor("otherKey1", &BringMoneyArticleModel::otherKey1, &BringMoneyArticleModel::setOtherKey1),
          accessor("otherKey2", &BringMoneyArticleModel::otherKey2, &BringMoneyArticleModel::setOtherKey2),
          accessor("otherKey3", &BringMoneyArticleModel::otherKey3, &BringMoneyArticleModel::setOtherKey3)}},
    };
    return table;
}

// The model file, entity by entity, as the file lists them.
std::map<std::string, std::vector<std::string>> modelAttributes(const platform::ManagedObjectModel& model) {
    std::map<std::string, std::vector<std::string>> entities;
    for (const auto& entity : model.entities()) entities[entity->name()] = entity->attributes();
    return entities;
}

std::string setterOf(const std::string& attribute) {
    std::string name = "set" + attribute;
    name[3] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[3])));
    return name;
}

// What the header declares for one entity class.
struct DeclaredClass {
    std::vector<std::string> getters;  // attribute read, in order; each getter's name is that attribute
    std::vector<std::string> setters;  // attribute written, in order; each setter is named by setterOf()
    std::vector<std::string> faults;   // accessors that break the pattern
};

size_t occurrences(const std::string& text, const std::string& word) {
    size_t count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size()))
        ++count;
    return count;
}

// Reads the entity classes of the header: their entity name and every getter and setter.
std::map<std::string, DeclaredClass> declaredClasses(const std::string& header) {
    static const std::regex classHead(R"(class\s+(\w+)\s*:\s*public\s+platform::ManagedObject\s*\{)");
    static const std::regex entityName(R"re(kEntityName\s*=\s*"(\w+)")re");
    static const std::regex getter(
        R"re(std::optional<std::string>\s+(\w+)\s*\(\s*\)\s*const\s*\{\s*return\s+valueForKey\(\s*"(\w+)"\s*\);\s*\})re");
    static const std::regex setter(
        R"re(void\s+(\w+)\s*\(\s*std::optional<std::string>\s+v\s*\)\s*\{\s*setValue_forKey\(\s*std::move\(v\)\s*,\s*"(\w+)"\s*\);\s*\})re");
    std::map<std::string, DeclaredClass> classes;
    for (auto it = std::sregex_iterator(header.begin(), header.end(), classHead);
         it != std::sregex_iterator(); ++it) {
        const size_t start = static_cast<size_t>(it->position() + it->length());
        const std::string body = header.substr(start, header.find("\n};", start) - start);
        std::smatch name;
        std::string entity = std::regex_search(body, name, entityName) ? name[1].str() : (*it)[1].str();
        DeclaredClass& declared = classes[entity];
        if (entity != (*it)[1].str())
            declared.faults.push_back("class " + (*it)[1].str() + " names entity " + entity);
        for (auto g = std::sregex_iterator(body.begin(), body.end(), getter); g != std::sregex_iterator();
             ++g) {
            declared.getters.push_back((*g)[2]);
            if ((*g)[1] != (*g)[2])
                declared.faults.push_back("getter " + (*g)[1].str() + " reads " + (*g)[2].str());
        }
        for (auto s = std::sregex_iterator(body.begin(), body.end(), setter); s != std::sregex_iterator();
             ++s) {
            declared.setters.push_back((*s)[2]);
            if ((*s)[1] != setterOf((*s)[2]))
                declared.faults.push_back("setter " + (*s)[1].str() + " writes " + (*s)[2].str());
        }
        // Any other read or write of a value is an accessor of another shape (another type, say).
        if (occurrences(body, "valueForKey(") != declared.getters.size())
            declared.faults.push_back("a getter that is not `std::optional<std::string> name() const`");
        if (occurrences(body, "setValue_forKey(") != declared.setters.size())
            declared.faults.push_back("a setter that is not `void setName(std::optional<std::string> v)`");
    }
    return classes;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

class StoreAccessorsTest : public testsupport::LoopTest {
  protected:
    void SetUp() override {
        LoopTest::SetUp();
        platform::AppFolders::setHome(temp_.path());
    }
    void TearDown() override {
        platform::AppFolders::resetHome();
        LoopTest::TearDown();
    }
    std::shared_ptr<const platform::ManagedObjectModel> model() {
        auto model = stack().managedObjectModel();
        EXPECT_TRUE(model) << (stack().error() ? stack().error()->description : "");
        return model;
    }
    // The app's stack, in the temporary home.
    StoreStack& stack() {
        if (!stack_) stack_.emplace();
        return *stack_;
    }

    testsupport::TempDir temp_;
    std::optional<StoreStack> stack_;
};

}  // namespace

TEST_F(StoreAccessorsTest, TheHeaderDeclaresAGetterAndASetterForEveryAttributeOfTheModelAndNoOther) {
    auto loaded = model();
    ASSERT_TRUE(loaded);
    const auto entities = modelAttributes(*loaded);
    const std::string header =
        readFile(std::filesystem::path(YZT_SOURCE_DIR) / "service" / "store_entities.h");
    ASSERT_FALSE(header.empty());
    const auto classes = declaredClasses(header);

    std::vector<std::string> modelEntities, declaredEntities;
    for (const auto& [name, attributes] : entities) modelEntities.push_back(name);
    for (const auto& [name, declared] : classes) declaredEntities.push_back(name);
    EXPECT_EQ(declaredEntities, modelEntities);
    for (const auto& [name, attributes] : entities) {
        SCOPED_TRACE(name);
        auto declared = classes.find(name);
        if (declared == classes.end()) continue;
        EXPECT_EQ(declared->second.faults, std::vector<std::string>{});
        EXPECT_EQ(sorted(declared->second.getters), sorted(attributes));
        EXPECT_EQ(sorted(declared->second.setters), sorted(attributes));
    }
}

TEST_F(StoreAccessorsTest, EveryAccessorReadsAndWritesItsOwnColumnOfTheModel) {
    auto loaded = model();
    ASSERT_TRUE(loaded);
    const auto entities = modelAttributes(*loaded);
    std::vector<std::string> tableEntities;
    for (const auto& entry : accessorTable()) tableEntities.push_back(entry.entity);
    std::vector<std::string> modelEntities;
    for (const auto& [name, attributes] : entities) modelEntities.push_back(name);
    EXPECT_EQ(sorted(tableEntities), modelEntities);

    auto context = stack().managedObjectContext();
    ASSERT_TRUE(context);
    // One row per entity; each attribute gets a text of its own through its setter.
    auto valueOf = [](const std::string& entity, const std::string& attribute) {
        return entity + "·" + attribute + "·值";
    };
    for (const auto& entry : accessorTable()) {
        SCOPED_TRACE(entry.entity);
        auto found = entities.find(entry.entity);
        ASSERT_NE(found, entities.end());
        std::vector<std::string> attributes;
        for (const auto& a : entry.accessors) attributes.push_back(a.attribute);
        EXPECT_EQ(sorted(attributes), sorted(found->second));

        auto row = context->insertNewObject(entry.entity);
        ASSERT_TRUE(row);
        for (const auto& a : entry.accessors) {
            SCOPED_TRACE(a.attribute);
            ASSERT_TRUE(loaded->entity(entry.entity)->attributeIndex(a.attribute));
            a.set(*row, valueOf(entry.entity, a.attribute));
            EXPECT_EQ(row->valueForKey(a.attribute), valueOf(entry.entity, a.attribute));
            EXPECT_EQ(a.get(*row), valueOf(entry.entity, a.attribute));
        }
    }
    ASSERT_TRUE(context->save());

    // Read back from the file by a second store on it: each getter gives its own column's text, and
    // a setter of no value clears that column alone.
    StoreStack reopened;
    auto again = reopened.managedObjectContext();
    ASSERT_TRUE(again);
    for (const auto& entry : accessorTable()) {
        SCOPED_TRACE(entry.entity);
        auto rows = again->executeFetchRequest(platform::FetchRequest(entry.entity));
        ASSERT_TRUE(rows);
        ASSERT_EQ(rows->size(), 1u);
        auto& row = *rows->front();
        for (const auto& a : entry.accessors)
            EXPECT_EQ(a.get(row), valueOf(entry.entity, a.attribute)) << a.attribute;
        const Accessor& first = entry.accessors.front();
        first.set(row, std::nullopt);
        EXPECT_EQ(first.get(row), std::nullopt);
        EXPECT_EQ(entry.accessors.back().get(row), valueOf(entry.entity, entry.accessors.back().attribute));
    }
}

TEST(StoreAccessorsCheck, TheHeaderReaderSeesEveryAccessorAndEachOfAnotherShape) {
    const std::string header = R"(
class Good : public platform::ManagedObject {
  public:
    static constexpr const char* kEntityName = "Good";
    std::optional<std::string> a() const { return valueForKey("a"); }
    void setA(std::optional<std::string> v) {
        setValue_forKey(std::move(v), "a");
    }
};

class Drifted : public platform::ManagedObject {
  public:
    static constexpr const char* kEntityName = "Other";
    std::optional<std::string> b() const { return valueForKey("c"); }
    int count() const { return valueForKey("count") ? 1 : 0; }
    void setD(std::optional<std::string> v) { setValue_forKey(std::move(v), "e"); }
    void setF(std::string v) { setValue_forKey(std::move(v), "f"); }
};
)";
    const auto classes = declaredClasses(header);
    ASSERT_EQ(classes.size(), 2u);
    const DeclaredClass& good = classes.at("Good");
    EXPECT_EQ(good.getters, std::vector<std::string>{"a"});
    EXPECT_EQ(good.setters, std::vector<std::string>{"a"});
    EXPECT_TRUE(good.faults.empty());

    const DeclaredClass& drifted = classes.at("Other");
    EXPECT_EQ(drifted.getters, std::vector<std::string>{"c"});
    EXPECT_EQ(drifted.setters, std::vector<std::string>{"e"});
    EXPECT_EQ(drifted.faults, (std::vector<std::string>{
                                  "class Drifted names entity Other",
                                  "getter b reads c",
                                  "setter setD writes e",
                                  "a getter that is not `std::optional<std::string> name() const`",
                                  "a setter that is not `void setName(std::optional<std::string> v)`",
                              }));
}
