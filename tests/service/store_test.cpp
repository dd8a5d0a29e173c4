// The app's store model, stack and reads, on real SQLite files in a temp app home.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "platform/foundation/app_folders.h"
#include "platform/foundation/console.h"
#include "platform/foundation/files.h"
#include "platform/foundation/full_disk.h"
#include "platform/store/store_error.h"
#include "service/pending_save.h"
#include "service/store_entities.h"
#include "service/store_reads.h"
#include "service/store_stack.h"
#include "tests/support/own_home_fixture.h"

namespace {

// Runs the store through StoreStack on SQLite files in a temporary home and checks what StoreReads
// requests give back. A typical test builds a stack, takes its context, inserts and saves rows,
// then opens another stack on the same default file to see what reached the disk. Several tests
// first put the file in a bad state (damaged, locked, no disk room) and collect console lines
// through a sink that has to be put back afterwards. This table of entity names and attribute
// counts is shared by the model check and the table checks, so a model change has to be repeated
// here.
const std::map<std::string, size_t> kEntities = {
    {"ListModel", 22},
    {"ArticleModel", 25},
    {"CropModel", 9},
    {"MainInterfaceListModel", 3},
    {"NoteMessageModel", 13},
    {"NotifyMessageModel", 14},
    {"BringMoneyArticleModel", 16},
};

class StoreTest : public testsupport::OwnHomeTest {
  protected:
    // Looks at the file with plain SQLite instead of the store, so the answer does not depend on
    // the code under test. Opening read-only also means a missing file is not created by looking
    // at it; a file that cannot be opened gives an empty set.
    std::set<std::string> tablesInFile(const std::filesystem::path& file) {
        std::set<std::string> names;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table'", -1, &st, nullptr);
            // A failed prepare leaves the statement null, for instance on a file that is not a
            // database. The loop is then skipped, and finalizing null does nothing.
            while (st && sqlite3_step(st) == SQLITE_ROW)
                names.insert(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
        }
        // Runs after a failed open too, because SQLite normally hands back a handle even then, and
        // closing null does nothing.
        sqlite3_close(db);
        return names;
    }

    // Inserts ListModel rows of (id, pinned, time) and saves.
    void insertQuestions(platform::ManagedObjectContext& context,
                         std::vector<std::tuple<const char*, const char*, const char*, const char*>> rows) {
        // The fourth string is the crop id, the value circleQuestions filters on. The pinned flag
        // is stored as text, "1" or "0", in contenKey1.
        for (const auto& [id, pinned, time, crop] : rows) {
            auto row = context.insertNewObject<ListModel>();
            row->setQuestionID(std::string(id));
            row->setContenKey1(std::string(pinned));
            row->setTimeText1(std::string(time));
            row->setCropID(std::string(crop));
        }
        // A fatal assertion in a helper returns from the helper only, so the calling test is
        // marked failed but keeps running.
        ASSERT_TRUE(context.save());
    }

    // Keeps the order of the fetch, so comparing the result checks sorting as well as content. A
    // row without an id shows up as "-" instead of vanishing.
    static std::vector<std::string> ids(const platform::ManagedObjectContext::Objects& objects) {
        std::vector<std::string> out;
        for (const auto& row : platform::objectsAs<ListModel>(objects))
            out.push_back(row->questionID().value_or("-"));
        return out;
    }
};

}  // namespace

TEST_F(StoreTest, TheModelHasTheSevenEntitiesWithEveryAttribute) {
    StoreStack stack;
    auto model = stack.managedObjectModel();
    ASSERT_TRUE(model) << (stack.error() ? stack.error()->description : "");
    // Equal sizes here plus the lookup of each name below rule out both missing and extra
    // entities.
    ASSERT_EQ(model->entities().size(), kEntities.size());
    for (const auto& [name, count] : kEntities) {
        auto entity = model->entity(name);
        ASSERT_TRUE(entity) << name;
        EXPECT_EQ(entity->attributes().size(), count) << name;
    }
    // The counts would not notice a renamed attribute, so a few are also looked up by name.
    EXPECT_TRUE(model->entity("ListModel")->attributeIndex("otherKey3"));
    EXPECT_TRUE(model->entity("ArticleModel")->attributeIndex("isZhuanZai"));
    EXPECT_TRUE(model->entity("BringMoneyArticleModel")->attributeIndex("articleMyReadCount"));
}

TEST_F(StoreTest, ANewStoreFileHoldsTheSevenTablesAndARowSurvivesAReopen) {
    const auto file = platform::AppFolders::documents() / "YunZhiTang.sqlite";
    {
        // The inner block ends this stack before the file is examined, so the row read later has
        // to come from the disk and not from this context.
        StoreStack stack;
        auto context = stack.managedObjectContext();
        ASSERT_TRUE(context) << (stack.error() ? stack.error()->description : "");
        auto row = context->insertNewObject<ArticleModel>();
        ASSERT_TRUE(row) << "the entity class is registered";
        row->setArticleID(std::string("1024"));
        row->setTextTitle(std::string("小麦条锈病的防治"));
        // Set to empty on purpose while photoStr is left unset; the reads at the end tell the two
        // apart.
        row->setLikeNames(std::string(""));
        ASSERT_TRUE(stack.saveContext());
        EXPECT_FALSE(context->hasChanges());
    }
    ASSERT_TRUE(std::filesystem::exists(file));
    auto tables = tablesInFile(file);
    for (const auto& [name, count] : kEntities) EXPECT_TRUE(tables.count(name)) << name;

    StoreStack reopened;
    auto context = reopened.managedObjectContext();
    ASSERT_TRUE(context) << (reopened.error() ? reopened.error()->description + " / " +
                                                    reopened.error()->userInfo.begin()->second
                                              : "");
    auto rows = context->executeFetchRequest(StoreReads::articleList());
    ASSERT_TRUE(rows);
    auto articles = platform::objectsAs<ArticleModel>(*rows);
    ASSERT_EQ(articles.size(), 1u);
    EXPECT_EQ(articles[0]->articleID(), "1024");
    EXPECT_EQ(articles[0]->textTitle(), "小麦条锈病的防治");
    EXPECT_EQ(articles[0]->likeNames(), "");  // empty, not absent
    // Never set, so it has to come back absent and not as an empty string.
    EXPECT_FALSE(articles[0]->photoStr());
}

TEST_F(StoreTest, ADamagedStoreIsMovedAsideAndANewOneTakesItsPlace) {
    // The store is a cache: a file that cannot serve goes aside with its journal files, a new store
    // takes its place, and the console says so.
    const auto file = platform::AppFolders::documents() / "YunZhiTang.sqlite";
    // No stack has run yet in this home, and an ofstream does not create folders, so the folder
    // has to exist before the damaged file is written.
    std::filesystem::create_directories(file.parent_path());
    const std::string damaged = "this is not a database, just a note about 黄瓜霜霉病";
    // The unnamed stream is destroyed at the end of the statement, so the text is flushed and the
    // file closed before the stack opens it.
    std::ofstream(file) << damaged;
    std::ofstream(file.string() + "-wal") << "a journal of the damaged file";
    std::vector<std::string> lines;
    auto previous = platform::setConsoleSink([&](const std::string& line) { lines.push_back(line); });
    StoreStack stack;
    auto context = stack.managedObjectContext();
    // The sink refers to the local list of lines, so it is put back before the first fatal
    // assertion can leave the test.
    platform::setConsoleSink(previous);
    ASSERT_TRUE(context) << (stack.error() ? stack.error()->description : "");
    EXPECT_FALSE(stack.error());

    std::ifstream aside(file.string() + ".damaged");
    // The whole content is compared: the file has to be moved unchanged, not rewritten or cut
    // short.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), damaged);
    // The old journal is not left beside the new store (moved aside, or dropped by SQLite itself).
    std::ifstream journal(file.string() + "-wal");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(journal), {}).find("a journal of the damaged file"),
              std::string::npos);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(file.string() + ".damaged"), std::string::npos) << lines[0];
    EXPECT_EQ(tablesInFile(file).size(), kEntities.size()) << "a new store with every table";

    auto row = context->insertNewObject<ListModel>();
    row->setQuestionID(std::string("1101"));
    ASSERT_TRUE(stack.saveContext());
    StoreStack reopened;
    ASSERT_TRUE(reopened.managedObjectContext());
    // The first stack is still alive here, so its saved row has to be visible to a second stack
    // working on the same file.
    EXPECT_EQ(reopened.managedObjectContext()->executeFetchRequest(StoreReads::questionList())->size(), 1u);
}

// Checks how a free name is found for the moved file. The plain suffix is taken by a database copy
// and number 2 by a journal alone, so the two new damaged files have to land on 3 and 4.
TEST_F(StoreTest, ASecondDamagedStoreNeverReplacesAnEarlierCopy) {
    const auto file = platform::AppFolders::documents() / "YunZhiTang.sqlite";
    std::filesystem::create_directories(file.parent_path());
    const std::string first = "the first damaged store", second = "the second damaged store",
                      third = "the third damaged store";
    std::ofstream(file.string() + ".damaged") << first;
    // Only the journal of an earlier copy is left: its name is taken as well.
    std::ofstream(file.string() + "-wal.damaged.2") << "the journal of an earlier copy";
    auto read = [](const std::filesystem::path& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    std::vector<std::string> lines;
    auto previous = platform::setConsoleSink([&](const std::string& line) { lines.push_back(line); });
    for (const auto& text : {second, third}) {
        // On the second pass this overwrites the good store that the first pass left in place;
        // that pass's stack has already gone out of scope.
        std::ofstream(file) << text;
        StoreStack stack;
        // Not a fatal assertion, so a failure still reaches the line that restores the console
        // sink.
        EXPECT_TRUE(stack.managedObjectContext());
    }
    platform::setConsoleSink(previous);
    EXPECT_EQ(read(file.string() + ".damaged"), first);
    EXPECT_EQ(read(file.string() + "-wal.damaged.2"), "the journal of an earlier copy");
    // Number 2 is skipped although the database name itself is free, since its journal name is
    // taken. Using it would pair a database with the journal of another copy.
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".damaged.2"));
    EXPECT_EQ(read(file.string() + ".damaged.3"), second);
    EXPECT_EQ(read(file.string() + ".damaged.4"), third);
    // One console line for each of the two moves; the second has to name the file actually used.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find(file.string() + ".damaged.4"), std::string::npos) << lines[1];
}

TEST_F(StoreTest, AStoreLockedByAnotherHolderIsLeftAsItIsAndTheRunKeepsItsDataInMemory) {
    // A backup or a second copy of the app holds the file past the wait: the file and its rows stay
    // for the next launch, nothing is moved aside, and this run still has a store.
    const auto file = platform::AppFolders::documents() / "YunZhiTang.sqlite";
    {
        StoreStack stack;
        auto context = stack.managedObjectContext();
        ASSERT_TRUE(context);
        insertQuestions(*context, {{"kept", "0", "2016-05-01T08:00:00", "3"}});
    }
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
    // BEGIN EXCLUSIVE takes the lock at once, and the exclusive locking mode keeps it until the
    // connection closes. In write-ahead mode BEGIN EXCLUSIVE alone would still let readers in,
    // which the locking mode prevents.
    ASSERT_EQ(
        sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
        SQLITE_OK);

    std::vector<std::string> lines;
    auto previous = platform::setConsoleSink([&](const std::string& line) { lines.push_back(line); });
    // Both paths are the defaults; only the wait is shortened to 100 ms, to keep the test quick,
    // as the holder does not let go in the meantime.
    StoreStack locked(StoreStack::defaultStoreFile(), StoreStack::defaultModelFile(),
                      std::chrono::milliseconds(100));
    auto context = locked.managedObjectContext();
    platform::setConsoleSink(previous);
    ASSERT_TRUE(context);
    EXPECT_TRUE(locked.isInMemory());
    EXPECT_FALSE(locked.error());
    // The locked file cannot be read, so the in-memory store starts empty, unlike the full-disk
    // case, where the stored rows are loaded.
    EXPECT_TRUE(context->executeFetchRequest(StoreReads::questionList())->empty());
    insertQuestions(*context, {{"this run", "0", "2016-05-02T08:00:00", "3"}});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("in use by another program"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("database is locked"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("left as it is"), std::string::npos) << lines[0];
    // Has to come before the next stack opens, or that one would find the file locked as well.
    // Closing rolls back the open transaction, which changed nothing.
    sqlite3_close(holder);

    // Searches every name in the folder for the suffix, so a journal moved aside on its own would
    // be caught too.
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        EXPECT_EQ(entry.path().string().find(StoreStack::kDamagedSuffix), std::string::npos) << entry.path();
    StoreStack next;
    auto reopened = next.managedObjectContext();
    ASSERT_TRUE(reopened);
    EXPECT_FALSE(next.isInMemory());
    // Only the row saved before the lock is there; "this run" was kept in memory and did not reach
    // the file.
    EXPECT_EQ(ids(*reopened->executeFetchRequest(StoreReads::questionList())),
              std::vector<std::string>{"kept"});
}

TEST_F(StoreTest, AStoreOpenedOnAFullDiskIsReadIntoMemoryAndTheFileKeptForTheNextLaunch) {
    // An earlier run ended normally with a row; this launch finds no room on the disk.
    const auto file = platform::AppFolders::documents() / "YunZhiTang.sqlite";
    {
        StoreStack stack;
        auto context = stack.managedObjectContext();
        ASSERT_TRUE(context);
        insertQuestions(*context, {{"kept", "0", "2016-05-01T08:00:00", "3"}});
    }
    // Taken after the first stack has ended, so the bytes include whatever closing the store
    // writes.
    const auto before = platform::readFile(file);
    ASSERT_TRUE(before);
    {
        // Declared before the stack and so destroyed after it: the stack's teardown also happens
        // while the disk counts as full.
        platform::FullDiskScope full;
        StoreStack stack;
        auto context = stack.managedObjectContext();
        ASSERT_TRUE(context) << "a store the app can read";
        EXPECT_TRUE(stack.isInMemory());
        EXPECT_FALSE(stack.error());
        EXPECT_EQ(ids(*context->executeFetchRequest(StoreReads::questionList())),
                  std::vector<std::string>{"kept"})
            << "the stored rows show";
        // The server's page is kept for the run.
        insertQuestions(*context, {{"this run", "0", "2016-05-02T08:00:00", "3"}});
        EXPECT_FALSE(context->hasChanges());
        // Neither row is pinned, so the newer one, of 2 May, comes before the stored one of 1 May.
        EXPECT_EQ(ids(*context->executeFetchRequest(StoreReads::questionList())),
                  (std::vector<std::string>{"this run", "kept"}));
    }
    // Compared once the block has ended, so a write made while closing the stack would show here
    // as well.
    EXPECT_EQ(platform::readFile(file), before) << "the file is left as it was";
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        EXPECT_EQ(entry.path().string().find(StoreStack::kDamagedSuffix), std::string::npos) << entry.path();
    StoreStack next;
    auto reopened = next.managedObjectContext();
    ASSERT_TRUE(reopened);
    EXPECT_FALSE(next.isInMemory());
    EXPECT_EQ(ids(*reopened->executeFetchRequest(StoreReads::questionList())),
              std::vector<std::string>{"kept"});
}

TEST_F(StoreTest, AStoreThatCannotBeMadeGivesNoContextAndThe9999Error) {
    // Its folder is a file: nothing can be opened there, and nothing is moved.
    std::ofstream(temp_ / "Documents-file") << "x";
    // The model file stays at its default, so the failure has to come from the store path, which
    // runs through a regular file.
    StoreStack stack(temp_ / "Documents-file" / "YunZhiTang.sqlite");
    std::vector<std::string> lines;
    auto previous = platform::setConsoleSink([&](const std::string& line) { lines.push_back(line); });
    // Not a fatal assertion, so the sink is restored on the next line even when this fails.
    EXPECT_FALSE(stack.managedObjectContext());
    platform::setConsoleSink(previous);
    ASSERT_TRUE(stack.error());
    EXPECT_EQ(stack.error()->domain, "YOUR_ERROR_DOMAIN");
    EXPECT_EQ(stack.error()->code, 9999);
    EXPECT_EQ(stack.error()->description, platform::kStoreOpenErrorDescription);
    EXPECT_EQ(lines.size(), 1u) << "said on the console";
    EXPECT_TRUE(std::filesystem::is_regular_file(temp_ / "Documents-file"));
}

TEST_F(StoreTest, AMissingModelResourceGivesNoContext) {
    // Only the model path is wrong here; the store path lies directly in the temp home.
    StoreStack stack(temp_ / "store.sqlite", temp_ / "no-such-model.json");
    EXPECT_FALSE(stack.managedObjectContext());
    EXPECT_TRUE(stack.error());
}

TEST_F(StoreTest, QuestionListPutsPinnedFirstThenNewest) {
    StoreStack stack;
    auto context = stack.managedObjectContext();
    ASSERT_TRUE(context);
    // The rows go in deliberately unsorted, so a read that merely returned them in insertion order
    // would fail.
    insertQuestions(*context, {
                                  {"old", "0", "2016-05-01T08:00:00", "3"},
                                  {"pinned-old", "1", "2016-04-01T08:00:00", "3"},
                                  {"new", "0", "2016-05-03T08:15:30", "7"},
                                  {"pinned-new", "1", "2016-05-02T08:00:00", "7"},
                                  {"mid", "0", "2016-05-02T09:00:00", "3"},
                              });
    // The own question being sent: pinned, stamped now.
    insertQuestions(*context, {{"pending", "1", "2016-05-04T10:00:00", "3"}});

    auto rows = context->executeFetchRequest(StoreReads::questionList());
    ASSERT_TRUE(rows);
    // Pinned rows come first, by time: 4 May, 2 May, 1 April. The others follow the same way: 3
    // May, 2 May, 1 May. So "pinned-old" stands before "new" although it is the oldest row of all.
    EXPECT_EQ(ids(*rows),
              (std::vector<std::string>{"pending", "pinned-new", "pinned-old", "new", "mid", "old"}));

    auto circle = context->executeFetchRequest(StoreReads::circleQuestions("3"));
    ASSERT_TRUE(circle);
    // In a circle the time alone decides and pinning lifts nothing: "pinned-old", of 1 April,
    // comes last. The two rows of crop 7 are left out.
    EXPECT_EQ(ids(*circle), (std::vector<std::string>{"pending", "mid", "old", "pinned-old"}));
}

TEST_F(StoreTest, FilteredReadsTakeOnlyTheirKind) {
    StoreStack stack;
    auto context = stack.managedObjectContext();
    ASSERT_TRUE(context);
    // These helpers only insert; the rows of all three kinds stay pending until the single save
    // further down.
    auto note = [&](const char* type, const char* time) {
        auto row = context->insertNewObject<NotifyMessageModel>();
        row->setMessageType(std::string(type));
        row->setTime(std::string(time));
        row->setMessage(std::string(type) + time);
    };
    note("note", "2016-05-01 08:00:00");
    note("invite", "2016-05-02 08:00:00");
    note("note", "2016-05-03 08:00:00");
    // Two rows share the kind "zan", so the count of 2 shows that both are found and that "chat"
    // and "concern" are filtered out.
    for (const char* kind : {"chat", "zan", "zan", "concern"}) {
        auto row = context->insertNewObject<NoteMessageModel>();
        row->setMessageType(std::string(kind));
    }
    auto earning = [&](const char* crop, const char* top, const char* date) {
        auto row = context->insertNewObject<BringMoneyArticleModel>();
        row->setArticleCropName(std::string(crop));
        row->setIsTop(std::string(top));
        row->setPutDate(std::string(date));
        // The id is built from crop and date, so the expected lists below show directly which row
        // stands where.
        row->setArticleID(std::string(crop) + "/" + date);
    };
    earning("5", "0", "2016-05-03 08:00:00");
    earning("5", "1", "2016-05-01 08:00:00");
    earning("9", "0", "2016-05-04 08:00:00");
    ASSERT_TRUE(context->save());

    auto notices = context->executeFetchRequest(StoreReads::noticeList());
    auto invites = context->executeFetchRequest(StoreReads::invitationList());
    auto likes = context->executeFetchRequest(StoreReads::noteMessages("zan"));
    ASSERT_TRUE(notices && invites && likes);
    // The notice list is not filtered by type: the "invite" row counts among the three, and the
    // newest comes first. The invitation list takes that one row alone.
    ASSERT_EQ(notices->size(), 3u);
    EXPECT_EQ(platform::objectsAs<NotifyMessageModel>(*notices)[0]->time(), "2016-05-03 08:00:00");
    ASSERT_EQ(invites->size(), 1u);
    EXPECT_EQ(platform::objectsAs<NotifyMessageModel>(*invites)[0]->messageType(), "invite");
    EXPECT_EQ(likes->size(), 2u);

    auto articleIDs = [&](const std::string& crop) {
        std::vector<std::string> out;
        for (const auto& row : platform::objectsAs<BringMoneyArticleModel>(
                 *context->executeFetchRequest(StoreReads::earningArticles(crop))))
            out.push_back(*row->articleID());
        return out;
    };
    // The top row comes first although it is two days older than the other one.
    EXPECT_EQ(articleIDs("5"), (std::vector<std::string>{"5/2016-05-01 08:00:00", "5/2016-05-03 08:00:00"}));
    // Crop "0" returns the rows of every crop. The top row leads again, then the newest: crop 9 of
    // 4 May before crop 5 of 3 May.
    EXPECT_EQ(articleIDs("0"), (std::vector<std::string>{"5/2016-05-01 08:00:00", "9/2016-05-04 08:00:00",
                                                         "5/2016-05-03 08:00:00"}));
}

TEST_F(StoreTest, SaveOrKeepPendingLeavesAFailedSavesRowsShownAndTheNextSaveWritesThem) {
    // Builds a new stack on each call and reads through it, so rows merely pending in the test's
    // own context cannot appear in the answer.
    auto storedArticleIDs = [] {
        StoreStack reader;
        std::vector<std::string> out;
        auto context = reader.managedObjectContext();
        if (!context) return out;
        if (auto rows = context->executeFetchRequest(StoreReads::articleList()))
            for (const auto& row : platform::objectsAs<ArticleModel>(*rows)) out.push_back(*row->articleID());
        return out;
    };
    StoreStack stack;
    auto context = stack.managedObjectContext();
    ASSERT_TRUE(context);
    auto article = [&](const char* id) {
        // The returned object is not kept; the context holds the new row until it is saved.
        context->insertNewObject<ArticleModel>(ArticleModel::kEntityName)->setArticleID(std::string(id));
    };
    article("1");
    // Makes one save fail; the second saveOrKeepPending below goes through without any reset.
    context->failNextSaveForTesting();
    saveOrKeepPending(*context);
    EXPECT_TRUE(context->hasChanges()) << "the failed save's row stays pending";
    auto shown = context->executeFetchRequest(StoreReads::articleList());
    ASSERT_TRUE(shown);
    // The fetch includes rows inserted but not yet saved, which is why the list still shows the
    // article.
    EXPECT_EQ(shown->size(), 1u) << "the list still shows it";
    EXPECT_TRUE(storedArticleIDs().empty()) << "nothing was written";

    article("2");
    saveOrKeepPending(*context);
    EXPECT_FALSE(context->hasChanges());
    auto stored = storedArticleIDs();
    // Sorted first because this test is about which rows were written, not about the order
    // articleList gives them.
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, (std::vector<std::string>{"1", "2"})) << "the next save wrote both";
}
