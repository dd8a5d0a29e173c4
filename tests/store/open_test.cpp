// Opening a store file: the journal mode, additive changes of the model, and files that cannot serve.

#include <gmock/gmock.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/store/store_error.h"
#include "tests/store/store_fixture.h"
#include "tests/support/store_lock_holder.h"

using platform::FetchRequest;
using platform::ManagedObjectContext;
using platform::PersistentStoreCoordinator;
using storetest::column;
using ::testing::ElementsAre;

namespace {

// Opens SQLite store files in many states and checks what a caller gets back: a working context,
// or an error that says why the file cannot serve. Tests work on path_ and model_, shared with the
// base fixture, so changing either before an open decides what that open sees. The helpers reach
// the same file around the context, through a second SQLite connection or as raw bytes. Contexts
// are let go before a reopen, so that what is checked next comes from the file.
class OpenTest : public storetest::StoreTest {
  protected:
    // Asks through a connection of its own, so the answer is what the file tells any newcomer. A
    // failed prepare or an empty result gives an empty string.
    std::string pragma(const std::string& name) {
        sqlite3* db = nullptr;
        sqlite3_open(path_.c_str(), &db);
        sqlite3_stmt* stmt = nullptr;
        std::string value;
        if (sqlite3_prepare_v2(db, ("PRAGMA " + name).c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // The text was copied into value first, because finalizing frees SQLite's own buffer. The
        // statement must go before the connection, which sqlite3_close refuses to close while a
        // statement is left.
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return value;
    }
    // Replaces whatever the file held. The temporary stream is flushed and closed at the end of
    // the statement, so the bytes are on file when this returns.
    void writeFile(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
    std::string readFile() {
        std::ifstream in(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(OpenTest, ANewStoreAndItsLogArePrivateToTheUser) {
    mode_t saved = ::umask(022);  // the usual one, which leaves new files readable by everyone
    auto context = open();
    ::umask(saved);
    // The mask belongs to the whole process and a failing ASSERT leaves the test at once, so it is
    // put back before this check.
    ASSERT_TRUE(context);
    insert(*context, "Crop", {{"cropID", "7"}, {"name", "玉米"}});
    ASSERT_TRUE(context->save());
    // The context must still be open here: SQLite removes the -wal and -shm files when the last
    // connection closes cleanly.
    for (const std::string suffix : {"", "-wal", "-shm"}) {
        struct stat st {};
        ASSERT_EQ(::stat((path_ + suffix).c_str(), &st), 0) << suffix;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << suffix;
    }
}

TEST_F(OpenTest, NewFileUsesWriteAheadLog) {
    auto context = open();
    ASSERT_TRUE(context);
    // Write-ahead mode is recorded in the file itself, which is why a separate connection can see
    // it.
    EXPECT_EQ(pragma("journal_mode"), "wal");
}

TEST_F(OpenTest, AddedAttributesAndEntitiesJoinAnExistingFile) {
    {
        auto context = open();
        ASSERT_TRUE(context);
        insert(*context, "Question", {{"text", "old row"}, {"cropID", "7"}});
        ASSERT_TRUE(context->save());
    }
    model_ = std::make_shared<platform::ManagedObjectModel>("Test");
    model_->addEntity("Question", {"kind", "cropID", "pinned", "time", "text", "note", "answerCount"});
    model_->addEntity("Crop", {"cropID", "name", "updateDate"});
    model_->addEntity("Article", {"title"});

    auto context = open();
    ASSERT_TRUE(context);
    auto rows = fetch(*context, FetchRequest("Question"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->valueForKey("text"), "old row");
    // A row stored before the column existed reads as absent, not as an empty text.
    EXPECT_EQ(rows[0]->valueForKey("answerCount"), std::nullopt);
    rows[0]->setValue_forKey("3", "answerCount");
    insert(*context, "Article", {{"title", "番茄晚疫病"}});
    ASSERT_TRUE(context->save());
    context.reset();
    rows.clear();

    auto reopened = open();
    ASSERT_TRUE(reopened);
    EXPECT_THAT(column(fetch(*reopened, FetchRequest("Question")), "answerCount"), ElementsAre("3"));
    EXPECT_THAT(column(fetch(*reopened, FetchRequest("Article")), "title"), ElementsAre("番茄晚疫病"));
}

TEST_F(OpenTest, FileThatCannotServeGivesNoContextAndTheSavedDataError) {
    using Failure = PersistentStoreCoordinator::OpenFailure;
    struct Case {
        const char* name;
        // Runs after the loop has set path_ for the case. The lambdas capture this, so they see
        // that path and may replace it, as the missing folder does.
        std::function<void()> prepare;
        // What the error says about the file: only a damaged one may be put aside.
        Failure failure;
    };
    const Case cases[] = {
        {"not a database", [this] { writeFile(std::string(4096, 'x') + "YunZhiTang"); }, Failure::Damaged},
        {"a folder", [this] { std::filesystem::create_directory(path_); }, Failure::Other},
        {"missing folder", [this] { path_ = (dir_ / "no-such-dir" / "store.sqlite").string(); },
         Failure::Other},
        {"damaged pages",
         [this] {
             // A real SQLite file whose table pages are overwritten: it still opens and lists its
             // tables (none of the model's, which opening would add), only its integrity check
             // finds the damage.
             sqlite3* db = nullptr;
             sqlite3_open(path_.c_str(), &db);
             // The page size has to be set before the first table is written. 300 rows of 100
             // digits make about 30,000 bytes, so the table spans some 30 pages of 1024 bytes.
             sqlite3_exec(db,
                          "PRAGMA page_size=1024; CREATE TABLE \"Filler\" (\"text\" TEXT);"
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)"
                          " INSERT INTO \"Filler\" SELECT printf('%0100d', i) FROM n;",
                          nullptr, nullptr, nullptr);
             sqlite3_close(db);
             // Opening for both reading and writing keeps the content; out alone would truncate
             // the file.
             std::fstream file(path_, std::ios::in | std::ios::out | std::ios::binary);
             // Skips pages 1 to 3, so the header and the table list on page 1 stay readable. The
             // 4096 bytes then cover pages 4 to 7.
             file.seekp(3 * 1024);
             file << std::string(4 * 1024, '\xA5');
         },
         Failure::Damaged},
        {"table without row key",
         [this] {
             sqlite3* db = nullptr;
             sqlite3_open(path_.c_str(), &db);
             // Sound SQLite, but the table has only a text column: the shape alone makes the file
             // count as damaged.
             sqlite3_exec(db, "CREATE TABLE \"Question\" (\"text\" TEXT)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         Failure::Damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, so nothing one case leaves behind reaches the next.
        const auto fresh = (dir_ / c.name).string();
        std::filesystem::create_directory(fresh);
        path_ = fresh + "/store.sqlite";
        c.prepare();
        // Asked after prepare, which may have changed path_. It is false for the folder and the
        // missing path, which have no bytes to compare.
        const bool wasFile = std::filesystem::is_regular_file(path_);
        const std::string before = wasFile ? readFile() : "";

        const auto opened = ManagedObjectContext::openSQLiteStore(model_, path_);
        ASSERT_FALSE(opened);
        platform::Error error = opened.error();
        EXPECT_EQ(error.domain, "YOUR_ERROR_DOMAIN");
        EXPECT_EQ(error.code, 9999);
        EXPECT_EQ(error.description, "Failed to initialize the application's saved data");
        EXPECT_EQ(error.userInfo[platform::kErrorDescriptionKey],
                  "Failed to initialize the application's saved data");
        EXPECT_EQ(error.userInfo[platform::kErrorFailureReasonKey],
                  "There was an error creating or loading the application's saved data.");
        EXPECT_FALSE(error.userInfo[platform::kUnderlyingErrorKey].empty());
        // Domain and code are the same for every case, so this is what tells a damaged file from
        // other failures.
        EXPECT_EQ(PersistentStoreCoordinator::openFailureOf(error), c.failure);
        if (wasFile) {
            EXPECT_TRUE(readFile() == before) << "the file was changed";
        }
    }
}

TEST_F(OpenTest, AStoreThatPassesItsIntegrityCheckOpens) {
    {
        auto context = open();
        ASSERT_TRUE(context);
        insert(*context, "Crop", {{"cropID", "7"}, {"name", "玉米"}});
        ASSERT_TRUE(context->save());
    }
    auto reopened = open();
    ASSERT_TRUE(reopened);
    EXPECT_THAT(column(fetch(*reopened, FetchRequest("Crop")), "name"), ElementsAre("玉米"));
}

TEST_F(OpenTest, NotADatabaseNamesSqliteAsTheUnderlyingError) {
    writeFile("this is not a database, but long enough to look like a header.........................");
    const auto opened = ManagedObjectContext::openSQLiteStore(model_, path_);
    ASSERT_FALSE(opened);
    platform::Error error = opened.error();
    EXPECT_EQ(error.userInfo[platform::kUnderlyingErrorDomainKey], platform::kSQLiteErrorDomain);
    // The code is kept as decimal text: SQLITE_NOTADB is 26, so "26" is expected.
    EXPECT_EQ(error.userInfo[platform::kUnderlyingErrorCodeKey], std::to_string(SQLITE_NOTADB));
}

TEST_F(OpenTest, AFileLockedPastTheWaitIsReportedAsLockedAndLeftAsItIs) {
    {
        auto context = open();
        ASSERT_TRUE(context);
        insert(*context, "Crop", {{"cropID", "7"}, {"name", "玉米"}});
        ASSERT_TRUE(context->save());
    }
    // Read after the block has let its context go and before the lock is taken, so a difference
    // later can only come from the failed open.
    const std::string before = readFile();
    StoreLockHolder holder(path_, StoreLockHolder::Lock::whole);
    ASSERT_TRUE(holder.locked());

    const auto started = std::chrono::steady_clock::now();
    const auto opened = ManagedObjectContext::openSQLiteStore(model_, path_, std::chrono::milliseconds(150));
    const auto waited = std::chrono::steady_clock::now() - started;
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().code, 9999);
    EXPECT_EQ(PersistentStoreCoordinator::openFailureOf(opened.error()),
              PersistentStoreCoordinator::OpenFailure::Locked);
    // Only the lower bound is checked, so a slow machine cannot fail the test.
    EXPECT_GE(waited, std::chrono::milliseconds(150)) << "the lock is waited for before giving up";
    EXPECT_EQ(readFile(), before);
}

TEST_F(OpenTest, ALockLetGoWithinTheWaitOpensTheStore) {
    {
        auto context = open();
        ASSERT_TRUE(context);
        insert(*context, "Crop", {{"cropID", "7"}, {"name", "玉米"}});
        ASSERT_TRUE(context->save());
    }
    StoreLockHolder holder(path_, StoreLockHolder::Lock::whole);
    ASSERT_TRUE(holder.locked());
    // The open below blocks this thread, so the lock has to be released from another one. The
    // release comes after about 100 ms, far inside the 10 seconds allowed.
    std::thread letGo([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        holder.release();
    });
    const auto opened = ManagedObjectContext::openSQLiteStore(model_, path_, std::chrono::seconds(10));
    // Joined before the assertion: leaving the test with a joinable thread would end the program,
    // and the thread uses holder by reference.
    letGo.join();
    ASSERT_TRUE(opened) << opened.error().description;
    EXPECT_THAT(column(fetch(**opened, FetchRequest("Crop")), "name"), ElementsAre("玉米"));
}

}  // namespace
