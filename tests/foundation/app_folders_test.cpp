/*
 * Checks where the app's folders lie, that asking for one creates it, that folders and defaults
 * files are closed to other users, and how the home and the resources folder are chosen. The
 * fixture sets a fresh temporary home for each test, and a test may replace it with its own.
 */
#include "platform/foundation/app_folders.h"

#include <sys/stat.h>

#include <cstdlib>

#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "tests/foundation/home_fixture.h"

using namespace platform;
namespace fs = std::filesystem;

class AppFoldersTest : public FreshHomeTest {};

TEST_F(AppFoldersTest, FoldersLieUnderTheHomeAndExistOnFirstUse) {
    // This has to come before the table below, because calling the folder functions is what
    // creates the folders.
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

// A failed stat gives 01000, a value outside the 0777 mask, so it can never equal an expected
// mode.
unsigned modeOf(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 01000;
}

TEST_F(AppFoldersTest, TheHomeItsFoldersAndTheDefaultsArePrivateToTheUser) {
    // Neither level exists yet, so the parent "new" has to be created privately too.
    const fs::path home = home_.path() / "new" / "home";
    AppFolders::setHome(home);
    // Under 022 a folder made with default rights would be 0755 and a file 0644, so the modes
    // below must be asked for explicitly. The mask belongs to the process and is put back before
    // the checks.
    mode_t saved = ::umask(022);  // the usual one, which leaves new files readable by everyone
    auto& defaults = UserDefaults::standard();
    defaults.setObject_forKey("玉米", "CropName");
    defaults.setObject_forKey("key-7f3a", "uid");
    platform::RunLoop::main().runUntilIdle();  // the turn's changes are written
    const fs::path folders[] = {home_.path() / "new",    home,
                                AppFolders::documents(), AppFolders::library(),
                                AppFolders::caches(),    AppFolders::preferences(),
                                AppFolders::tmp()};
    ::umask(saved);
    for (const auto& folder : folders) EXPECT_EQ(modeOf(folder), 0700u) << folder;
    EXPECT_EQ(modeOf(UserDefaults::mainFilePath()), 0600u);
    EXPECT_EQ(modeOf(UserDefaults::secretFilePath()), 0600u);
}

TEST_F(AppFoldersTest, HomeComesFromTheEnvironmentWhenNotSetInCode) {
    testsupport::TempDir envHome;
    ::setenv("YZT_HOME", envHome.str().c_str(), 1);
    // Drops the home set by the fixture, which would otherwise win over the environment.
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
