// Saves while another program holds the store file's write lock: put off at once, shown by the
// context, and written when the lock is free.

#include <gmock/gmock.h>

#include <chrono>

#include "platform/foundation/run_loop.h"
#include "platform/store/fetched_results_controller.h"
#include "tests/store/store_fixture.h"
#include "tests/support/store_lock_holder.h"

using platform::FetchRequest;
using storetest::column;
using ::testing::ElementsAre;

namespace {

class PutOffSaveTest : public storetest::StoreTest {
  protected:
    void SetUp() override {
        loop().adoptCurrentThread();
        loop().reset();
        loop().useManualClock();
    }
    void TearDown() override {
        loop().reset();
        loop().useSystemClock();
    }
    static platform::RunLoop& loop() { return platform::RunLoop::main(); }

    // The texts of the Question rows as the file holds them, read through a context of its own.
    std::vector<std::string> storedTexts() {
        auto other = open();
        if (!other) return {};
        return column(fetch(*other, sortedQuestions()), "text");
    }
    static FetchRequest sortedQuestions() {
        FetchRequest request("Question");
        request.sortDescriptors = {{"time", true}};
        return request;
    }
    static double secondsSince(std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

TEST_F(PutOffSaveTest, ASaveThatFindsTheWriteLockHeldIsPutOffAndWrittenOnceTheLockGoes) {
    enum class WrittenBy { retry, nextSave };
    for (WrittenBy by : {WrittenBy::retry, WrittenBy::nextSave}) {
        SCOPED_TRACE(by == WrittenBy::retry ? "written by the retry" : "written by the next save");
        std::remove(path_.c_str());
        std::remove((path_ + "-wal").c_str());
        std::remove((path_ + "-shm").c_str());
        auto context = open();
        ASSERT_TRUE(context);
        auto changed = insert(*context, "Question", {{"time", "1"}, {"text", "before"}});
        auto removed = insert(*context, "Question", {{"time", "2"}, {"text", "removed"}});
        ASSERT_TRUE(context->save());

        StoreLockHolder holder(path_);
        ASSERT_TRUE(holder.locked());
        changed->setValue_forKey("after", "text");
        context->deleteObject(removed);
        insert(*context, "Question", {{"time", "3"}, {"text", "new"}});
        // The connection waits up to four seconds for a lock to read; a save waits a moment only.
        const auto started = std::chrono::steady_clock::now();
        const auto saved = context->save();
        EXPECT_LT(secondsSince(started), 1.0);
        ASSERT_TRUE(saved) << saved.error().description;
        EXPECT_TRUE(context->hasPutOffSave());
        EXPECT_TRUE(context->hasChanges());
        EXPECT_THAT(column(fetch(*context, sortedQuestions()), "text"), ElementsAre("after", "new"));
        EXPECT_THAT(storedTexts(), ElementsAre("before", "removed"));

        // Further saves while the lock is held do not wait for it, one list's rows saved one by one.
        const auto rowsStarted = std::chrono::steady_clock::now();
        for (int i = 0; i < 20; ++i) {
            insert(*context, "Question", {{"time", "4." + std::to_string(10 + i)}, {"text", "row"}});
            ASSERT_TRUE(context->save());
        }
        EXPECT_LT(secondsSince(rowsStarted), 1.0);
        // The tries go on while the lock is held.
        loop().advance(platform::ManagedObjectContext::kPutOffSaveRetryInterval * 3);
        EXPECT_TRUE(context->hasPutOffSave());
        EXPECT_EQ(storedTexts().size(), 2u);

        holder.release();
        if (by == WrittenBy::retry)
            loop().advance(platform::ManagedObjectContext::kPutOffSaveRetryInterval);
        else
            ASSERT_TRUE(context->save());
        EXPECT_FALSE(context->hasPutOffSave());
        EXPECT_FALSE(context->hasChanges());
        const auto stored = storedTexts();
        ASSERT_EQ(stored.size(), 22u);
        EXPECT_EQ(stored[0], "after");
        EXPECT_EQ(stored[1], "new");
    }
}

TEST_F(PutOffSaveTest, ControllersHearOfPutOffChangesWhenTheyAreWritten) {
    auto context = open();
    ASSERT_TRUE(context);
    insert(*context, "Question", {{"time", "1"}, {"text", "stored"}});
    ASSERT_TRUE(context->save());
    auto controller = platform::FetchedResultsController::create(sortedQuestions(), context);
    ASSERT_TRUE(controller->performFetch());
    struct Recorder : platform::FetchedResultsControllerDelegate {
        int changes = 0;
        void controllerDidChangeContent(platform::FetchedResultsController&) override { ++changes; }
    };
    auto recorder = std::make_shared<Recorder>();
    controller->setDelegate(recorder);

    StoreLockHolder holder(path_);
    ASSERT_TRUE(holder.locked());
    insert(*context, "Question", {{"time", "2"}, {"text", "put off"}});
    ASSERT_TRUE(context->save());
    EXPECT_EQ(recorder->changes, 0);
    holder.release();
    loop().advance(platform::ManagedObjectContext::kPutOffSaveRetryInterval);
    EXPECT_EQ(recorder->changes, 1);
    EXPECT_THAT(column(controller->fetchedObjects(), "text"), ElementsAre("stored", "put off"));
}

}  // namespace

TEST_F(PutOffSaveTest, WhoWaitsForTheChangesToBeWrittenHearsOnceTheFileHasThem) {
    auto context = open();
    ASSERT_TRUE(context);
    int calls = 0;
    // Nothing pending: at once.
    context->whenChangesWritten([&] { ++calls; });
    EXPECT_EQ(calls, 1);

    // A failed save keeps it waiting, with the changes; the next save that writes them calls it.
    insert(*context, "Question", {{"time", "1"}, {"text", "failed first"}});
    context->whenChangesWritten([&] { ++calls; });
    context->failNextSaveForTesting();
    EXPECT_FALSE(context->save());
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(context->save());
    EXPECT_EQ(calls, 2);
    EXPECT_THAT(storedTexts(), ElementsAre("failed first"));

    // Put off while the lock is held: it waits through the tries, and hears once, when a try writes.
    {
        StoreLockHolder holder(path_);
        ASSERT_TRUE(holder.locked());
        insert(*context, "Question", {{"time", "2"}, {"text", "put off"}});
        ASSERT_TRUE(context->save());
        ASSERT_TRUE(context->hasPutOffSave());
        context->whenChangesWritten([&] { ++calls; });
        EXPECT_EQ(calls, 2);
        loop().advance(platform::ManagedObjectContext::kPutOffSaveRetryInterval * 2);
        EXPECT_EQ(calls, 2);
    }
    loop().advance(platform::ManagedObjectContext::kPutOffSaveRetryInterval);
    EXPECT_EQ(calls, 3);
    EXPECT_THAT(storedTexts(), ElementsAre("failed first", "put off"));
    ASSERT_TRUE(context->save());
    EXPECT_EQ(calls, 3);
}

TEST_F(PutOffSaveTest, AStoreInMemoryNeverCountsItsSavesAsWritten) {
    // A run that could not have the file keeps its data in memory: a save succeeds there, but no file
    // holds it, so who waits for the file waits for a run that has one.
    auto opened = platform::ManagedObjectContext::openSQLiteStore(model_, ":memory:");
    ASSERT_TRUE(opened);
    auto context = *opened;
    EXPECT_TRUE(context->keepsDataInMemory());
    int calls = 0;
    context->whenChangesWritten([&] { ++calls; });
    insert(*context, "Question", {{"time", "1"}, {"text", "in memory"}});
    context->whenChangesWritten([&] { ++calls; });
    ASSERT_TRUE(context->save());
    EXPECT_FALSE(context->hasChanges());
    EXPECT_FALSE(context->savedChangesInFile());
    EXPECT_EQ(calls, 0);

    // The file's own context counts a save once it is written.
    auto file = open();
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->keepsDataInMemory());
    insert(*file, "Question", {{"time", "2"}, {"text", "in the file"}});
    ASSERT_TRUE(file->save());
    EXPECT_TRUE(file->savedChangesInFile());
}
