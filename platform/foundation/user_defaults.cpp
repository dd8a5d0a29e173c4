#include "platform/foundation/user_defaults.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/app_folders.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/files.h"
#include "platform/foundation/main_thread.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text.h"
#include "platform/foundation/writes_awaiting_room.h"

namespace platform {

namespace {

std::map<std::string, Json> readObjectFile(const std::filesystem::path& path) {
    std::map<std::string, Json> out;
    auto bytes = readFile(path);
    if (!bytes) return out;
    auto parsed = parseJson(*bytes);
    if (!parsed || !parsed->is_object()) return out;  // a damaged file reads as empty defaults
    for (auto it = parsed->begin(); it != parsed->end(); ++it) out.emplace(it.key(), it.value());
    return out;
}

Json toObject(const std::map<std::string, Json>& values) {
    Json obj = Json::object();
    for (const auto& [key, value] : values) obj[key] = value;
    return obj;
}

const Json* lookup(const std::map<std::string, Json>& values, const std::map<std::string, Json>& secrets,
                   const std::string& key) {
    const auto& from = UserDefaults::isSecretKey(key) ? secrets : values;
    auto it = from.find(key);
    return it == from.end() ? nullptr : &it->second;
}

}  // namespace

UserDefaults& UserDefaults::standard() {
    static UserDefaults defaults;
    defaults.followHome();
    return defaults;
}

UserDefaults::UserDefaults() = default;

// The end of the process: what the last turn changed is written (the run loop may never run again).
UserDefaults::~UserDefaults() {
    flush(/*atExit=*/true);
}

std::filesystem::path UserDefaults::mainFilePath() {
    return AppFolders::preferences() / "defaults.json";
}
std::filesystem::path UserDefaults::secretFilePath() {
    return AppFolders::preferences() / "secrets.json";
}

bool UserDefaults::isSecretKey(const std::string& key) {
    return key == "uid";
}

void UserDefaults::followHome() {
    if (homeGeneration_ != AppFolders::generation()) reload();
}

void UserDefaults::removeStaleTemporaryFiles() {
    // Writes run to their end on the main thread, as this does, so none is under way here.
    removeStaleTemporaries(mainFilePath());
    removeStaleTemporaries(secretFilePath());
}

void UserDefaults::reload() {
    flush();  // the old home's changes go to the old home's files
    homeGeneration_ = AppFolders::generation();
    mainFile_ = mainFilePath();
    secretFile_ = secretFilePath();
    mainPending_ = secretPending_ = false;
    // What the files of the home left still waited to write went with it.
    awaitRoom(false);
    reloadedAt_ = ++changes_;
    changedAt_.clear();
    removeStaleTemporaryFiles();
    values_ = readObjectFile(mainFile_);
    secrets_ = readObjectFile(secretFile_);
    // A secret found in the main file (written by hand or by an older build) moves to its own file.
    bool moved = false;
    for (auto it = values_.begin(); it != values_.end();) {
        if (isSecretKey(it->first)) {
            secrets_.try_emplace(it->first, it->second);
            it = values_.erase(it);
            moved = true;
        } else {
            ++it;
        }
    }
    if (moved) {
        // The secret's own file first: the key is never only in memory.
        secretPending_ = mainPending_ = true;
        flush();
    }
}

std::optional<Json> UserDefaults::objectForKey(const std::string& key) const {
    if (const Json* v = lookup(values_, secrets_, key)) return *v;
    return std::nullopt;
}

bool UserDefaults::objectExists(const std::string& key) const {
    return lookup(values_, secrets_, key) != nullptr;
}

uint64_t UserDefaults::changeCount(const std::string& key) const {
    const auto changed = changedAt_.find(key);
    return changed == changedAt_.end() ? reloadedAt_ : std::max(changed->second, reloadedAt_);
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
    const Json* v = lookup(values_, secrets_, key);
    if (!v || !(v->is_string() || v->is_number() || v->is_boolean())) return std::nullopt;
    return describe(*v);
}

bool UserDefaults::boolForKey(const std::string& key) const {
    const Json* v = lookup(values_, secrets_, key);
    if (!v) return false;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number()) return v->get<double>() != 0;
    if (v->is_string()) return boolValue(v->get_ref<const std::string&>());
    return false;
}

int64_t UserDefaults::integerForKey(const std::string& key) const {
    const Json* v = lookup(values_, secrets_, key);
    if (!v) return 0;
    if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
    if (v->is_number_integer()) return v->get<int64_t>();
    if (v->is_number_float()) {
        double d = v->get<double>();
        return std::isfinite(d) && std::fabs(d) < 9.2e18 ? static_cast<int64_t>(d) : 0;
    }
    if (v->is_string()) return integerValue(v->get_ref<const std::string&>());
    return 0;
}

void UserDefaults::setObject_forKey(const std::optional<std::string>& value, const std::string& key) {
    store(key, value ? std::optional<Json>(Json(*value)) : std::nullopt);
}
void UserDefaults::setBool_forKey(bool value, const std::string& key) {
    store(key, Json(value));
}
void UserDefaults::setInteger_forKey(int64_t value, const std::string& key) {
    store(key, Json(value));
}
void UserDefaults::setJson_forKey(const Json& value, const std::string& key) {
    store(key, value.is_null() ? std::nullopt : std::optional<Json>(value));
}
void UserDefaults::removeObjectForKey(const std::string& key) {
    store(key, std::nullopt);
}

void UserDefaults::store(const std::string& key, std::optional<Json> value) {
    assertMainThread(__PRETTY_FUNCTION__);
    followHome();
    const bool secret = isSecretKey(key);
    auto& target = secret ? secrets_ : values_;
    if (value) {
        target[key] = std::move(*value);
    } else if (target.erase(key) == 0) {
        return;  // nothing changed
    }
    changedAt_[key] = ++changes_;
    (secret ? secretPending_ : mainPending_) = true;
    scheduleFlush();
}

void UserDefaults::scheduleFlush() {
    if (flushQueued_) return;
    flushQueued_ = true;
    // Runs at the start of the loop's next turn. A task dropped unrun (the loop reset) lets the next
    // change queue another; until then synchronize(), reload() and the end of the process write.
    struct Ticket {
        UserDefaults* defaults;
        bool ran = false;
        ~Ticket() {
            if (!ran) defaults->flushQueued_ = false;
        }
    };
    auto ticket = std::make_shared<Ticket>(Ticket{this});
    RunLoop::main().post([ticket] {
        ticket->ran = true;
        ticket->defaults->flushQueued_ = false;
        ticket->defaults->flush();  // a failed write stays pending for the next change or synchronize()
    });
}

bool UserDefaults::flush(bool atExit) {
    if (!secretPending_ && !mainPending_) {
        if (!atExit) awaitRoom(false);
        return true;
    }
    // Changes go to the home they were made in. The current one gets its folder back if it went;
    // the folder of a home left since (or at the end of the process) is not made again: a home that
    // is gone keeps nothing.
    if (!atExit && homeGeneration_ == AppFolders::generation()) {
        AppFolders::preferences();
    } else if (std::error_code ec; !std::filesystem::is_directory(mainFile_.parent_path(), ec)) {
        secretPending_ = mainPending_ = false;
        return true;
    }
    bool ok = true;
    // The secret's file first, so a key moved out of the main file is never lost in between.
    if (secretPending_) {
        secretPending_ = !write(true);
        ok = !secretPending_;
    }
    if (mainPending_) {
        mainPending_ = !write(false);
        ok = ok && !mainPending_;
    }
    unsynced_ = true;
    // A file the disk had no room for is written at the first chance with room, not only at the
    // next change.
    if (!atExit) awaitRoom(!ok);
    return ok;
}

void UserDefaults::awaitRoom(bool waits) {
    if (waits == WritesAwaitingRoom::shared().isWaiting(this)) return;
    if (waits)
        WritesAwaitingRoom::shared().wait(this, [this] { return flush(); });
    else
        WritesAwaitingRoom::shared().drop(this);
}

bool UserDefaults::write(bool secret) const {
    // With no secret left (a sign-out) the private file goes: a removal needs no room on the disk,
    // so a sign-out holds however full the disk is, where writing "{}" through a temporary copy
    // would fail and leave the key for the next launch.
    if (secret && secrets_.empty()) {
        std::error_code ec;
        std::filesystem::remove(secretFile_, ec);
        return !ec;
    }
    if (secret) return writeJsonFile(secretFile_, toObject(secrets_), 0600, /*durable=*/false);
    return writeJsonFile(mainFile_, toObject(values_), 0600, /*durable=*/false);
}

bool UserDefaults::synchronize() {
    assertMainThread(__PRETTY_FUNCTION__);
    followHome();
    // A file whose content is already written is not written again (several settings saved one
    // after the other at launch cost one write each of what changed); one that went is.
    std::error_code ec;
    if (!secrets_.empty() && !std::filesystem::exists(secretFile_, ec)) secretPending_ = true;
    if (!std::filesystem::exists(mainFile_, ec)) mainPending_ = true;
    const bool ok = flush();
    if (!unsynced_) return ok;
    unsynced_ = false;
    // Durable off the main thread: the files and the folder's entries reach the disk.
    dispatchGlobal([files = std::vector<std::filesystem::path>{secretFile_, mainFile_}] {
        for (const auto& file : files) syncToDisk(file);
        syncToDisk(files.front().parent_path());
    });
    return ok;
}

}  // namespace platform
