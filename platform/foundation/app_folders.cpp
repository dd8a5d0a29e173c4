/*
 * Works out the app home and the folders under it afresh on each call, creating them on the way. A
 * home set in code and the generation counter share one mutex, and setHome() and resetHome()
 * change both under it, so a caller that sees a new generation gets the new home from its next
 * home() call.
 */
#include "platform/foundation/app_folders.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/foundation/files.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

std::mutex& folderMutex() {
    static std::mutex m;
    return m;
}
std::optional<fs::path>& homeSetInCode() {
    static std::optional<fs::path> home;
    return home;
}
uint64_t& homeGeneration() {
    static uint64_t generation = 1;
    return generation;
}

fs::path defaultHome() {
    // An environment variable that is set but empty counts as unset, here and for HOME and
    // YZT_RESOURCES.
    if (const char* env = std::getenv("YZT_HOME"); env && *env) return fs::path(env);
    if (const char* user = std::getenv("HOME"); user && *user) return fs::path(user) / ".yzt";
    return fs::current_path() / ".yzt-home";
}

// Creates the folder when missing, with every missing folder above it, each private to the user
// (0700); a failure shows later, when a file in it cannot be written.
fs::path ensured(fs::path dir) {
    createPrivateDirectories(dir);
    return dir;
}

}  // namespace

void AppFolders::setHome(const fs::path& home) {
    std::lock_guard lock(folderMutex());
    homeSetInCode() = home;
    ++homeGeneration();
}

void AppFolders::resetHome() {
    std::lock_guard lock(folderMutex());
    homeSetInCode().reset();
    ++homeGeneration();
}

fs::path AppFolders::home() {
    fs::path home;
    {
        // The lock covers only the choice of home; the path is copied out so that creating folders
        // happens without holding it.
        std::lock_guard lock(folderMutex());
        home = homeSetInCode() ? *homeSetInCode() : defaultHome();
    }
    return ensured(home);
}

fs::path AppFolders::documents() {
    return ensured(home() / "Documents");
}
fs::path AppFolders::library() {
    return ensured(home() / "Library");
}
fs::path AppFolders::caches() {
    // Going through library(), and so home(), ensures each level in turn.
    return ensured(library() / "Caches");
}
fs::path AppFolders::preferences() {
    return ensured(library() / "Preferences");
}
fs::path AppFolders::tmp() {
    return ensured(home() / "tmp");
}

fs::path AppFolders::resources() {
    // Unlike the other folders, this one is not created when missing.
    if (const char* env = std::getenv("YZT_RESOURCES"); env && *env) return fs::path(env);
#ifdef YZT_SOURCE_DIR
    return fs::path(YZT_SOURCE_DIR) / "resources";
#else
    return fs::current_path() / "resources";
#endif
}

uint64_t AppFolders::generation() {
    std::lock_guard lock(folderMutex());
    return homeGeneration();
}

}  // namespace platform
