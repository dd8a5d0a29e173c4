#pragma once
// The app's settings: server addresses and ids that differ between deployments. A value comes from,
// in this order: set() in code, an environment variable, settings.json in the app home, the default.
// The defaults point at the bundled sample server on 127.0.0.1. Safe to read from any thread.

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

class Settings {
  public:
    // Setting names (the keys of settings.json).
    static constexpr const char* kApiBaseAddress = "apiBaseAddress";
    static constexpr const char* kStaticResourceAddress = "staticResourceAddress";
    static constexpr const char* kSharePageHost = "sharePageHost";
    static constexpr const char* kWechatAppId = "wechatAppId";
    static constexpr const char* kReachabilityHost = "reachabilityHost";
    static constexpr const char* kMaxConnectionsPerHost = "maxConnectionsPerHost";
    // The most connections the app keeps open to one server (scheme, host and port) at once, as a
    // phone's URL session does; requests beyond wait their turn in the order they were made.
    static constexpr int kDefaultMaxConnectionsPerHost = 6;

    static Settings& shared();

    // Root of the API server, e.g. "http://127.0.0.1:8080", without a final "/".
    std::string apiBaseAddress() const;
    // The same with exactly one final "/", for handler paths such as "ashx/bbs_Card.ashx".
    std::string apiBaseAddressWithSlash() const;
    // Prefix of every picture path the server returns; always ends with "/". Defaults to the API
    // base with a final "/".
    std::string staticResourceAddress() const;
    // Host of the share pages, without a final "/". Defaults to the API base.
    std::string sharePageHost() const;
    std::string wechatAppId() const;
    std::string reachabilityHost() const;
    // maxConnectionsPerHost: a whole number from 1 up; anything else gives the default.
    int maxConnectionsPerHost() const;

    // Any setting by name, with the same precedence; nullopt when nothing gives it a value.
    std::optional<std::string> value(const std::string& name) const;
    // Whether the setting comes from code, the environment or the file (not from a default).
    bool isSet(const std::string& name) const;
    // The environment variable that overrides `name` ("" when none does).
    static std::string environmentVariable(const std::string& name);

    // Code overrides (tests, the runner); not written to the file.
    void set(const std::string& name, const std::string& value);
    void unset(const std::string& name);
    void clearOverrides();

    // Reads settings.json again (also done by itself when the app home changes).
    void reload();
    static std::filesystem::path filePath();

  private:
    Settings() = default;
    std::optional<std::string> explicitValue(const std::string& name) const;
    void loadIfHomeChanged() const;

    mutable std::mutex mutex_;
    mutable uint64_t homeGeneration_ = 0;
    mutable std::map<std::string, std::string> file_;
    std::map<std::string, std::string> overrides_;
};

}  // namespace platform
