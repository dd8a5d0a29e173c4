#pragma once
// The app's folders, all under one app home: Documents/, Library/, Library/Caches/, tmp/. The home
// comes from code (setHome), else the env var YZT_HOME, else $HOME/.yzt. Folders are created on
// first use. Objects that keep files under the home (user defaults, settings) compare generation()
// to notice that the home moved.

#include <cstdint>
#include <filesystem>

namespace platform {

class AppFolders {
  public:
    // Picks the app home (tests use a temp dir). Takes effect at once for every folder.
    static void setHome(const std::filesystem::path& home);
    // Forgets a home set in code: back to YZT_HOME or the default.
    static void resetHome();

    static std::filesystem::path home();
    static std::filesystem::path documents();    // <home>/Documents
    static std::filesystem::path library();      // <home>/Library
    static std::filesystem::path caches();       // <home>/Library/Caches
    static std::filesystem::path preferences();  // <home>/Library/Preferences
    static std::filesystem::path tmp();          // <home>/tmp

    // The read-only resources of the app: env YZT_RESOURCES, else the repository's resources/.
    static std::filesystem::path resources();

    // Changes whenever the home is set or reset.
    static uint64_t generation();
};

}  // namespace platform
