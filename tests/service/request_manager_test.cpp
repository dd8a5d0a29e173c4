/*
 * Checks how the request manager starts, how it keeps the login key, and how it passes values
 * between its users. A new manager reads the stored key from the standard user defaults; the
 * setters then change only the manager, and saveUid() brings the defaults and the shared unread
 * counters into line with it. The defaults and the shared objects are common state, so the tests
 * prepare them before a manager is created or saved. The last test stands apart and races threads
 * on the holder that creates a shared object once.
 */
#include "service/request_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/foundation/files.h"
#include "platform/foundation/user_defaults.h"
#include "service/shared_instance.h"
#include "service/some_essential_words.h"
#include "service/store_stack.h"
#include "service/user.h"
#include "service/vk_edit_article_manager.h"
#include "service/vk_location_manager.h"
#include "service/vk_unread_messages_manager.h"
#include "tests/service/service_fixture.h"

using RequestManagerTest = ServiceTest;

TEST_F(RequestManagerTest, InitTakesTheSharedObjectsTheContextAndTheStoredKey) {
    auto& defaults = platform::UserDefaults::standard();
    defaults.setObject_forKey(std::string("key-abc"), "uid");
    StoreStack stack;
    auto context = stack.managedObjectContext();
    ASSERT_TRUE(context);
    // The provider is set before the shared manager is first asked for here, because the manager
    // takes its context when it is initialised.
    RequestManager::setContextProvider([context] { return context; });

    auto manager = RequestManager::shareWithMessagesManager();
    EXPECT_EQ(manager, RequestManager::shareWithMessagesManager());
    EXPECT_EQ(manager->context(), context);
    EXPECT_EQ(manager->uid(), "key-abc");
    // The two names differ only in case but are separate values: just "uid" was stored above, so
    // this one stays unset.
    EXPECT_FALSE(manager->UID());
    EXPECT_EQ(manager->user(), User::shareUserInfo());
    EXPECT_EQ(manager->words(), SomeEssentialWords::shareWords());
    EXPECT_EQ(manager->locationManager(), VKLocationManager::shareLocaion());
    EXPECT_EQ(manager->unReadMessagesManager(), VKUnreadMessagesManager::shareUnreadMessageManager());
    EXPECT_EQ(manager->editManager(), VKEditArticleManager::shareEditArticleManager());
    EXPECT_TRUE(manager->answersArr().empty());
    EXPECT_TRUE(manager->cropListArr().empty());
    EXPECT_FALSE(manager->model());
    EXPECT_FALSE(manager->theTopNewQuestionTime());
}

TEST_F(RequestManagerTest, WithoutAStoredKeyNobodyIsSignedIn) {
    auto manager = RequestManager::create(nullptr);
    EXPECT_FALSE(manager->uid());
    EXPECT_FALSE(manager->context());
}

TEST_F(RequestManagerTest, SaveUidWithoutKeyClearsUnreadCountersAndRemovesBothKeys) {
    auto& defaults = platform::UserDefaults::standard();
    defaults.setObject_forKey(std::string("key-abc"), "uid");
    defaults.setObject_forKey(std::string("10086"), "UID");
    auto unread = VKUnreadMessagesManager::shareUnreadMessageManager();
    unread->setUnReadMessageCount(7);
    unread->setUnReadGroupCount(3);
    unread->setUnReadEmergencyCount(2);
    unread->setChatUnReadMessages(4);
    unread->setZanUnReadMessages(3);
    unread->setIsShowNewQuestionDote(true);

    auto manager = RequestManager::create(nullptr);
    ASSERT_EQ(manager->uid(), "key-abc");
    manager->setUid(std::nullopt);
    manager->setUID(std::nullopt);
    // The save writes what the manager holds at this moment, so both values have to be cleared
    // first. With the old ones still set, it would store them again instead of removing them.
    manager->saveUid();

    EXPECT_EQ(unread->unReadMessageCount(), 0);
    EXPECT_EQ(unread->unReadGroupCount(), 0);
    EXPECT_EQ(unread->chatUnReadMessages(), 0);
    EXPECT_EQ(unread->zanUnReadMessages(), 0);
    // Not a counter of the messages or circle tabs.
    EXPECT_EQ(unread->unReadEmergencyCount(), 2);
    EXPECT_TRUE(unread->isShowNewQuestionDote());

    defaults.reload();  // what the next launch reads
    EXPECT_FALSE(defaults.objectExists("uid"));
    EXPECT_FALSE(defaults.objectExists("UID"));
    EXPECT_EQ(defaults.integerForKey("unReadMessageCount"), 0);
}

TEST_F(RequestManagerTest, SigningOutRemovesTemporaryFilesThatMayHoldTheKey) {
    auto& defaults = platform::UserDefaults::standard();
    defaults.setObject_forKey(std::string("key-abc"), "uid");
    // A write of the key cut off by a kill, in this run (the start's clean-up came before it).
    const auto stale = platform::UserDefaults::secretFilePath().string() + ".tmp-Q7w2Ex";
    // Creating the file is asserted, since the check at the end would also pass if it had never
    // existed. Its path is given to nobody, so the save has to find the leftover by itself.
    ASSERT_TRUE(platform::writeFileAtomically(stale, R"({"uid":"key-abc"})", 0600));

    auto manager = RequestManager::create(nullptr);
    manager->setUid(std::nullopt);
    manager->saveUid();
    EXPECT_FALSE(std::filesystem::exists(stale));
}

TEST_F(RequestManagerTest, SaveUidWithKeyStoresBothAndKeepsTheCounters) {
    auto unread = VKUnreadMessagesManager::shareUnreadMessageManager();
    // This 5 falls to 0 at the first save, because the key goes from none to "key-xyz". The 5 set
    // again further down survives the second save, because the key has not changed.
    unread->setUnReadMessageCount(5);
    auto manager = RequestManager::create(nullptr);
    manager->setUid("key-xyz");
    manager->setUID("10086");
    // Setting alone stores nothing.
    EXPECT_FALSE(platform::UserDefaults::standard().objectExists("uid"));
    manager->saveUid();

    auto& defaults = platform::UserDefaults::standard();
    defaults.reload();
    EXPECT_EQ(defaults.stringForKey("uid"), "key-xyz");
    EXPECT_EQ(defaults.stringForKey("UID"), "10086");
    // The counts kept before belong to no sign-in of this key: a change of sign-in cleans them.
    EXPECT_EQ(unread->unReadMessageCount(), 0);
    // The key saved again is the same sign-in: it keeps what was counted for it.
    unread->setUnReadMessageCount(5);
    manager->saveUid();
    EXPECT_EQ(unread->unReadMessageCount(), 5);
    // The next instance (the next launch) starts signed in.
    EXPECT_EQ(RequestManager::create(nullptr)->uid(), "key-xyz");
}

TEST_F(RequestManagerTest, HandOverPropertiesKeepTheLastWrite) {
    auto manager = RequestManager::shareWithMessagesManager();
    manager->setCropID("7");
    manager->setArticleID("1024");
    manager->setNeedChangeQuestionID("55");
    manager->setArticleInfoDic(platform::Json{{"ID", 1024}});
    auto again = RequestManager::shareWithMessagesManager();
    EXPECT_EQ(again->cropID(), "7");
    EXPECT_EQ(again->articleID(), "1024");
    EXPECT_EQ(again->needChangeQuestionID(), "55");
    // The ID inside the dictionary stays a number, while articleID above is text, hence 1024 here
    // without quotes.
    EXPECT_EQ((*again->articleInfoDic())["ID"], 1024);
    // The lists are the same objects for the whole life of the instance.
    EXPECT_EQ(&manager->answersArr(), &again->answersArr());
}

TEST(SharedInstanceTest, RacingFirstCallsCreateOnce) {
    SharedInstance<int> shared;
    std::atomic<int> made{0};
    std::atomic<bool> go{false};
    std::vector<std::shared_ptr<int>> got(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < got.size(); ++i) {
        // The index is copied because the loop goes on changing it while the threads run. The
        // vector already has its full size, so each thread writes its own slot without a lock.
        threads.emplace_back([&, i] {
            while (!go) std::this_thread::yield();
            got[i] = shared.get([&] {
                ++made;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));  // widen the race window
                return std::make_shared<int>(42);
            });
        });
    }
    // The threads spin until this is set, so none of them calls get() while others are still being
    // started.
    go = true;
    for (auto& t : threads) t.join();
    EXPECT_EQ(made, 1);
    // Shared pointers compare by address, so this proves one common object; two separate ints of
    // 42 would fail.
    for (const auto& p : got) EXPECT_EQ(p, got.front());
}
