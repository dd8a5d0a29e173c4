// The lists while another program (a backup, a second copy of the app) holds the store file's write
// lock after launch: a page costs no wait on the main thread, says YES, the context shows the
// server's rows, and the file gets them once the lock goes.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "platform/foundation/full_disk.h"
#include "tests/service/operations_fixture.h"
#include "tests/support/store_lock_holder.h"

namespace {

// One list's first page: its name, its entity and how it is asked for.
struct HeldStoreCase {
    const char* list;
    const char* entity;
    std::function<void(RequestManager&, RequestManager::BlockHandleIsSuccess)> load;
};

void PrintTo(const HeldStoreCase& c, std::ostream* out) {
    *out << c.list;
}

class HeldStoreTest : public OperationsTest, public ::testing::WithParamInterface<HeldStoreCase> {
  protected:
    void SetUp() override {
        OperationsTest::SetUp();
        useBundledData();
    }
    // How many rows of the entity the context shows, and the file holds.
    size_t shownRows(const char* entity) {
        auto rows = context().executeFetchRequest(platform::FetchRequest(entity));
        return rows ? rows->size() : 0;
    }
    size_t storedCount(const char* entity) {
        return storedRows<platform::ManagedObject>(platform::FetchRequest(entity)).size();
    }
};

TEST_P(HeldStoreTest, APageLoadedWhileTheStoreIsWriteLockedIsShownAndWrittenOnceTheLockGoes) {
    const HeldStoreCase& c = GetParam();
    // A row from an earlier run, which page 1 replaces.
    insertRow<ListModel>({{"type1", "text"}, {"questionID", "stale"}});
    insertRow<ArticleModel>({{"type", "arttext"}, {"articleID", "stale"}});
    StoreLockHolder holder(StoreStack::defaultStoreFile().string());
    ASSERT_TRUE(holder.locked());

    FlagCalls calls;
    c.load(manager(), calls.block());
    ASSERT_TRUE(server().waitForRequests(1));
    const auto started = std::chrono::steady_clock::now();
    waitForCall(calls);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The connection waits four seconds for a lock; the page's saves wait for none.
    EXPECT_LT(seconds, 1.0);
    EXPECT_EQ(calls.flags, std::vector<bool>{true});
    const size_t shown = shownRows(c.entity);
    EXPECT_GT(shown, 1u) << "the server's rows";
    EXPECT_EQ(storedCount(c.entity), 1u) << "nothing written while the lock is held";
    EXPECT_TRUE(context().hasPutOffSave());

    holder.release();
    advance(platform::ManagedObjectContext::kPutOffSaveRetryInterval);
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(storedCount(c.entity), shown);
}

// The disk has no room for the page: the load says YES (no network failure is said for a storage
// one), the context shows the server's rows, and the file gets them once there is room.
TEST_P(HeldStoreTest, APageLoadedOnAFullDiskIsShownAndWrittenOnceThereIsRoom) {
    const HeldStoreCase& c = GetParam();
    insertRow<ListModel>({{"type1", "text"}, {"questionID", "stale"}});
    insertRow<ArticleModel>({{"type", "arttext"}, {"articleID", "stale"}});
    size_t shown = 0;
    {
        platform::FullDiskScope full;
        FlagCalls calls;
        c.load(manager(), calls.block());
        waitForCall(calls);
        EXPECT_EQ(calls.flags, std::vector<bool>{true});
        shown = shownRows(c.entity);
        EXPECT_GT(shown, 1u) << "the server's rows";
        EXPECT_EQ(storedCount(c.entity), 1u) << "nothing written while the disk is full";
        EXPECT_TRUE(context().hasPutOffSave());
        advance(platform::ManagedObjectContext::kPutOffSaveRetryInterval);
        EXPECT_TRUE(context().hasChanges()) << "still no room";
    }
    advance(platform::ManagedObjectContext::kPutOffSaveRetryInterval);
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(storedCount(c.entity), shown);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, HeldStoreTest,
    ::testing::Values(
        HeldStoreCase{"questions", ListModel::kEntityName,
                      [](RequestManager& m, RequestManager::BlockHandleIsSuccess done) {
                          m.requestListWithPageIndex_WithCropID_URLBlockHanleMessages_BlockHandleIsSuccess(
                              1, "", {}, done);
                      }},
        HeldStoreCase{
            "articles", ArticleModel::kEntityName,
            [](RequestManager& m, RequestManager::BlockHandleIsSuccess done) {
                m.requestArtcleListWithPageIndex_WithPersonID_URLBlockHanleMessages_BlockHandleIsSuccess(
                    1, "", {}, done);
            }}),
    [](const ::testing::TestParamInfo<HeldStoreCase>& info) { return std::string(info.param.list); });

}  // namespace
