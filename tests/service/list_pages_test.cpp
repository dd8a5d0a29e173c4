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
