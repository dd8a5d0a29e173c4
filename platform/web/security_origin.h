#pragma once
// Where a frame's content comes from: scheme, host and port, read from the frame's address as a
// browser reads it. Pages are trusted or not by their origin, so the parse follows the URL rules a
// browser uses for the tricky cases: "user@" before the host is not the host, and for http and https
// a backslash ends the host like a slash does.
//
//   auto origin = SecurityOrigin::fromURL("https://Share.Example:8443/v1/user.html");
//   // {"https", "share.example", 8443}

#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct SecurityOrigin {
    std::string scheme;  // lower case ("http", "https", "about", …)
    std::string host;    // lower case; an IPv6 host without its brackets; "" for an opaque address
    int port = 0;        // the explicit port, else 80 for http, 443 for https, 0 for other schemes

    bool operator==(const SecurityOrigin&) const = default;

    // The origin of an address. An address without "scheme:" gives nullopt; one with a scheme but no
    // "//authority" (about:blank) gives the scheme with an empty host. A port that is not a number in
    // 0…65535 makes the address unusable (nullopt), as a browser refuses to load it.
    static std::optional<SecurityOrigin> fromURL(std::string_view url);
    // The port a scheme uses when the address names none (0 when it has no default).
    static int defaultPort(std::string_view scheme);

    // "scheme://host:port" (the port left out when it is the scheme's default).
    std::string toString() const;
};

}  // namespace platform
