/*
 * Looks up settings by name, as text: a value set by the program wins, then an environment
 * variable, then settings.json in the app's home folder, then a built-in default. explicitValue()
 * covers the first three and value() adds the defaults, on which the getters for single settings
 * are built. The mutex guards the overrides and the cached file, and value() works out defaults
 * without holding it.
 */
#include "platform/foundation/settings.h"

#include <cstdlib>

#include "platform/foundation/app_folders.h"
#include "platform/foundation/files.h"
#include "platform/foundation/json.h"

namespace platform {

namespace {

constexpr const char* kDefaultApiBase = "http://127.0.0.1:8080";
constexpr const char* kDefaultWechatAppId = "wx0000000000000000";
constexpr const char* kDefaultReachabilityHost = "127.0.0.1";

// Removes every trailing slash, so that a caller can add exactly one: "host//" becomes "host", and
// "/" becomes empty.
std::string withoutFinalSlashes(std::string s) {
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

}  // namespace

Settings& Settings::shared() {
    static Settings settings;
    return settings;
}

std::filesystem::path Settings::filePath() {
    return AppFolders::home() / "settings.json";
}

std::string Settings::environmentVariable(const std::string& name) {
    static const std::map<std::string, std::string> vars = {
        {kApiBaseAddress, "YZT_API_BASE"},
        {kStaticResourceAddress, "YZT_STATIC_BASE"},
        {kSharePageHost, "YZT_SHARE_HOST"},
        {kWechatAppId, "YZT_WECHAT_APP_ID"},
        {kReachabilityHost, "YZT_REACHABILITY_HOST"},
        {kMaxConnectionsPerHost, "YZT_MAX_CONNECTIONS_PER_HOST"},
    };
    auto it = vars.find(name);
    // An empty result tells explicitValue() to skip the environment for this name.
    return it == vars.end() ? std::string() : it->second;
}

void Settings::loadIfHomeChanged() const {
    // Called with mutex_ held.
    const uint64_t generation = AppFolders::generation();
    if (generation == homeGeneration_) return;
    // Recorded before reading, so a missing or malformed file is not tried again on each lookup,
    // only after a new generation or reload().
    homeGeneration_ = generation;
    // Values from the previous home must not survive, even when the new one has no file.
    file_.clear();
    auto bytes = readFile(filePath());
    if (!bytes) return;
    auto parsed = parseJson(*bytes);
    if (!parsed || !parsed->is_object()) return;  // an unreadable file leaves the defaults in force
    for (auto it = parsed->begin(); it != parsed->end(); ++it) {
        // Null, arrays and nested objects are left out, so those names fall through to their
        // defaults.
        if (it->is_string() || it->is_number() || it->is_boolean()) file_[it.key()] = describe(*it);
    }
}

void Settings::reload() {
    std::lock_guard lock(mutex_);
    // Forces a mismatch and so a fresh read; this relies on AppFolders::generation() not returning
    // 0.
    homeGeneration_ = 0;
    loadIfHomeChanged();
}

std::optional<std::string> Settings::explicitValue(const std::string& name) const {
    std::lock_guard lock(mutex_);
    // An override wins even when it is empty, whereas an empty environment variable below counts
    // as not set.
    if (auto it = overrides_.find(name); it != overrides_.end()) return it->second;
    if (std::string var = environmentVariable(name); !var.empty()) {
        if (const char* env = std::getenv(var.c_str()); env && *env) return std::string(env);
    }
    loadIfHomeChanged();
    if (auto it = file_.find(name); it != file_.end()) return it->second;
    return std::nullopt;
}

bool Settings::isSet(const std::string& name) const {
    return explicitValue(name).has_value();
}

std::optional<std::string> Settings::value(const std::string& name) const {
    if (auto v = explicitValue(name)) return v;
    if (name == kApiBaseAddress) return std::string(kDefaultApiBase);
    // This default and the share host's follow the API base, so changing that one setting moves
    // all three unless they are set themselves. The names handled here always yield a value, which
    // is why the getters below dereference without a check.
    if (name == kStaticResourceAddress) return apiBaseAddressWithSlash();
    if (name == kSharePageHost) return apiBaseAddress();
    if (name == kWechatAppId) return std::string(kDefaultWechatAppId);
    if (name == kReachabilityHost) return std::string(kDefaultReachabilityHost);
    if (name == kMaxConnectionsPerHost) return std::to_string(kDefaultMaxConnectionsPerHost);
    return std::nullopt;
}

std::string Settings::apiBaseAddress() const {
    return withoutFinalSlashes(*value(kApiBaseAddress));
}
std::string Settings::apiBaseAddressWithSlash() const {
    return apiBaseAddress() + "/";
}

std::string Settings::staticResourceAddress() const {
    std::string s = *value(kStaticResourceAddress);
    // Only a missing slash is added; an empty setting becomes "/".
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

std::string Settings::sharePageHost() const {
    return withoutFinalSlashes(*value(kSharePageHost));
}
std::string Settings::wechatAppId() const {
    return *value(kWechatAppId);
}
std::string Settings::reachabilityHost() const {
    return *value(kReachabilityHost);
}
int Settings::maxConnectionsPerHost() const {
    const std::string text = *value(kMaxConnectionsPerHost);
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // The whole text must be a number from 1 to 1048576: "8" gives 8, while "8x", "0" and an empty
    // text give the default. A number too big for long comes back from strtol as its maximum or
    // minimum and fails the range test.
    if (text.empty() || !end || *end != 0 || parsed < 1 || parsed > 1 << 20)
        return kDefaultMaxConnectionsPerHost;
    return static_cast<int>(parsed);
}

void Settings::set(const std::string& name, const std::string& value) {
    std::lock_guard lock(mutex_);
    overrides_[name] = value;
}

void Settings::unset(const std::string& name) {
    std::lock_guard lock(mutex_);
    // The environment, the file or the default applies again from the next lookup.
    overrides_.erase(name);
}

void Settings::clearOverrides() {
    std::lock_guard lock(mutex_);
    overrides_.clear();
}

}  // namespace platform
