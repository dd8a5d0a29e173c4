#include "platform/foundation/app_folders.h"

#include <cstdlib>

#include "tests/foundation/home_fixture.h"

using namespace platform;
namespace fs = std::filesystem;

class AppFoldersTest : public FreshHomeTest {};

TEST_F(AppFoldersTest, FoldersLieUnderTheHomeAndExistOnFirstUse) {
    EXPECT_FALSE(fs::exists(home_.path() / "Library"));
    const std::pair<fs::path, fs::path> cases[] = {
        {AppFolders::documents(), home_.path() / "Documents"},
        {AppFolders::library(), home_.path() / "Library"},
        {AppFolders::caches(), home_.path() / "Library" / "Caches"},
        {AppFolders::preferences(), home_.path() / "Library" / "Preferences"},
        {AppFolders::tmp(), home_.path() / "tmp"},
    };
    for (const auto& [got, expected] : cases) {
        EXPECT_EQ(got, expected);
        EXPECT_TRUE(fs::is_directory(got)) << got;
    }
}

TEST_F(AppFoldersTest, HomeComesFromTheEnvironmentWhenNotSetInCode) {
    testsupport::TempDir envHome;
    ::setenv("YZT_HOME", envHome.str().c_str(), 1);
    AppFolders::resetHome();
    EXPECT_EQ(AppFolders::home(), envHome.path());
    AppFolders::setHome(home_.path());
    EXPECT_EQ(AppFolders::home(), home_.path());
    ::unsetenv("YZT_HOME");
}

TEST_F(AppFoldersTest, ResourcesComeFromTheEnvironmentOrTheRepository) {
    ::setenv("YZT_RESOURCES", "/opt/yzt-res", 1);
    EXPECT_EQ(AppFolders::resources(), fs::path("/opt/yzt-res"));
    ::unsetenv("YZT_RESOURCES");
    EXPECT_EQ(AppFolders::resources().filename(), "resources");
    EXPECT_TRUE(fs::exists(AppFolders::resources().parent_path() / "CMakeLists.txt"));
}
