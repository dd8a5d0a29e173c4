#include "platform/foundation/user_defaults.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

#include "platform/foundation/files.h"
#include "platform/foundation/full_disk.h"
#include "platform/foundation/run_loop.h"
#include "tests/foundation/home_fixture.h"

using namespace platform;

class UserDefaultsTest : public FreshHomeTest {};

TEST_F(UserDefaultsTest, ValuesSurviveARestartAndUidSitsInAPrivateFileOnly) {
    auto& defaults = UserDefaults::standard();
    defaults.setObject_forKey("key-7f3a", "uid");
    defaults.setObject_forKey("1024", "UID");
    defaults.setBool_forKey(true, "isAutoLogin");
    defaults.setInteger_forKey(5, "unReadMessageCount");
    ASSERT_TRUE(defaults.synchronize());

    defaults.reload();  // what the next launch sees
    EXPECT_EQ(defaults.stringForKey("uid"), "key-7f3a");
    EXPECT_EQ(defaults.stringForKey("UID"), "1024");
    EXPECT_TRUE(defaults.boolForKey("isAutoLogin"));
    EXPECT_EQ(defaults.integerForKey("unReadMessageCount"), 5);

    auto mainFile = readFile(UserDefaults::mainFilePath());
    auto secretFile = readFile(UserDefaults::secretFilePath());
    ASSERT_TRUE(mainFile && secretFile);
    EXPECT_EQ(mainFile->find("key-7f3a"), std::string::npos);
    EXPECT_NE(mainFile->find("1024"), std::string::npos);
    EXPECT_NE(secretFile->find("key-7f3a"), std::string::npos);

    struct stat st {};
    ASSERT_EQ(::stat(UserDefaults::secretFilePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(UserDefaultsTest, ChangesReachTheDiskWithoutAnExplicitSynchronize) {
    UserDefaults::standard().setObject_forKey("玉米", "CropName");
    UserDefaults::standard().reload();
    EXPECT_EQ(UserDefaults::standard().stringForKey("CropName"), "玉米");
}

// What is in the files, as the next launch reads them.
static std::string filesText() {
    return readFile(UserDefaults::mainFilePath()).value_or("") +
           readFile(UserDefaults::secretFilePath()).value_or("");
}

TEST_F(UserDefaultsTest, TheChangesOfOneTurnAreWrittenTogetherWhenTheTurnEnds) {
    auto& defaults = UserDefaults::standard();
    defaults.setObject_forKey("before", "urlString");
    RunLoop::main().runUntilIdle();
    ASSERT_NE(filesText().find("before"), std::string::npos);

    // One turn: several changes, both files.
    defaults.setObject_forKey("玉米", "CropName");
    defaults.setInteger_forKey(3, "unReadMessageCount");
    defaults.setObject_forKey("key-turn", "uid");
    defaults.removeObjectForKey("urlString");
    EXPECT_EQ(filesText().find("玉米"), std::string::npos) << "nothing is written while the turn runs";
    EXPECT_EQ(filesText().find("key-turn"), std::string::npos);
    RunLoop::main().runUntilIdle();
    const std::string written = filesText();
    EXPECT_NE(written.find("玉米"), std::string::npos);
    EXPECT_NE(written.find("unReadMessageCount"), std::string::npos);
    EXPECT_NE(written.find("key-turn"), std::string::npos);
    EXPECT_EQ(written.find("before"), std::string::npos);
    EXPECT_EQ(readFile(UserDefaults::mainFilePath())->find("key-turn"), std::string::npos)
        << "the login key stays out of the main file";
}

TEST_F(UserDefaultsTest, SynchronizeWritesAtOnceAndADroppedTurnLosesNothing) {
    auto& defaults = UserDefaults::standard();
    defaults.setObject_forKey("v1", "paySN");
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_NE(filesText().find("v1"), std::string::npos);

    // The loop drops the queued write (as between tests); the next change still gets written.
    defaults.setObject_forKey("v2", "paySN");
    RunLoop::main().reset();
    defaults.setObject_forKey("v3", "CropName");
    RunLoop::main().runUntilIdle();
    EXPECT_NE(filesText().find("v2"), std::string::npos);
    EXPECT_NE(filesText().find("v3"), std::string::npos);
}

// Run as a child process by the test below (disabled on its own): changes the defaults of the home
// in YZT_TEST_DEFAULTS_HOME, then ends the process as YZT_TEST_DEFAULTS_END says.
// A copy of a value stays good while the key's change count does: any write of that key, and a
// reading of the files again, changes it; a write of another key does not.
TEST_F(UserDefaultsTest, AKeysChangeCountMovesWithEveryChangeOfThatKeyOnly) {
    auto& defaults = UserDefaults::standard();
    const uint64_t start = defaults.changeCount("list");
    defaults.setObject_forKey("1", "other");
    EXPECT_EQ(defaults.changeCount("list"), start) << "another key";
    uint64_t last = start;
    const std::function<void()> changes[] = {
        [&] {
            defaults.setJson_forKey(Json::array({1, 2}), "list");
        },
        [&] { defaults.setJson_forKey(Json::array({1}), "list"); },
        [&] { defaults.reload(); },
        [&] { defaults.removeObjectForKey("list"); },
    };
    for (const auto& change : changes) {
        change();
        EXPECT_NE(defaults.changeCount("list"), last);
        last = defaults.changeCount("list");
    }
    defaults.removeObjectForKey("list");
    EXPECT_EQ(defaults.changeCount("list"), last) << "removing what is not there changes nothing";
}

TEST(UserDefaultsProcessEnd, DISABLED_ChildChangesTheDefaultsAndEnds) {
    AppFolders::setHome(std::getenv("YZT_TEST_DEFAULTS_HOME"));
    UserDefaults::standard().setObject_forKey("key-last", "uid");
    UserDefaults::standard().setObject_forKey("玉米", "CropName");
    const std::string end = std::getenv("YZT_TEST_DEFAULTS_END");
    if (end == "exit") std::exit(0);  // a clean exit right after the change, no turn in between
    RunLoop::main().runUntilIdle();   // the turn ends
    std::abort();                     // and the process crashes
}

TEST_F(UserDefaultsTest, ChangesSurviveACleanExitAndACrashAfterTheTurn) {
    for (const char* end : {"exit", "crash"}) {
        const auto home = home_.path() / end;
        const std::string command = "YZT_TEST_DEFAULTS_HOME='" + home.string() +
                                    "' YZT_TEST_DEFAULTS_END=" + end + " /proc/" +
                                    std::to_string(::getpid()) +
                                    "/exe --gtest_also_run_disabled_tests"
                                    " --gtest_filter=UserDefaultsProcessEnd.* >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_NE(status, -1);
        AppFolders::setHome(home);
        auto& defaults = UserDefaults::standard();
        defaults.reload();
        EXPECT_EQ(defaults.stringForKey("uid"), "key-last") << end;
        EXPECT_EQ(defaults.stringForKey("CropName"), "玉米") << end;
    }
}

TEST_F(UserDefaultsTest, AbsentValueRemovesTheKeyAndRemovalIsPersisted) {
    auto& defaults = UserDefaults::standard();
    defaults.setObject_forKey("k", "uid");
    defaults.setObject_forKey("v", "paySN");
    defaults.setObject_forKey(std::nullopt, "uid");
    defaults.removeObjectForKey("paySN");
    defaults.reload();
    EXPECT_FALSE(defaults.objectExists("uid"));
    EXPECT_EQ(defaults.stringForKey("uid"), std::nullopt);
    EXPECT_FALSE(defaults.objectExists("paySN"));
    defaults.setObject_forKey("", "paySN");  // empty is not absent
    EXPECT_EQ(defaults.stringForKey("paySN"), "");
}

TEST_F(UserDefaultsTest, ValuesConvertBetweenTypesAsThePhoneReadsThem) {
    auto& d = UserDefaults::standard();
    d.setInteger_forKey(42, "n");
    d.setBool_forKey(true, "b");
    d.setObject_forKey("17abc", "s");
    d.setObject_forKey("yes", "y");
    EXPECT_EQ(d.stringForKey("n"), "42");
    EXPECT_EQ(d.stringForKey("b"), "1");
    EXPECT_EQ(d.integerForKey("s"), 17);
    EXPECT_TRUE(d.boolForKey("s"));
    EXPECT_TRUE(d.boolForKey("y"));
    EXPECT_EQ(d.integerForKey("missing"), 0);
    EXPECT_FALSE(d.boolForKey("missing"));
}

TEST_F(UserDefaultsTest, ANewAppHomeHasItsOwnDefaults) {
    UserDefaults::standard().setObject_forKey("first", "urlString");
    {
        testsupport::TempDir other;
        AppFolders::setHome(other.path());
        EXPECT_FALSE(UserDefaults::standard().objectExists("urlString"));
        UserDefaults::standard().setObject_forKey("second", "urlString");
        AppFolders::setHome(home_.path());
    }
    EXPECT_EQ(UserDefaults::standard().stringForKey("urlString"), "first");
}

TEST_F(UserDefaultsTest, AUidLeftInTheMainFileMovesToThePrivateFile) {
    ASSERT_TRUE(writeFileAtomically(UserDefaults::mainFilePath(), R"({"uid":"old-key","UID":"9"})"));
    UserDefaults::standard().reload();
    EXPECT_EQ(UserDefaults::standard().stringForKey("uid"), "old-key");
    EXPECT_EQ(readFile(UserDefaults::mainFilePath())->find("old-key"), std::string::npos);
    EXPECT_NE(readFile(UserDefaults::secretFilePath())->find("old-key"), std::string::npos);
}

TEST_F(UserDefaultsTest, ADamagedFileReadsAsEmptyDefaults) {
    ASSERT_TRUE(writeFileAtomically(UserDefaults::mainFilePath(), "{not json"));
    UserDefaults::standard().reload();
    EXPECT_FALSE(UserDefaults::standard().objectExists("UID"));
    UserDefaults::standard().setObject_forKey("3", "UID");
    UserDefaults::standard().reload();
    EXPECT_EQ(UserDefaults::standard().stringForKey("UID"), "3");
}

TEST_F(UserDefaultsTest, AStartRemovesTemporaryFilesThatAKilledWriteLeftBehind) {
    auto& defaults = UserDefaults::standard();
    defaults.setObject_forKey("key-7f3a", "uid");
    const auto folder = UserDefaults::secretFilePath().parent_path();
    // What writes cut off by a kill leave: mkstemp's name, the key inside.
    const std::vector<std::string> stale = {"secrets.json.tmp-a1B2c3", "defaults.json.tmp-Zz9_x0"};
    const std::vector<std::string> others = {"secrets.json.tmp-1", "secrets.json.bak",
                                             "other.json.tmp-a1B2c3", "secrets.json"};
    for (const auto& name : stale)
        ASSERT_TRUE(writeFileAtomically(folder / name, R"({"uid":"key-old"})", 0600));
    for (const auto& name : others) {
        if (name == "secrets.json") continue;  // the real file, written by the defaults
        ASSERT_TRUE(writeFileAtomically(folder / name, "{}", 0600));
    }

    defaults.reload();  // the next start
    for (const auto& name : stale) EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
    for (const auto& name : others) EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
    EXPECT_EQ(defaults.stringForKey("uid"), "key-7f3a");
}

// synchronize() writes what changed: a file whose content is on disk is not replaced again, one that
// went is written back whole.
TEST_F(UserDefaultsTest, SynchronizeWritesOnlyTheChangedFileAndBringsBackAMissingOne) {
    auto& defaults = UserDefaults::standard();
    defaults.setObject_forKey("key-51c0", "uid");
    defaults.setInteger_forKey(3, "unReadMessageCount");
    ASSERT_TRUE(defaults.synchronize());
    auto inode = [](const std::filesystem::path& file) {
        struct stat st {};
        return ::stat(file.c_str(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t secretBefore = inode(UserDefaults::secretFilePath());
    const ino_t mainBefore = inode(UserDefaults::mainFilePath());
    ASSERT_NE(secretBefore, ino_t(0));

    defaults.setInteger_forKey(4, "unReadMessageCount");
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(inode(UserDefaults::secretFilePath()), secretBefore) << "the private file had no change";
    EXPECT_NE(inode(UserDefaults::mainFilePath()), mainBefore);

    ASSERT_TRUE(std::filesystem::remove(UserDefaults::secretFilePath()));
    ASSERT_TRUE(defaults.synchronize());
    defaults.reload();
    EXPECT_EQ(defaults.stringForKey("uid"), "key-51c0");
    EXPECT_EQ(defaults.integerForKey("unReadMessageCount"), 4);
}

// A full disk takes no new file, so a write through a temporary copy fails there; removing the key
// must not need one. The other changes stay pending and reach the file once there is room.
TEST_F(UserDefaultsTest, TheKeyRemovedOnAFullDiskStaysRemovedAfterARestart) {
    auto& defaults = UserDefaults::standard();
    defaults.setObject_forKey("key-90ab", "uid");
    defaults.setObject_forKey("1024", "UID");
    ASSERT_TRUE(defaults.synchronize());

    {
        FullDiskScope full;
        defaults.removeObjectForKey("uid");
        defaults.setObject_forKey("2048", "UID");
        EXPECT_FALSE(defaults.synchronize()) << "the main file could not be written";
    }

    // What a kill now leaves: the key is gone, the change of the main file was not written.
    auto secrets = readFile(UserDefaults::secretFilePath());
    auto main = readFile(UserDefaults::mainFilePath()).value_or("");
    EXPECT_FALSE(secrets.has_value());
    EXPECT_EQ(main.find("2048"), std::string::npos);

    // With room again the pending change is written.
    ASSERT_TRUE(defaults.synchronize());
    defaults.reload();
    EXPECT_FALSE(defaults.stringForKey("uid").has_value());
    EXPECT_EQ(defaults.stringForKey("UID"), "2048");
}
