#pragma once
// The app's user defaults: small values by key, kept in a JSON file under
// Library/Preferences/ of the app home. Changes are written once per turn of the main run loop, at
// the start of the next one, however many a turn makes (atomically: temp file and rename, so a
// crash after the turn loses nothing); also at once by synchronize(), reload(), a change of app home
// and the end of the process; a write the disk had no room for is made at the first chance with room
// (WritesAwaitingRoom). synchronize() also has the files made durable (fsync) off the main
// thread. The login key "uid" is a secret: it lives in its own file readable by the owner only
// (0600), never in the main file, and is never logged. Main thread only.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/foundation/json.h"

namespace platform {

class UserDefaults {
  public:
    // The shared defaults of the current app home; they follow AppFolders::setHome.
    static UserDefaults& standard();

    // Reading. A value stored with another type is converted as the phone does: a number or a
    // boolean read as text gives its decimal text / "1" / "0"; text read as a number or boolean
    // gives its leading number (integerValue / boolValue). Absent keys give nullopt / false / 0.
    std::optional<std::string> stringForKey(const std::string& key) const;
    bool boolForKey(const std::string& key) const;
    int64_t integerForKey(const std::string& key) const;
    std::optional<Json> objectForKey(const std::string& key) const;
    bool objectExists(const std::string& key) const;
    // A number that changes each time the value under `key` may have changed: it was set or
    // removed, the files were read again, or the app home changed. Whoever keeps a copy of what it
    // read (or wrote) compares the number to know whether the copy still is the value.
    uint64_t changeCount(const std::string& key) const;

    // Writing. A nullopt string removes the key.
    void setObject_forKey(const std::optional<std::string>& value, const std::string& key);
    void setBool_forKey(bool value, const std::string& key);
    void setInteger_forKey(int64_t value, const std::string& key);
    void setJson_forKey(const Json& value, const std::string& key);
    void removeObjectForKey(const std::string& key);

    // Writes the changes not written yet now (and a file that is missing) and has the files made
    // durable on a worker; false when a file could not be written.
    bool synchronize();
    // Writes what is pending, forgets what is in memory and reads the files again (what a restart of
    // the app sees). Stale temporary files of earlier writes go first.
    void reload();
    // Removes the temporary files that writes cut off by a kill left beside the two files: one of the
    // private file may hold a login key. Done at start (reload) and by the app at sign-out.
    static void removeStaleTemporaryFiles();

    // Keys kept in the private file instead of the main one.
    static bool isSecretKey(const std::string& key);
    // File locations, for tests and diagnostics.
    static std::filesystem::path mainFilePath();
    static std::filesystem::path secretFilePath();

  private:
    UserDefaults();
    ~UserDefaults();
    void followHome();
    void store(const std::string& key, std::optional<Json> value);
    // Writes the files with changes not written yet; false when one could not be written (it stays
    // pending).
    bool flush(bool atExit = false);
    void scheduleFlush();
    bool write(bool secret) const;
    // Puts the files' write in the queue of writes awaiting room, or takes it out.
    void awaitRoom(bool waits);

    uint64_t homeGeneration_ = 0;
    std::filesystem::path mainFile_, secretFile_;  // of the home the values were read from
    std::map<std::string, Json> values_;
    std::map<std::string, Json> secrets_;
    bool mainPending_ = false, secretPending_ = false;
    bool flushQueued_ = false;
    bool unsynced_ = false;  // a file was written since the last synchronize() had them synced
    // Counts the changes; each key's last change, and the last time the files were read.
    uint64_t changes_ = 0;
    std::map<std::string, uint64_t> changedAt_;
    uint64_t reloadedAt_ = 0;
};

}  // namespace platform
