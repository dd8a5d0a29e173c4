// A save that fails writes nothing and keeps every change pending for the next save.

#include <gmock/gmock.h>
#include <sqlite3.h>

#include "platform/store/store_error.h"
#include "tests/store/store_fixture.h"

using platform::FetchRequest;
using storetest::column;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace {

class SaveFailureTest : public storetest::StoreTest {
  protected:
    // Runs SQL on a second connection to the file, behind the context's back.
    void execBehindTheBack(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    std::vector<std::string> storedTexts() {
        auto other = open();
        if (!other) return {};
        return column(fetch(*other, FetchRequest("Question")), "text");
    }
};

TEST_F(SaveFailureTest, FailedSaveKeepsInsertsChangesAndDeletesForTheNextSave) {
    auto context = open();
    ASSERT_TRUE(context);
    auto kept = insert(*context, "Question", {{"text", "kept"}});
    auto changed = insert(*context, "Question", {{"text", "before"}});
    auto removed = insert(*context, "Question", {{"text", "removed"}});
    ASSERT_TRUE(context->save());

    changed->setValue_forKey("after", "text");
    context->deleteObject(removed);
    insert(*context, "Question", {{"text", "new"}});
    context->failNextSaveForTesting();
    const auto failed = context->save();
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().domain, platform::kStoreErrorDomain);
    EXPECT_TRUE(failed.error().is(platform::StoreErrorCode::SaveFailedForTesting));

    EXPECT_TRUE(context->hasChanges());
    EXPECT_TRUE(changed->isUpdated());
    EXPECT_TRUE(removed->isDeleted());
    EXPECT_THAT(column(fetch(*context, FetchRequest("Question")), "text"),
                ElementsAre("kept", "after", "new"));
    EXPECT_THAT(storedTexts(), ElementsAre("kept", "before", "removed"));

    const auto saved = context->save();
    ASSERT_TRUE(saved) << saved.error().description;
    EXPECT_FALSE(context->hasChanges());
    EXPECT_THAT(storedTexts(), ElementsAre("kept", "after", "new"));
}

TEST_F(SaveFailureTest, HookFailsTheNextSaveEvenWithoutChangesAndOnlyOnce) {
    auto context = open();
    ASSERT_TRUE(context);
    context->failNextSaveForTesting();
    const auto failed = context->save();
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.error().is(platform::StoreErrorCode::SaveFailedForTesting));
    EXPECT_TRUE(context->save());
}

TEST_F(SaveFailureTest, WriteFailingHalfwayRollsBackTheWholeSave) {
    auto context = open();
    ASSERT_TRUE(context);
    insert(*context, "Question", {{"text", "q"}});
    insert(*context, "Crop", {{"name", "玉米"}});
    // The second insert of the save fails: the first must not stay written.
    execBehindTheBack("DROP TABLE \"Crop\"");
    const auto failed = context->save();
    ASSERT_FALSE(failed);
    // SQLite's own error of the failed write, not one of the rollback that followed it.
    EXPECT_EQ(failed.error().domain, platform::kSQLiteErrorDomain);
    EXPECT_EQ(failed.error().code, SQLITE_ERROR);
    EXPECT_THAT(failed.error().description, ::testing::HasSubstr("Crop"));
    EXPECT_EQ(context->insertedObjects().size(), 2u);

    EXPECT_THAT(storedTexts(), ::testing::IsEmpty());  // opening it again brings the table back

    const auto saved = context->save();
    ASSERT_TRUE(saved) << saved.error().description;
    EXPECT_THAT(storedTexts(), ElementsAre("q"));
}

TEST_F(SaveFailureTest, RetryAfterARealFailureWritesEverything) {
    auto context = open();
    ASSERT_TRUE(context);
    auto crop = insert(*context, "Crop", {{"name", "番茄"}});
    insert(*context, "Question", {{"text", "q"}});
    // The file refuses the question's row (a trigger another connection put there): the save fails
    // after the crop's row was written, which goes back with it. (A write lock held by another
    // connection puts a save off instead: put_off_save_test.cpp.)
    execBehindTheBack(
        "CREATE TRIGGER \"refuse\" BEFORE INSERT ON \"Question\" BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const auto failed = context->save();
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().domain, platform::kSQLiteErrorDomain);
    EXPECT_EQ(failed.error().code, SQLITE_CONSTRAINT_TRIGGER);  // SQLite's extended code, as SQLite gives it
    EXPECT_TRUE(context->hasChanges());
    EXPECT_FALSE(context->hasPutOffSave());
    execBehindTheBack("DROP TRIGGER \"refuse\"");

    const auto saved = context->save();
    ASSERT_TRUE(saved) << saved.error().description;
    EXPECT_FALSE(crop->isInserted());
    auto other = open();
    ASSERT_TRUE(other);
    EXPECT_THAT(column(fetch(*other, FetchRequest("Crop")), "name"), UnorderedElementsAre("番茄"));
    EXPECT_THAT(column(fetch(*other, FetchRequest("Question")), "text"), UnorderedElementsAre("q"));
}

}  // namespace

TEST_F(SaveFailureTest, APendingDeletionTakenBackAfterAFailedSaveIsFetchedAndStaysStored) {
    auto context = open();
    ASSERT_TRUE(context);
    auto kept = insert(*context, "Question", {{"text", "kept"}});
    auto gone = insert(*context, "Question", {{"text", "gone"}});
    ASSERT_TRUE(context->save());
    context->deleteObject(kept);
    context->deleteObject(gone);
    context->failNextSaveForTesting();
    ASSERT_FALSE(context->save());

    context->undeleteObject(kept);
    EXPECT_FALSE(kept->isDeleted());
    EXPECT_THAT(column(fetch(*context, FetchRequest("Question")), "text"), ElementsAre("kept"));
    ASSERT_TRUE(context->save());
    EXPECT_FALSE(context->hasChanges());
    auto reopened = open();
    ASSERT_TRUE(reopened);
    EXPECT_THAT(column(fetch(*reopened, FetchRequest("Question")), "text"), ElementsAre("kept"));
}
