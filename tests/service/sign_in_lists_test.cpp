// The stored lists a sign-in loaded for itself end with it: however the sign-in kept under "uid"
// ends (a sign-out, a key the server refused, another sign-in, a sign-in after a launch that began
// signed out), its circles, home grid, messages and earning articles leave the store file before the
// new key is kept, and the question and article feeds stay, but for the rows of drafts the server has
// not taken, which are their writer's alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/foundation/full_disk.h"
#include "service/question_post_marks.h"
#include "tests/service/operations_fixture.h"
#include "tests/support/store_lock_holder.h"

namespace {

constexpr const char* kOwnLists[] = {
    CropModel::kEntityName,          MainInterfaceListModel::kEntityName, NoteMessageModel::kEntityName,
    NotifyMessageModel::kEntityName, BringMoneyArticleModel::kEntityName,
};

class SignInListsTest : public OperationsTest {
  protected:
    platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

    // Account A signed in, with a row in each of its own lists and in the feeds.
    void signInAWithItsLists() {
        manager().setUid(std::string("key-a"));
        manager().setUID(std::string("10001"));
        manager().saveUid();
        insertRow<CropModel>({{"cropID", "12"}, {"name", "水稻"}});
        insertRow<MainInterfaceListModel>({{"cropId", "12"}, {"name", "甲的水稻"}});
        insertRow<NoteMessageModel>({{"messageType", "noty"}, {"message", "给甲的私信"}});
        insertRow<NotifyMessageModel>({{"messageType", "invite"}, {"message", "邀请甲回答"}});
        insertRow<BringMoneyArticleModel>({{"articleID", "5"}, {"articleMyReadCount", "37"}});
        insertRow<ListModel>({{"type1", "text"}, {"questionID", "900"}});
        insertRow<ListModel>(
            {{"type1", "text"}, {"otherKey1", kQuestionSendingMark}, {"personID1", "10001"}});
        insertRow<ArticleModel>({{"type", "arttext"}, {"articleID", "300"}});
    }
    // The app is killed (its context goes with whatever it could not write) and launched again on
    // the same files.
    // With `fileHeldWhole`, another program holds the store file whole while the app opens it.
    void killAndLaunchAgain(bool fileHeldWhole = false) {
        std::weak_ptr<platform::ManagedObjectContext> killed = context_;
        manager_.reset();
        RequestManager::resetSharedForTesting();
        RequestManager::setContextProvider(nullptr);
        context_.reset();
        stack_.reset();
        ASSERT_TRUE(killed.expired()) << "the killed run's context is still alive";
        defaults().reload();
        std::unique_ptr<StoreLockHolder> lock;
        if (fileHeldWhole) {
            lock = std::make_unique<StoreLockHolder>(StoreStack::defaultStoreFile().string(),
                                                     StoreLockHolder::Lock::whole);
            ASSERT_TRUE(lock->locked());
        }
        stack_ = std::make_unique<StoreStack>(
            StoreStack::defaultStoreFile(), StoreStack::defaultModelFile(),
            fileHeldWhole ? std::chrono::milliseconds(50)
                          : platform::PersistentStoreCoordinator::kDefaultBusyTimeout);
        context_ = stack_->managedObjectContext();
        lock.reset();
        ASSERT_TRUE(context_);
        RequestManager::setContextProvider([context = context_] { return context; });
        manager_ = RequestManager::shareWithMessagesManager();
    }
    size_t storedCount(const char* entity) {
        return storedRows<platform::ManagedObject>(platform::FetchRequest(entity)).size();
    }
    size_t shownCount(const char* entity) {
        auto rows = context().executeFetchRequest(platform::FetchRequest(entity));
        return rows ? rows->size() : 0;
    }
    void expectOwnListsGoneAndFeedsKept(const std::string& why) {
        for (const char* entity : kOwnLists) {
            EXPECT_EQ(shownCount(entity), 0u) << why << ": " << entity;
            EXPECT_EQ(storedCount(entity), 0u) << why << ": " << entity;
        }
        EXPECT_EQ(storedCount(ListModel::kEntityName), 1u) << why << ": the question, not A's pending one";
        EXPECT_EQ(storedCount(ArticleModel::kEntityName), 1u) << why;
    }
};

}  // namespace

TEST_F(SignInListsTest, EveryWayASignInEndsTakesItsOwnListsAndLeavesTheFeeds) {
    const char* profileOfB =
        R"({"code":"200","datas":{"ID":20002,"NickName":"乙农户","Province":"河南省","City":"开封市"}})";
    struct Case {
        const char* how;
        std::function<void()> end;
        std::optional<std::string> keyAfter;
    };
    const Case cases[] = {
        {"signed out",
         [this] {
             manager().setUid(std::nullopt);
             manager().setUID(std::nullopt);
             manager().saveUid();
         },
         std::nullopt},
        {"key refused",
         [this] {
             server().setReply("/api/pub/login.ashx", "checklogin", R"({"code":"200","datas":"false"})");
             FlagCalls calls;
             manager().requestUserKeyCanUseBlockHandleIsSuccess(calls.block());
             waitForCall(calls);
         },
         std::nullopt},
        {"another sign-in",
         [this, profileOfB] {
             server().setReply("/api/pub/login.ashx", "login",
                               R"({"code":"200","UID":"20002","datas":"key-b"})");
             server().setReply("/api/pub/user/userinfo.ashx", "getinfo", profileOfB);
             FlagCalls calls;
             manager().requestWithTel_PassWord_BlockHandleIsSuccess("13905367788", "pw", calls.block());
             waitForCall(calls);
         },
         "key-b"},
        {"a registration after a launch that began signed out",
         [this, profileOfB] {
             // The end of the last run removed the key ("isAutoLogin" unset); A's lists stayed.
             defaults().removeObjectForKey("uid");
             manager().setUid(std::nullopt);
             server().setReply("/api/pub/login.ashx", "register",
                               R"({"code":200,"UID":"20002","datas":"key-b"})");
             server().setReply("/api/pub/user/userinfo.ashx", "getinfo", profileOfB);
             FlagCalls calls;
             manager()
                 .requestBeforLoginWithTel_Password_PasswordSecound_TelCode_ident_uname_BlockHandleIsSuccess(
                     "13905367788", "pw", "pw", "4821", "1", "乙农户", calls.block());
             waitForCall(calls);
         },
         "key-b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        signInAWithItsLists();
        c.end();
        defaults().reload();
        EXPECT_EQ(defaults().stringForKey("uid"), c.keyAfter);
        expectOwnListsGoneAndFeedsKept(c.how);
        // Clean for the next case.
        for (const char* entity : {ListModel::kEntityName, ArticleModel::kEntityName})
            if (auto rows = context().executeFetchRequest(platform::FetchRequest(entity)))
                for (const auto& row : *rows) context().deleteObject(row);
        ASSERT_TRUE(context().save());
    }
}

TEST_F(SignInListsTest, TheSameSignInSavedAgainKeepsItsLists) {
    signInAWithItsLists();
    manager().saveUid();
    for (const char* entity : kOwnLists) EXPECT_EQ(storedCount(entity), 1u) << entity;
}

TEST_F(SignInListsTest, WhileTheStoreIsWriteLockedTheListsAreGoneAtOnceAndFromTheFileOnceTheLockGoes) {
    signInAWithItsLists();
    StoreLockHolder lock(StoreStack::defaultStoreFile().string());
    ASSERT_TRUE(lock.locked());

    manager().setUid(std::string("key-b"));
    manager().setUID(std::string("20002"));
    manager().saveUid();
    defaults().reload();
    EXPECT_EQ(defaults().stringForKey("uid"), "key-b");
    for (const char* entity : kOwnLists) {
        EXPECT_EQ(shownCount(entity), 0u) << entity;
        EXPECT_EQ(storedCount(entity), 1u) << entity << ": nothing written while the lock is held";
    }

    lock.release();
    advance(platform::ManagedObjectContext::kPutOffSaveRetryInterval);
    EXPECT_FALSE(context().hasChanges());
    expectOwnListsGoneAndFeedsKept("after the lock");
}

// The feeds stay, but the viewer's own marks on their rows (follows, want-to-know, collected, liked,
// and the "-1" that makes an item one's own) end with the sign-in: each row is left as a signed-out
// viewer's page gives it ("0"). A row that stands for a post the server has not taken (being sent, or
// failed) is its writer's alone, marks and words: it goes.
namespace {

// A row of a feed, found again by its first value (a name of its own).
struct MarkedRow {
    const char* what;
    const char* entity;
    std::vector<std::pair<std::string, std::string>> values;
    std::vector<std::pair<std::string, std::optional<std::string>>> after;
    bool goes = false;
};

const MarkedRow kMarkedRows[] = {
    {"a followed asker's question the viewer wants answered",
     ListModel::kEntityName,
     {{"name1", "q1"}, {"questionID", "901"}, {"isConcemed", "1"}, {"isAnswer", "1"}, {"attribute1", "1"}},
     {{"isConcemed", "0"}, {"isAnswer", "0"}, {"attribute1", "1"}}},
    {"the viewer's own question",
     ListModel::kEntityName,
     {{"name1", "q2"}, {"questionID", "902"}, {"isConcemed", "-1"}, {"isAnswer", "-1"}},
     {{"isConcemed", "0"}, {"isAnswer", "0"}}},
    {"a question without marks",
     ListModel::kEntityName,
     {{"name1", "q3"}, {"questionID", "903"}, {"isConcemed", "0"}, {"isAnswer", "(null)"}},
     {{"isConcemed", "0"}, {"isAnswer", "(null)"}}},
    {"the expert row",
     ListModel::kEntityName,
     {{"name1", "q4"}, {"type1", "expert"}},
     {{"isConcemed", std::nullopt}, {"isAnswer", std::nullopt}}},
    {"the viewer's question being sent",
     ListModel::kEntityName,
     {{"name1", "q5"}, {"otherKey1", "-1"}, {"isConcemed", "-1"}, {"isAnswer", "-1"}},
     {},
     true},
    {"the viewer's question whose post failed",
     ListModel::kEntityName,
     {{"name1", "q6"}, {"otherKey1", "-2"}, {"isConcemed", "-1"}, {"isAnswer", "-1"}},
     {},
     true},
    {"an article the viewer collected and liked, by an author it follows",
     ArticleModel::kEntityName,
     {{"name", "a1"},
      {"articleID", "301"},
      {"isConcemed", "1"},
      {"isAnswer", "1"},
      {"isZanCai", "1"},
      {"likeNames", "甲农户"}},
     {{"isConcemed", "0"}, {"isAnswer", "0"}, {"isZanCai", "0"}, {"likeNames", "甲农户"}}},
    {"the viewer's own article",
     ArticleModel::kEntityName,
     {{"name", "a2"}, {"articleID", "302"}, {"isConcemed", "-1"}, {"isAnswer", "0"}, {"isZanCai", "0"}},
     {{"isConcemed", "0"}, {"isAnswer", "0"}, {"isZanCai", "0"}}},
    {"the viewer's article being sent",
     ArticleModel::kEntityName,
     {{"name", "a3"}, {"articleID", "0"}, {"frompersonID", "1"}, {"isConcemed", "-1"}, {"isAnswer", "-1"}},
     {},
     true},
    {"the viewer's article being re-edited",
     ArticleModel::kEntityName,
     {{"name", "a4"}, {"articleID", "303"}, {"frompersonID", "1"}, {"isConcemed", "-1"}, {"isAnswer", "-1"}},
     {},
     true},
};

using Rows = std::vector<std::shared_ptr<platform::ManagedObject>>;

}  // namespace

class SignInMarksTest : public SignInListsTest {
  protected:
    void insertMarkedRows() {
        for (const auto& row : kMarkedRows) {
            if (row.entity == std::string(ListModel::kEntityName))
                insertRow<ListModel>(row.values);
            else
                insertRow<ArticleModel>(row.values);
        }
    }
    // Each row of the table as `fetch` finds it.
    void expectMarks(const std::function<Rows(const platform::FetchRequest&)>& fetch,
                     const std::string& where) {
        for (const auto& row : kMarkedRows) {
            SCOPED_TRACE(std::string(row.what) + ", " + where);
            platform::FetchRequest request(row.entity);
            request.predicate = platform::Predicate::where(row.values[0].first, row.values[0].second);
            const Rows found = fetch(request);
            if (row.goes) {
                EXPECT_TRUE(found.empty()) << "a draft's row shown to the next viewer";
                continue;
            }
            ASSERT_EQ(found.size(), 1u);
            for (const auto& [key, value] : row.after) EXPECT_EQ(found[0]->valueForKey(key), value) << key;
        }
    }
    Rows shown(const platform::FetchRequest& request) {
        auto rows = context().executeFetchRequest(request);
        return rows ? *rows : Rows{};
    }
    Rows inFile(const platform::FetchRequest& request) {
        return storedRows<platform::ManagedObject>(request);
    }
    void signInAs(const char* key) {
        manager().setUid(key ? std::optional<std::string>(key) : std::nullopt);
        manager().saveUid();
    }
};

TEST_F(SignInMarksTest, ASignOutOrAnotherSignInTakesTheViewersMarksOffTheFeedsInTheStoreFile) {
    for (const char* next : {static_cast<const char*>(nullptr), "key-b"}) {
        SCOPED_TRACE(next ? "another sign-in" : "signed out");
        signInAs("key-a");
        insertMarkedRows();
        signInAs(next);
        expectMarks([this](const platform::FetchRequest& r) { return shown(r); }, "shown");
        // What the file holds is what the next launch shows, after a kill too.
        expectMarks([this](const platform::FetchRequest& r) { return inFile(r); }, "in the file");
        for (const char* entity : {ListModel::kEntityName, ArticleModel::kEntityName})
            for (const auto& row : shown(platform::FetchRequest(entity))) context().deleteObject(row);
        ASSERT_TRUE(context().save());
    }
}

TEST_F(SignInMarksTest, TheSameSignInSavedAgainKeepsItsMarks) {
    signInAs("key-a");
    insertMarkedRows();
    manager().saveUid();
    auto rows = shown(platform::FetchRequest(ArticleModel::kEntityName));
    ASSERT_FALSE(rows.empty());
    size_t collected = 0;
    for (const auto& row : rows) collected += row->valueForKey("isAnswer") == "1";
    EXPECT_EQ(collected, 1u);
}

TEST_F(SignInMarksTest, WhileTheStoreIsWriteLockedTheMarksAreGoneAtOnceAndFromTheFileOnceTheLockGoes) {
    signInAs("key-a");
    insertMarkedRows();
    StoreLockHolder lock(StoreStack::defaultStoreFile().string());
    ASSERT_TRUE(lock.locked());
    signInAs("key-b");
    expectMarks([this](const platform::FetchRequest& r) { return shown(r); }, "shown while locked");
    lock.release();
    advance(platform::ManagedObjectContext::kPutOffSaveRetryInterval);
    expectMarks([this](const platform::FetchRequest& r) { return inFile(r); }, "in the file after the lock");
}

TEST_F(SignInListsTest, ADeleteThatAKillLostWhileTheStoreWasHeldIsMadeAgainAtTheNextLaunch) {
    signInAWithItsLists();
    auto lock = std::make_unique<StoreLockHolder>(StoreStack::defaultStoreFile().string());
    ASSERT_TRUE(lock->locked());
    // B signs in while another program holds the store: A's lists cannot leave the file, and the
    // app is killed with the store still held.
    manager().setUid(std::string("key-b"));
    manager().setUID(std::string("20002"));
    manager().saveUid();
    killAndLaunchAgain();
    ASSERT_EQ(manager().uid(), "key-b");
    for (const char* entity : kOwnLists) {
        EXPECT_EQ(shownCount(entity), 0u) << entity << ": A's rows shown to B after the kill";
        EXPECT_EQ(storedCount(entity), 1u) << entity << ": nothing written while the lock is held";
    }

    // B's own grid comes while the store is still held; the lock goes and the file gets both.
    auto own = context().insertNewObject<MainInterfaceListModel>();
    own->setCropId(std::string("31"));
    own->setName(std::string("乙的葡萄"));
    ASSERT_TRUE(context().save());
    lock.reset();
    advance(platform::ManagedObjectContext::kPutOffSaveRetryInterval);
    EXPECT_FALSE(context().hasChanges());
    auto grid =
        storedRows<MainInterfaceListModel>(platform::FetchRequest(MainInterfaceListModel::kEntityName));
    ASSERT_EQ(grid.size(), 1u);
    EXPECT_EQ(grid.front()->name(), "乙的葡萄");
    for (const char* entity : kOwnLists) {
        if (std::string_view(entity) != MainInterfaceListModel::kEntityName) {
            EXPECT_EQ(storedCount(entity), 0u) << entity;
        }
    }
    EXPECT_EQ(storedCount(ListModel::kEntityName), 1u) << "the feeds stay, but for A's pending question";

    // Written: the launch after it deletes nothing of B's.
    killAndLaunchAgain();
    EXPECT_EQ(shownCount(MainInterfaceListModel::kEntityName), 1u);
}

TEST_F(SignInListsTest, AChangeOfSignInInARunThatKeptItsStoreInMemoryIsMadeAgainWithTheFile) {
    // Another program holds the store file whole at launch: the run keeps its data in memory. A
    // signs out and B signs in there, and B's followed crops come; the delete of A's lists and B's
    // grid reach no file. The next launch, with the file free, deletes A's lists before anything reads
    // them, and B's grid is still owed its read.
    signInAWithItsLists();
    ASSERT_TRUE(context().save());
    killAndLaunchAgain(true);
    ASSERT_TRUE(stack_->isInMemory());
    EXPECT_FALSE(context().savedChangesInFile());
    manager().setUid(std::nullopt);
    manager().setUID(std::nullopt);
    manager().saveUid();
    manager().setUid(std::string("key-b"));
    manager().setUID(std::string("20002"));
    manager().saveUid();
    EXPECT_TRUE(defaults().boolForKey("endedSignInRowsToDelete")) << "the file holds no delete yet";
    auto own = context().insertNewObject<MainInterfaceListModel>();
    own->setCropId(std::string("31"));
    own->setName(std::string("乙的葡萄"));
    ASSERT_TRUE(context().save());
    EXPECT_TRUE(manager().homeGridReadOwed());

    killAndLaunchAgain();
    ASSERT_FALSE(stack_->isInMemory());
    ASSERT_EQ(manager().uid(), "key-b");
    for (const char* entity : kOwnLists) {
        EXPECT_EQ(shownCount(entity), 0u) << entity << ": A's rows shown to B";
        EXPECT_EQ(storedCount(entity), 0u) << entity << ": the delete reached the file";
    }
    EXPECT_FALSE(defaults().boolForKey("endedSignInRowsToDelete"));
    EXPECT_TRUE(manager().homeGridReadOwed()) << "B's grid never reached the file";
}

TEST_F(SignInListsTest, ASignOutOnAFullDiskLeavesNoneOfTheSignInsListsAfterAKill) {
    // A's lists were stored with room. On a full disk A signs out: the key's removal holds (it needs
    // no room), but neither the delete of A's lists nor its note reach the disk before a kill. The
    // next launch, signed out and with room again, deletes them before anything reads them.
    signInAWithItsLists();
    {
        platform::FullDiskScope full;
        manager().setUid(std::nullopt);
        manager().setUID(std::nullopt);
        manager().saveUid();
        for (const char* entity : kOwnLists) EXPECT_EQ(shownCount(entity), 0u) << entity;
        EXPECT_EQ(storedCount(CropModel::kEntityName), 1u) << "the file took nothing";
    }
    killAndLaunchAgain();
    ASSERT_FALSE(manager().uid()) << "the sign-out held";
    expectOwnListsGoneAndFeedsKept("after the kill");

    // Written: the launch after it deletes nothing of the next sign-in's.
    manager().setUid(std::string("key-b"));
    manager().setUID(std::string("20002"));
    manager().saveUid();
    insertRow<MainInterfaceListModel>({{"cropId", "31"}, {"name", "乙的葡萄"}});
    killAndLaunchAgain();
    EXPECT_EQ(shownCount(MainInterfaceListModel::kEntityName), 1u);
}

// The home grid ends with exactly the followed crops. A grid that has had no answer since its
// sign-in began, or whose change the file did not take (a follow or an unfollow saved while another
// program held the store, then a kill), stays owed a read, on disk, until an answer is stored: the
// network's return makes it after the relaunch and the grid gets the followed crops.
TEST_F(SignInListsTest, AGridWithoutAnAnswerOrThatLostAChangeStaysOwedItsRead) {
    const char* kUserFav = "/api/pub/user/userfav.ashx";
    const std::string followed =
        platform::Json{{"code", 200},
                       {"datas", platform::Json::array({{{"Name", "小麦"}, {"CropID", 41}},
                                                        {{"Name", "玉米"}, {"CropID", 42}},
                                                        {{"Name", "辣椒"}, {"CropID", 6}}})}}
            .dump();
    auto gridIDs = [&] {
        std::vector<std::string> ids;
        for (const auto& row :
             storedRows<MainInterfaceListModel>(platform::FetchRequest(MainInterfaceListModel::kEntityName)))
            ids.push_back(row->cropId().value_or(""));
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    auto readOwedGrid = [&] {
        const size_t reads = server().requestsTo(kUserFav, "ufavcrop").size();
        manager().readOwedHomeGrid();
        waitUntil([&] {
            return server().requestsTo(kUserFav, "ufavcrop").size() == reads + 1 &&
                   manager().requestsInFlight() == 0;
        });
        loop().runUntilIdle();
    };
    struct Case {
        const char* what;
        bool storeHeld;      // the follow's save waits for the store, and the app is killed
        bool answeredFirst;  // an answer was stored after the sign-in, before the follow
        bool owedAfterFollow;
    };
    const Case cases[] = {
        {"a new sign-in, its first read refused, then a follow", false, false, true},
        {"a follow while the store is held, then a kill", true, true, true},
        {"a follow written at once on an answered grid", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        manager().setUid(std::string(c.storeHeld ? "key-held" : c.answeredFirst ? "key-b" : "key-a"));
        manager().setUID(std::string("10001"));
        manager().saveUid();
        EXPECT_TRUE(manager().homeGridReadOwed()) << "no answer since the sign-in began";
        server().setReply(kUserFav, "ufavcrop", R"({"code":500})");
        readOwedGrid();
        EXPECT_TRUE(manager().homeGridReadOwed()) << "a refused read owes it still";
        if (c.answeredFirst) {
            server().setReply(
                kUserFav, "ufavcrop",
                platform::Json{{"code", 200},
                               {"datas", platform::Json::array({{{"Name", "小麦"}, {"CropID", 41}},
                                                                {{"Name", "玉米"}, {"CropID", 42}}})}}
                    .dump());
            readOwedGrid();
            ASSERT_EQ(gridIDs(), (std::vector<std::string>{"41", "42"}));
            EXPECT_FALSE(manager().homeGridReadOwed());
        }
        std::unique_ptr<StoreLockHolder> lock;
        if (c.storeHeld) {
            lock = std::make_unique<StoreLockHolder>(StoreStack::defaultStoreFile().string());
            ASSERT_TRUE(lock->locked());
        }
        manager().addFollowedCropToHomeGrid(std::string("6"), std::string("辣椒"), std::string("lajiao.png"));
        EXPECT_EQ(manager().homeGridReadOwed(), c.owedAfterFollow);
        if (c.storeHeld) {
            killAndLaunchAgain();
            lock.reset();
            EXPECT_EQ(gridIDs(), (std::vector<std::string>{"41", "42"})) << "the kill lost the follow";
        }
        if (!c.owedAfterFollow) continue;
        EXPECT_TRUE(manager().homeGridReadOwed());
        // The network is back: the owed read brings the followed crops, and nothing is owed after.
        server().setReply(kUserFav, "ufavcrop", followed);
        readOwedGrid();
        EXPECT_EQ(gridIDs(), (std::vector<std::string>{"41", "42", "6"}));
        EXPECT_FALSE(manager().homeGridReadOwed());
    }
}
