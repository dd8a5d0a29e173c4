#include "platform/foundation/user_defaults.h"

#include <sys/stat.h>

#include "platform/foundation/files.h"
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
    const std::vector<std::string> others = {"secrets.json.tmp-1", "secrets.json.bak", "other.json.tmp-a1B2c3",
                                             "secrets.json"};
    for (const auto& name : stale) ASSERT_TRUE(writeFileAtomically(folder / name, R"({"uid":"key-old"})", 0600));
    for (const auto& name : others) {
        if (name == "secrets.json") continue;  // the real file, written by the defaults
        ASSERT_TRUE(writeFileAtomically(folder / name, "{}", 0600));
    }

    defaults.reload();  // the next start
    for (const auto& name : stale) EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
    for (const auto& name : others) EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
    EXPECT_EQ(defaults.stringForKey("uid"), "key-7f3a");
}
