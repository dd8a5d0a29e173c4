// The pages of every list that keeps its rows in the store, over real HTTP on a real store file. A
// first page replaces the rows the list had: the store file goes from the old page to the new one in
// one step, so a kill at any moment leaves one of the two pages; a save that fails leaves the old page,
// in the file and on screen. And a page, whatever it holds, makes at most a bounded number of rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/store/fetched_results_controller.h"
#include "service/items_once.h"
#include "tests/service/operations_fixture.h"

namespace {

using platform::FetchRequest;
using platform::Json;
using platform::Predicate;

// One list: where its page comes from, which rows are its own, and how its first page is asked for.
struct ReplacingList {
    const char* name;
    const char* entity;
    // The list's own rows among the entity's (none: every row of the entity).
    const char* kindKey;
    const char* kind;
    // A column the page's writer leaves alone (or fills with other values), which marks the old rows.
    const char* markKey;
    // The route of the page and the body of a page of the given entries; no route: the page is handed
    // over without a request.
    const char* path;
    const char* action;
    std::string (*body)(const Json& entries);
    // Asks for the first page; with no route, hands over these entries.
    void (*load)(RequestManager& manager, const Json& entries);
};

std::string inDatas(const Json& entries) {
    return Json{{"code", "200"}, {"datas", entries}}.dump();
}
std::string inDs(const Json& entries) {
    return Json{{"code", "200"}, {"datas", {{"ds", entries}}}}.dump();
}

const std::vector<ReplacingList>& replacingLists() {
    static const std::vector<ReplacingList> lists = {
        {"questionFeed", ListModel::kEntityName, nullptr, nullptr, "otherKey1", "/ashx/bbs_Card.ashx",
         "listios", inDatas,
         [](RequestManager& m, const Json&) {
             m.requestListWithPageIndex_WithCropID_URLBlockHanleMessages_BlockHandleIsSuccess(
                 1, std::string(), {}, {});
         }},
        {"articleFeed", ArticleModel::kEntityName, nullptr, nullptr, "cropID", "/ashx/bbs_Card.ashx",
         "listwzios", inDatas,
         [](RequestManager& m, const Json&) {
             m.requestArtcleListWithPageIndex_WithPersonID_URLBlockHanleMessages_BlockHandleIsSuccess(
                 1, std::string(), {}, {});
         }},
        {"chats", NoteMessageModel::kEntityName, NoteMessageModel::Key::messageType, "chat", "otherKey5",
         "/ashx/sys/sys_chat.ashx", "listuser", inDs,
         [](RequestManager& m, const Json&) {
             m.requestPrivateMessagePageIndex_BlockHandleIsSuccess("1", {});
         }},
        {"likes", NoteMessageModel::kEntityName, NoteMessageModel::Key::messageType, "zan", "otherKey5",
         "/ashx/sys/sys_zan2cai.ashx", "list", inDatas,
         [](RequestManager& m, const Json&) { m.requestZanMessagePageIndex_BlockHandleIsSuccess("1", {}); }},
        {"follows", NoteMessageModel::kEntityName, NoteMessageModel::Key::messageType, "concern", "otherKey5",
         "/ashx/sys/sys_concern.ashx", "list", inDatas,
         [](RequestManager& m, const Json&) {
             m.requestConcernMessagePageIndex_BlockHandleIsSuccess("1", {});
         }},
        {"notices", NotifyMessageModel::kEntityName, nullptr, nullptr, "image", "/ashx/sys/sys_message.ashx",
         "list", inDatas,
         [](RequestManager& m, const Json&) {
             m.requestNoteMessagePageIndex_WithLastMessageID_BlockHandleIsSuccess("1", "0", {});
         }},
        // After the notices, whose first page replaces the invitations too.
        {"invitations", NotifyMessageModel::kEntityName, NotifyMessageModel::Key::messageType, "invite",
         "replyText", "/ashx/sys/sys_message.ashx", "list", inDatas,
         [](RequestManager& m, const Json&) {
             m.requestInviteMessagePageIndex_WithLastMessageID_BlockHandleIsSuccess("1", "0", {});
         }},
        {"userCircles", CropModel::kEntityName, nullptr, nullptr, "otherKey1", "/ashx/bbs_UserCrop.ashx",
         "list", inDs,
         [](RequestManager& m, const Json&) {
             m.requestUserCropListBlockHandleWithCropListArr_BlockHandleIsSuccess({}, {});
         }},
        {"earningArticles", BringMoneyArticleModel::kEntityName, nullptr, nullptr, "otherKey1",
         "/ASHX/ad/ad_Material.ashx", "listshare", inDs,
         [](RequestManager& m, const Json&) {
             m.requestConCernCropArticleListWithCropID_Index_BlockHandleArticleList_BlockHandelSuccess(
                 std::string("0"), std::string("1"), {}, {});
         }},
        {"homeCrops", MainInterfaceListModel::kEntityName, nullptr, nullptr, "name", nullptr, nullptr,
         nullptr,
         [](RequestManager& m, const Json& entries) {
             m.requestMainInterfaceDataWithObj_returnObject(Json{{"datas", entries}}, {},
                                                            m.homeGridChangeCount());
         }},
    };
    return lists;
}

// Two entries of a page (the lists read different keys of them).
const Json kTwoEntries = Json::array({{{"ID", 31}, {"idd", 31}, {"Name", "番茄"}, {"CropID", 3}},
                                      {{"ID", 32}, {"idd", 32}, {"Name", "黄瓜"}, {"CropID", 4}}});

// Calls `onSave` after every save that changed rows of the entity.
class SaveWatcher : public platform::FetchedResultsControllerDelegate {
  public:
    SaveWatcher(const std::shared_ptr<platform::ManagedObjectContext>& context, const char* entity,
                std::function<void()> onSave)
        : onSave_(std::move(onSave)) {
        controller_ = platform::FetchedResultsController::create(FetchRequest(entity), context);
        EXPECT_TRUE(controller_->performFetch());
    }
    void watch(const std::shared_ptr<SaveWatcher>& self) { controller_->setDelegate(self); }
    void controllerDidChangeContent(platform::FetchedResultsController&) override { onSave_(); }

  private:
    std::function<void()> onSave_;
    std::shared_ptr<platform::FetchedResultsController> controller_;
};

class ListPagesTest : public OperationsTest {
  protected:
    void SetUp() override {
        OperationsTest::SetUp();
        signIn();
    }

    FetchRequest listRows(const ReplacingList& list) {
        FetchRequest request(list.entity);
        if (list.kindKey) request.predicate = Predicate::where(list.kindKey, list.kind);
        return request;
    }
    // The list's rows as the store file holds them, by their mark (the old rows carry "old").
    std::vector<std::string> marksInFile(const ReplacingList& list) {
        return marksOf(storedRows<platform::ManagedObject>(listRows(list)), list);
    }
    // The list's rows as the app's context shows them.
    std::vector<std::string> marksShown(const ReplacingList& list) {
        auto rows = context().executeFetchRequest(listRows(list));
        return rows ? marksOf(*rows, list) : std::vector<std::string>{"(fetch failed)"};
    }
    static std::vector<std::string> marksOf(const std::vector<std::shared_ptr<platform::ManagedObject>>& rows,
                                            const ReplacingList& list) {
        std::vector<std::string> marks;
        for (const auto& row : rows) marks.push_back(row->valueForKey(list.markKey) == "old" ? "old" : "new");
        std::sort(marks.begin(), marks.end());
        return marks;
    }
    // Three saved rows of the list, each marked "old".
    void storeOldPage(const ReplacingList& list) {
        for (int i = 0; i < 3; ++i) {
            auto row = context().insertNewObject(list.entity);
            if (list.kindKey) row->setValue_forKey(list.kind, list.kindKey);
            row->setValue_forKey("old", list.markKey);
        }
        ASSERT_TRUE(context().save());
    }
    // Asks for the list's first page of `entries` and lets the operation finish with it; `beforeReply`
    // runs once the request is out and before its reply is handled.
    void loadFirstPage(const ReplacingList& list, const Json& entries = kTwoEntries,
                       const std::function<void()>& beforeReply = {}) {
        if (list.path) server().setReply(list.path, list.action, list.body(entries));
        list.load(manager(), entries);
        if (list.path) {
            ASSERT_TRUE(server().waitForRequests(1));
        }
        if (beforeReply) beforeReply();
        settleRequests();
        loop().runUntilIdle();
    }
};

const std::vector<std::string> kOldPage = {"old", "old", "old"};
const std::vector<std::string> kNewPage = {"new", "new"};

}  // namespace

// Whenever the app is killed while a first page is handled, the next launch finds the old page or the
// new one: every state the store file takes holds one of them, never a list emptied and not yet
// filled, nor a page half written.
TEST_F(ListPagesTest, EveryStateOfTheFileHoldsTheOldPageOrTheNewOne) {
    for (const ReplacingList& list : replacingLists()) {
        SCOPED_TRACE(list.name);
        storeOldPage(list);
        std::vector<std::vector<std::string>> states;
        auto watcher = std::make_shared<SaveWatcher>(context_, list.entity,
                                                     [&] { states.push_back(marksInFile(list)); });
        watcher->watch(watcher);
        loadFirstPage(list);
        ASSERT_FALSE(states.empty()) << "the page was not saved";
        for (const auto& state : states)
            EXPECT_TRUE(state == kOldPage || state == kNewPage) << ::testing::PrintToString(state);
        EXPECT_EQ(marksInFile(list), kNewPage);
        EXPECT_EQ(marksShown(list), kNewPage);
        server().clearRequests();
    }
}

// A save that fails (not for a lock) writes nothing: the old page stays in the file and is what the
// list shows, not an emptied list; the next first page replaces it.
TEST_F(ListPagesTest, APageWhoseSaveFailsLeavesTheOldPageInTheFileAndOnScreen) {
    for (const ReplacingList& list : replacingLists()) {
        SCOPED_TRACE(list.name);
        storeOldPage(list);
        loadFirstPage(list, kTwoEntries, [&] { context().failNextSaveForTesting(); });
        EXPECT_EQ(marksInFile(list), kOldPage);
        EXPECT_EQ(marksShown(list), kOldPage);
        EXPECT_FALSE(context().hasChanges());
        server().clearRequests();

        loadFirstPage(list);
        EXPECT_EQ(marksInFile(list), kNewPage);
        EXPECT_EQ(marksShown(list), kNewPage);
        server().clearRequests();
    }
}

// A page makes at most a bounded number of rows, whatever it holds: the entries after them are left
// out, the same for every list. A page of empty objects fills no more of the store than that.
TEST_F(ListPagesTest, APageMakesAtMostTheBoundOfRowsAndLeavesOutTheRest) {
    Json entries = Json::array();
    for (size_t i = 0; i < platform::kMostObjectEntries; ++i) entries.push_back(Json::object());
    entries.push_back({{"ID", 99}, {"idd", 99}, {"Name", "末尾"}, {"CropID", 9}});
    for (const ReplacingList& list : replacingLists()) {
        SCOPED_TRACE(list.name);
        loadFirstPage(list, entries);
        EXPECT_EQ(storedRows<platform::ManagedObject>(listRows(list)).size(), platform::kMostObjectEntries);
        server().clearRequests();
    }
}

// A first page that passes its code but carries no list (`datas` or its `ds` null, left out, a text,
// an object where the list belongs) read nothing: every list keeps its old page, in the file and on
// screen, never an emptied list.
TEST_F(ListPagesTest, AFirstPageWithoutItsListLeavesTheOldPage) {
    const char* const bodies[] = {
        R"({"code":"200"})",
        R"({"code":"200","datas":null})",
        R"({"code":"200","datas":"无数据"})",
        R"({"code":"200","datas":{"ID":31,"idd":31,"Name":"番茄","CropID":3}})",
        R"({"code":"200","datas":{"ds":null}})",
        R"({"code":"200","datas":{"ds":{"ID":31,"idd":31,"Name":"番茄","CropID":3}}})",
    };
    for (const ReplacingList& list : replacingLists()) {
        SCOPED_TRACE(list.name);
        storeOldPage(list);
        for (const char* body : bodies) {
            SCOPED_TRACE(body);
            const Json reply = Json::parse(body);
            if (list.path) {
                server().setReply(list.path, list.action, body);
                list.load(manager(), Json());
                ASSERT_TRUE(server().waitForRequests(1));
            } else {
                const Json* datas = platform::member(reply, "datas");
                list.load(manager(), datas ? *datas : Json());
            }
            settleRequests();
            loop().runUntilIdle();
            EXPECT_EQ(marksInFile(list), kOldPage);
            EXPECT_EQ(marksShown(list), kOldPage);
            server().clearRequests();
        }
    }
}

// The loads of the two feeds. A reply that adds rows to a feed (a later page, the recommended expert,
// an advertisement row) adds them only to the load it was asked for: once a first page has begun
// another load, it adds nothing, also when the request path asked it again because the sign-in it was
// asked under ended meanwhile.

namespace {

using platform::Json;
using platform::Predicate;

constexpr const char* kLoadsCard = "/ashx/bbs_Card.ashx";
constexpr const char* kLoadsExpert = "/ashx/bbs/bbs_RecommendedExpert.ashx";
constexpr const char* kLoadsAds = "/ashx/ad/ad_Send.ashx";

std::string loadsPage(const Json& items) {
    return Json{{"code", "200"}, {"datas", items}}.dump();
}

Json loadsQuestion(int id) {
    return {{"ID", id},
            {"contents", "番茄叶片卷曲"},
            {"photo", Json::array()},
            {"CreateTime", "2016-05-12T09:00:00"},
            {"UpperFlag", "0"},
            {"user", {{"ID", 3}, {"NickName", "老李"}}}};
}

Json loadsArticle(int id) {
    return {{"ID", id},
            {"title", "小麦条锈病"},
            {"cover", Json::array()},
            {"UpdateDate", "2016-05-12T09:00:00"},
            {"user", {{"ID", 3}, {"NickName", "老李"}}}};
}

// One request that adds rows to a feed: which feed, how it is asked, and which rows it adds.
struct AddingRequest {
    const char* name;
    bool articles;  // the article feed; otherwise the question feed
    void (*ask)(RequestManager& m, RequestManager::BlockHandleLoadEnd block);
    const char* entity;
    const char* key;  // the column and value of the rows it adds
    const char* value;
};

const AddingRequest kLoadsAddingRequests[] = {
    {"the article expert", true,
     [](RequestManager& m, auto block) { m.requestArticleExpertBlockHandleIsSuccess(block); },
     ArticleModel::kEntityName, ArticleModel::Key::type, "artexpert"},
    {"the next article page", true,
     [](RequestManager& m, auto block) {
         m.requestArtcleListWithPageIndex_WithPersonID_URLBlockHanleMessages_BlockHandleIsSuccess(2, "", {},
                                                                                                  block);
     },
     ArticleModel::kEntityName, ArticleModel::Key::articleID, "77"},
    {"an article advertisement", true,
     [](RequestManager& m, auto block) { m.requestOneADQuestionOrArticle_BlockHandelSuccess(false, block); },
     ArticleModel::kEntityName, ArticleModel::Key::articleID, "88"},
    {"the question expert", false,
     [](RequestManager& m, auto block) { m.requestExpertBlockHandleIsSuccess(block); },
     ListModel::kEntityName, ListModel::Key::type1, "expert"},
    {"the next question page", false,
     [](RequestManager& m, auto block) {
         m.requestListWithPageIndex_WithCropID_URLBlockHanleMessages_BlockHandleIsSuccess(2, "", {}, block);
     },
     ListModel::kEntityName, ListModel::Key::questionID, "77"},
    {"a question advertisement", false,
     [](RequestManager& m, auto block) { m.requestOneADQuestionOrArticle_BlockHandelSuccess(true, block); },
     ListModel::kEntityName, ListModel::Key::questionID, "88"},
};

// How each request of a feed's load ended, as the screen that asked it hears it.
struct LoadEndCalls {
    std::vector<LoadEnd::Kind> ends;
    std::vector<RequestFailure> failures;
    RequestManager::BlockHandleLoadEnd block() {
        return [this](LoadEnd end) {
            ends.push_back(end.kind());
            failures.push_back(end.failure());
        };
    }
    bool called() const { return !ends.empty(); }
};

class FeedLoadsTest : public OperationsTest {
  protected:
    void SetUp() override {
        OperationsTest::SetUp();
        server().setReply(kLoadsCard, "listios", loadsPage(Json::array({loadsQuestion(31)})));
        server().setReplyWhen(kLoadsCard, "listios", "pagindex", "2",
                              {200, loadsPage(Json::array({loadsQuestion(77)}))});
        server().setReply(kLoadsCard, "listwzios", loadsPage(Json::array({loadsArticle(31)})));
        server().setReplyWhen(kLoadsCard, "listwzios", "pagindex", "2",
                              {200, loadsPage(Json::array({loadsArticle(77)}))});
        server().setReply(kLoadsExpert, "list",
                          R"({"code":200,"message":"成功","datas":{"ID":20045,"NickName":"张教授"}})");
        server().setReply(kLoadsAds, "listad",
                          R"({"code":"200","datas":{"ID":88,"AdID":5,"cover":"ad.jpg","link":"http://ad",)"
                          R"("ProductName":"复合肥","abs":"一季增产","CreateDate":"2016-05-12T09:00:00"}})");
    }
    void askPage(bool articles, int64_t page, RequestManager::BlockHandleLoadEnd block) {
        if (articles)
            manager().requestArtcleListWithPageIndex_WithPersonID_URLBlockHanleMessages_BlockHandleIsSuccess(
                page, "", {}, block);
        else
            manager().requestListWithPageIndex_WithCropID_URLBlockHanleMessages_BlockHandleIsSuccess(
                page, "", {}, block);
    }
    void askFirstPage(bool articles, RequestManager::BlockHandleLoadEnd block) {
        askPage(articles, 1, block);
    }
    void waitForEnd(const LoadEndCalls& calls) {
        waitUntil([&] { return calls.called(); });
    }
    // Pages 1 and 2 asked and answered in turn.
    void loadFirstTwoPages(bool articles) {
        LoadEndCalls first, second;
        askFirstPage(articles, first.block());
        waitForEnd(first);
        askPage(articles, 2, second.block());
        waitForEnd(second);
    }
    // Two first pages asked while the first is held: the older one answered first, then the newer.
    void answerTwoFirstPagesInOrder(bool articles, LoadEndCalls& older, LoadEndCalls& newer) {
        const size_t held = holdFromHere();
        askFirstPage(articles, older.block());
        ASSERT_TRUE(server().waitForHeld(held + 1));
        askFirstPage(articles, newer.block());
        ASSERT_TRUE(server().waitForHeld(held + 2));
        server().release(held);
        waitForEnd(older);
        server().release(held + 1);
        waitForEnd(newer);
        server().holdReplies(false);
    }
    std::vector<std::string> storedIDs(bool articles) {
        const char* entity = articles ? ArticleModel::kEntityName : ListModel::kEntityName;
        const char* idKey = articles ? ArticleModel::Key::articleID : ListModel::Key::questionID;
        std::vector<std::string> ids;
        for (const auto& row : storedRows<platform::ManagedObject>(platform::FetchRequest(entity)))
            ids.push_back(row->valueForKey(idKey).value_or(""));
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    size_t rowsOf(const AddingRequest& r) {
        platform::FetchRequest request(r.entity);
        request.predicate = Predicate::where(r.key, r.value);
        return storedRows<platform::ManagedObject>(request).size();
    }
    size_t allRows(const AddingRequest& r) {
        return storedRows<platform::ManagedObject>(platform::FetchRequest(r.entity)).size();
    }
};

}  // namespace

// A's request is out when A's key ends. Its reply is everyone's, so it is asked again signed out and
// its handler runs; whether the feed began another load meanwhile decides whether it adds its row.
TEST_F(FeedLoadsTest, AReplyAskedForALoadThatASecondFirstPageReplacedAddsNothing) {
    for (const AddingRequest& r : kLoadsAddingRequests) {
        for (const bool firstPageMeanwhile : {true, false}) {
            SCOPED_TRACE(std::string(r.name) + (firstPageMeanwhile ? ", a first page meanwhile" : ", alone"));
            manager().setUid(std::string("key-1"));
            FlagCalls loaded;
            askFirstPage(r.articles, loaded.block());
            waitForCall(loaded);
            ASSERT_EQ(allRows(r), 1u) << "the first page's row";

            const size_t held = holdFromHere();
            LoadEndCalls added;
            r.ask(manager(), added.block());
            ASSERT_TRUE(server().waitForHeld(held + 1));
            manager().setUid(std::nullopt);
            size_t next = held + 1;
            if (firstPageMeanwhile) {
                FlagCalls again;
                askFirstPage(r.articles, again.block());
                ASSERT_TRUE(server().waitForHeld(held + 2));
                server().release(held + 1);
                waitForCall(again);
                ++next;
            }
            server().release(held);  // A's reply: asked again, signed out
            waitUntil([&] { return server().heldCount() > next; });
            EXPECT_EQ(server().requests().back().param("key"), std::nullopt);
            server().release(next);
            waitForEnd(added);
            server().holdReplies(false);
            settleRequests();

            // A reply that added nothing for a replaced load is no loaded page: the screen asks it
            // again, and no failure is said.
            EXPECT_EQ(added.ends,
                      std::vector<LoadEnd::Kind>{firstPageMeanwhile ? LoadEnd::replaced : LoadEnd::loaded});
            EXPECT_EQ(rowsOf(r), firstPageMeanwhile ? 0u : 1u);
            EXPECT_EQ(allRows(r), firstPageMeanwhile ? 1u : 2u);
        }
    }
}

// Two first pages out at once: the one asked last is the feed's load, whichever answers last.
TEST_F(FeedLoadsTest, AFirstPageAskedBeforeAnotherOneDoesNotReplaceItsRows) {
    manager().setUid(std::string("key-1"));
    for (const bool articles : {true, false}) {
        SCOPED_TRACE(articles ? "articles" : "questions");
        const char* action = articles ? "listwzios" : "listios";
        server().setNextReply(
            kLoadsCard, action,
            {200, loadsPage(Json::array({articles ? loadsArticle(41) : loadsQuestion(41)}))});
        const size_t held = holdFromHere();
        LoadEndCalls first, second;
        askFirstPage(articles, first.block());
        ASSERT_TRUE(server().waitForHeld(held + 1));
        askFirstPage(articles, second.block());
        ASSERT_TRUE(server().waitForHeld(held + 2));
        server().release(held + 1);
        waitForEnd(second);
        server().release(held);
        waitForEnd(first);
        server().holdReplies(false);
        settleRequests();
        // The older first page is no loaded page, so its screen asks no expert for it.
        EXPECT_EQ(first.ends, std::vector<LoadEnd::Kind>{LoadEnd::replaced});
        EXPECT_EQ(second.ends, std::vector<LoadEnd::Kind>{LoadEnd::loaded});
        const char* entity = articles ? ArticleModel::kEntityName : ListModel::kEntityName;
        const char* idKey = articles ? ArticleModel::Key::articleID : ListModel::Key::questionID;
        const auto rows = storedRows<platform::ManagedObject>(platform::FetchRequest(entity));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0]->valueForKey(idKey), "31") << "the second page's row";
    }
}

// Pull to refresh with its first page slow, then pull past the end: the next page, asked for the new
// load, answers before that load's first page. Its rows would be appended to the old rows and then
// replaced with them: it adds nothing and is no loaded page. Asked again once the first page is in,
// it joins it.
TEST_F(FeedLoadsTest, ALaterPageAnsweredBeforeItsLoadsFirstPageAddsNothingAndIsAskedAgain) {
    manager().setUid(std::string("key-1"));
    for (const bool articles : {true, false}) {
        SCOPED_TRACE(articles ? "articles" : "questions");
        const char* action = articles ? "listwzios" : "listios";
        LoadEndCalls stored;
        askFirstPage(articles, stored.block());
        waitForEnd(stored);
        ASSERT_EQ(storedIDs(articles), std::vector<std::string>{"31"});

        server().setNextReply(
            kLoadsCard, action,
            {200, loadsPage(Json::array({articles ? loadsArticle(41) : loadsQuestion(41)}))});
        const size_t held = holdFromHere();
        LoadEndCalls first, next;
        askFirstPage(articles, first.block());
        ASSERT_TRUE(server().waitForHeld(held + 1));
        askPage(articles, 2, next.block());
        ASSERT_TRUE(server().waitForHeld(held + 2));
        server().release(held + 1);
        waitForEnd(next);
        EXPECT_EQ(next.ends, std::vector<LoadEnd::Kind>{LoadEnd::replaced});
        EXPECT_EQ(storedIDs(articles), std::vector<std::string>{"31"}) << "nothing appended to the old rows";
        server().release(held);
        waitForEnd(first);
        server().holdReplies(false);
        EXPECT_EQ(first.ends, std::vector<LoadEnd::Kind>{LoadEnd::loaded});
        EXPECT_EQ(storedIDs(articles), std::vector<std::string>{"41"});

        LoadEndCalls again;
        askPage(articles, 2, again.block());
        waitForEnd(again);
        settleRequests();
        EXPECT_EQ(again.ends, std::vector<LoadEnd::Kind>{LoadEnd::loaded});
        EXPECT_EQ(storedIDs(articles), (std::vector<std::string>{"41", "77"}));
    }
}

// A first page that fails leaves the rows of the load before it, which rows asked afterwards join; a
// first page whose load was replaced before it failed is no failure of the screen's list.
TEST_F(FeedLoadsTest, AFailedFirstPageLeavesTheStoredLoadCurrent) {
    manager().setUid(std::string("key-1"));
    for (const bool articles : {true, false}) {
        SCOPED_TRACE(articles ? "articles" : "questions");
        const char* action = articles ? "listwzios" : "listios";
        LoadEndCalls stored;
        askFirstPage(articles, stored.block());
        waitForEnd(stored);
        ASSERT_EQ(storedIDs(articles), std::vector<std::string>{"31"});

        server().setNextReply(kLoadsCard, action, {500, "busy"});
        LoadEndCalls failed;
        askFirstPage(articles, failed.block());
        waitForEnd(failed);
        EXPECT_EQ(failed.ends, std::vector<LoadEnd::Kind>{LoadEnd::failed});

        LoadEndCalls next;
        askPage(articles, 2, next.block());
        waitForEnd(next);
        EXPECT_EQ(next.ends, std::vector<LoadEnd::Kind>{LoadEnd::loaded});
        EXPECT_EQ(storedIDs(articles), (std::vector<std::string>{"31", "77"}));

        server().setNextReply(kLoadsCard, action, {500, "busy"});
        LoadEndCalls older, newer;
        ASSERT_NO_FATAL_FAILURE(answerTwoFirstPagesInOrder(articles, older, newer));
        settleRequests();
        EXPECT_EQ(older.ends, std::vector<LoadEnd::Kind>{LoadEnd::replaced});
        EXPECT_EQ(newer.ends, std::vector<LoadEnd::Kind>{LoadEnd::loaded});
    }
}

// Page 2 is shown and a pull to refresh fails (no reply, or the server refuses): the rows shown stay,
// and the next page asked goes on from the last row stored, not from the top of the feed (a server
// that pages by `lastid` would give the first page again, one that pages by number page 2 twice).
TEST_F(FeedLoadsTest, AFailedFirstPageGivesBackTheCursorItTook) {
    manager().setUid(std::string("key-1"));
    struct Failure {
        const char* name;
        int status;
        const char* body;
        bool refusal;
    };
    const Failure failures[] = {
        {"no reply", 500, "busy", false},
        {"a refusal", 200, R"({"code":"500","message":"系统繁忙","datas":[]})", true},
    };
    for (const bool articles : {true, false}) {
        for (const Failure& f : failures) {
            SCOPED_TRACE(std::string(articles ? "articles, " : "questions, ") + f.name);
            const char* action = articles ? "listwzios" : "listios";
            loadFirstTwoPages(articles);
            ASSERT_EQ(storedIDs(articles), (std::vector<std::string>{"31", "77"}));

            server().setNextReply(kLoadsCard, action, {f.status, f.body});
            LoadEndCalls failed;
            askFirstPage(articles, failed.block());
            waitForEnd(failed);
            ASSERT_EQ(failed.ends, std::vector<LoadEnd::Kind>{LoadEnd::failed});
            EXPECT_EQ(failed.failures[0].isRefusal(), f.refusal);
            EXPECT_EQ(failed.failures[0].message, f.refusal ? "系统繁忙" : "");
            EXPECT_EQ(storedIDs(articles), (std::vector<std::string>{"31", "77"})) << "the rows shown stay";

            server().clearRequests();
            LoadEndCalls third;
            askPage(articles, 3, third.block());
            waitForEnd(third);
            ASSERT_FALSE(server().requests().empty());
            EXPECT_EQ(server().requests().back().param("lastid"), "77");
            settleRequests();
        }
    }
}

// Two first pages out and both fail: the cursor goes back to the rows stored before them, not to the
// top that the first of them set.
TEST_F(FeedLoadsTest, FirstPagesThatAllFailGiveBackTheCursorOfTheRowsStoredBeforeThem) {
    manager().setUid(std::string("key-1"));
    for (const bool articles : {true, false}) {
        SCOPED_TRACE(articles ? "articles" : "questions");
        const char* action = articles ? "listwzios" : "listios";
        loadFirstTwoPages(articles);

        server().setReply(kLoadsCard, action, {500, "busy"});
        LoadEndCalls older, newer;
        ASSERT_NO_FATAL_FAILURE(answerTwoFirstPagesInOrder(articles, older, newer));
        EXPECT_EQ(newer.ends, std::vector<LoadEnd::Kind>{LoadEnd::failed});

        server().clearRequests();
        LoadEndCalls third;
        askPage(articles, 3, third.block());
        waitForEnd(third);
        EXPECT_EQ(server().requests().back().param("lastid"), "77");
        settleRequests();
        server().setReply(kLoadsCard, action,
                          loadsPage(Json::array({articles ? loadsArticle(31) : loadsQuestion(31)})));
    }
}

// A refused first page is no loaded page, and an empty one leaves the rows as they were: neither
// adds a second recommended expert to the list, however often the list is loaded.
// The server's list moved between two pages: page 2 brings again an item page 1 brought. It stands
// once in the list, its stored row with page 2's newer values; the page's other rows join, and the
// next page is asked after page 2's last row.
TEST_F(FeedLoadsTest, ALaterPageThatRepeatsAnItemShownListsItOnceWithItsNewerValues) {
    for (const bool articles : {true, false}) {
        SCOPED_TRACE(articles ? "articles" : "questions");
        const char* action = articles ? "listwzios" : "listios";
        const char* entity = articles ? ArticleModel::kEntityName : ListModel::kEntityName;
        const char* idKey = articles ? ArticleModel::Key::articleID : ListModel::Key::questionID;
        const char* countKey = articles ? ArticleModel::Key::readCount : ListModel::Key::replayCount1;
        auto item = [&](int id) { return articles ? loadsArticle(id) : loadsQuestion(id); };
        Json again = item(32);
        again[articles ? "readcount" : "ReplyCount"] = 9;
        server().setNextReply(kLoadsCard, action, {200, loadsPage(Json::array({item(31), item(32)}))});
        server().setNextReply(kLoadsCard, action, {200, loadsPage(Json::array({again, item(77)}))});
        LoadEndCalls first, second;
        askFirstPage(articles, first.block());
        waitForEnd(first);
        askPage(articles, 2, second.block());
        waitForEnd(second);
        EXPECT_EQ(second.ends, std::vector<LoadEnd::Kind>{LoadEnd::loaded});
        EXPECT_EQ(storedIDs(articles), (std::vector<std::string>{"31", "32", "77"}));
        auto repeated = storedRows<platform::ManagedObject>(entity, Predicate::where(idKey, "32"));
        ASSERT_EQ(repeated.size(), 1u);
        EXPECT_EQ(repeated[0]->valueForKey(countKey), "9");

        LoadEndCalls third;
        askPage(articles, 3, third.block());
        waitForEnd(third);
        EXPECT_EQ(server().requestsTo(kLoadsCard, action).back().param("lastid"), "77");
    }
}

// A first page that carries an item twice (a pinned question again further down) lists it once, at its
// first place with its first values; the feed's later pages take the same way of adding rows.
TEST_F(FeedLoadsTest, AFirstPageThatCarriesAnItemTwiceListsItOnceAtItsFirstPlace) {
    for (const bool articles : {true, false}) {
        SCOPED_TRACE(articles ? "articles" : "questions");
        const char* action = articles ? "listwzios" : "listios";
        const char* entity = articles ? ArticleModel::kEntityName : ListModel::kEntityName;
        const char* idKey = articles ? ArticleModel::Key::articleID : ListModel::Key::questionID;
        const char* countKey = articles ? ArticleModel::Key::readCount : ListModel::Key::replayCount1;
        const char* countField = articles ? "readcount" : "ReplyCount";
        auto item = [&](int id, int count) {
            Json made = articles ? loadsArticle(id) : loadsQuestion(id);
            made[countField] = count;
            return made;
        };
        server().setNextReply(kLoadsCard, action,
                              {200, loadsPage(Json::array({item(31, 5), item(32, 1), item(31, 9)}))});
        LoadEndCalls first;
        askFirstPage(articles, first.block());
        waitForEnd(first);
        EXPECT_EQ(first.ends, std::vector<LoadEnd::Kind>{LoadEnd::loaded});
        EXPECT_EQ(storedIDs(articles), (std::vector<std::string>{"31", "32"}));
        auto pinned = storedRows<platform::ManagedObject>(entity, Predicate::where(idKey, "31"));
        ASSERT_EQ(pinned.size(), 1u);
        EXPECT_EQ(pinned[0]->valueForKey(countKey), "5") << "the first place stands";
    }
}

// Every list kept in memory (a question's answers, a crop page's articles, a sponsored article's
// remarks) adds a page by addPageOnce, the stored feeds by ItemsOnce through StoredItemRows: an item
// an earlier page brought stands once in its place with the newer values, an item one page carries
// twice keeps its first place and values, rows that name no item are all added.
TEST(ItemsOnceTest, APageAddsEachItemOnce) {
    struct Row {
        std::string id;
        std::string value;
        bool operator==(const Row&) const = default;
    };
    const struct {
        const char* name;
        std::vector<Row> shown;
        std::vector<Row> page;
        std::vector<Row> listed;
        size_t notAdded;
    } cases[] = {
        {"new items", {{"1", "a"}}, {{"2", "b"}, {"3", "c"}}, {{"1", "a"}, {"2", "b"}, {"3", "c"}}, 0},
        {"the last item of the page before again",
         {{"99", "old"}, {"100", "old"}},
         {{"100", "new"}, {"101", "b"}},
         {{"99", "old"}, {"100", "new"}, {"101", "b"}},
         1},
        {"one page carries an item twice",
         {},
         {{"31", "pinned"}, {"32", "b"}, {"31", "again"}},
         {{"31", "pinned"}, {"32", "b"}},
         1},
        {"a repeated item twice in the later page",
         {{"7", "old"}},
         {{"7", "new"}, {"7", "newer"}},
         {{"7", "new"}},
         2},
        {"rows of no item",
         {{"0", "ad"}},
         {{"0", "ad"}, {"", "x"}, {"(null)", "y"}},
         {{"0", "ad"}, {"0", "ad"}, {"", "x"}, {"(null)", "y"}},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Row> list = c.shown;
        const size_t notAdded = addPageOnce(list, c.page, [](const Row& row) { return row.id; });
        EXPECT_EQ(list, c.listed);
        EXPECT_EQ(notAdded, c.notAdded);
    }
}

TEST_F(FeedLoadsTest, TheListKeepsOneRecommendedExpertWhateverItsFirstPagesBring) {
    manager().setUid(std::string("key-1"));
    struct Page {
        const char* name;
        const char* body;
        LoadEnd::Kind end;
    };
    const Page pages[] = {
        {"a refusal", R"({"code":"500","message":"系统繁忙","datas":[]})", LoadEnd::failed},
        {"a refusal without entries", R"({"code":"403"})", LoadEnd::failed},
        {"an empty page", R"({"code":"200","datas":[]})", LoadEnd::loaded},
        {"the page again", nullptr, LoadEnd::loaded},
    };
    for (const bool articles : {true, false}) {
        SCOPED_TRACE(articles ? "articles" : "questions");
        const char* action = articles ? "listwzios" : "listios";
        const char* entity = articles ? ArticleModel::kEntityName : ListModel::kEntityName;
        const char* kindKey = articles ? ArticleModel::Key::type : ListModel::Key::type1;
        const char* expertKind = articles ? "artexpert" : "expert";
        auto experts = [&] {
            platform::FetchRequest request(entity);
            request.predicate = Predicate::where(kindKey, expertKind);
            return storedRows<platform::ManagedObject>(request).size();
        };
        auto loadAsTheScreenDoes = [&](LoadEndCalls& page) {
            askFirstPage(articles, page.block());
            waitForEnd(page);
            if (page.ends.back() != LoadEnd::loaded) return;
            LoadEndCalls expert;
            if (articles)
                manager().requestArticleExpertBlockHandleIsSuccess(expert.block());
            else
                manager().requestExpertBlockHandleIsSuccess(expert.block());
            waitForEnd(expert);
        };
        LoadEndCalls loaded;
        loadAsTheScreenDoes(loaded);
        ASSERT_EQ(experts(), 1u);
        for (const Page& p : pages) {
            SCOPED_TRACE(p.name);
            if (p.body) server().setNextReply(kLoadsCard, action, {200, p.body});
            LoadEndCalls page;
            loadAsTheScreenDoes(page);
            EXPECT_EQ(page.ends, std::vector<LoadEnd::Kind>{p.end});
            EXPECT_EQ(experts(), 1u);
            EXPECT_EQ(storedIDs(articles).size(), 2u) << "the question or article and the expert";
        }
        settleRequests();
    }
}
