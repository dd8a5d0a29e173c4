/*
 * Reduces a URL to scheme, host and port and writes that back as text. fromURL cuts the string
 * from left to right: scheme, then authority, then host and port, with the path, query and
 * fragment ignored. Scheme and host are lowercased and a missing port is filled in from
 * defaultPort, which toString uses again to leave default ports out.
 */
#include "platform/web/security_origin.h"

#include <cctype>

#include "platform/foundation/text.h"

namespace platform {
namespace {

bool isSchemeChar(char c, bool first) {
    if (std::isalpha(static_cast<unsigned char>(c))) return true;
    return !first && (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.');
}

}  // namespace

int SecurityOrigin::defaultPort(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") return 80;
    if (scheme == "https" || scheme == "wss") return 443;
    // Zero stands for a scheme without a default here.
    return 0;
}

std::optional<SecurityOrigin> SecurityOrigin::fromURL(std::string_view url) {
    // Browsers drop leading and trailing control characters and spaces before parsing.
    while (!url.empty() && static_cast<unsigned char>(url.front()) <= 0x20) url.remove_prefix(1);
    while (!url.empty() && static_cast<unsigned char>(url.back()) <= 0x20) url.remove_suffix(1);

    size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    // The first character must be a letter, so "1a:b" is refused, as is a relative path like
    // "a/b:c" because of its slash.
    for (size_t i = 0; i < colon; ++i)
        if (!isSchemeChar(url[i], i == 0)) return std::nullopt;

    SecurityOrigin origin;
    origin.scheme = toLowerAscii(url.substr(0, colon));
    const bool special = origin.scheme == "http" || origin.scheme == "https" || origin.scheme == "ws" ||
                         origin.scheme == "wss" || origin.scheme == "ftp";
    std::string_view rest = url.substr(colon + 1);

    // For the special schemes a backslash counts as a slash, as in browsers, so it also ends the
    // host.
    auto isSlash = [&](char c) { return c == '/' || (special && c == '\\'); };
    if (rest.size() < 2 || !isSlash(rest[0]) || !isSlash(rest[1])) {
        if (special) return std::nullopt;  // "http:foo" names no host
        return origin;                     // about:blank, data:…, mailto:…
    }
    rest.remove_prefix(2);

    size_t end = 0;
    while (end < rest.size() && !isSlash(rest[end]) && rest[end] != '?' && rest[end] != '#') ++end;
    std::string_view authority = rest.substr(0, end);
    // Drops user information up to the last @, so "user:pw@host:81" leaves "host:81" and the colon
    // in the password is not taken for a port.
    if (size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);

    std::string_view host = authority;
    std::string_view port;
    // A bracketed IPv6 host has colons of its own: "[::1]:8080" gives host "::1" and port "8080".
    // Only a port may follow the bracket.
    if (!authority.empty() && authority.front() == '[') {
        size_t close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        host = authority.substr(1, close - 1);
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return std::nullopt;
            port = after.substr(1);
        }
    } else if (size_t c = authority.rfind(':'); c != std::string_view::npos) {
        host = authority.substr(0, c);
        port = authority.substr(c + 1);
    }
    if (special && host.empty()) return std::nullopt;
    origin.host = toLowerAscii(host);

    origin.port = defaultPort(origin.scheme);
    if (!port.empty()) {
        long value = 0;
        for (char c : port) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
            value = value * 10 + (c - '0');
            // Checked after each digit, so a long run of digits cannot overflow the value.
            if (value > 65535) return std::nullopt;
        }
        origin.port = static_cast<int>(value);
    }
    return origin;
}

std::string SecurityOrigin::toString() const {
    if (host.empty()) return scheme + ":";
    std::string text = scheme + "://";
    // The brackets were stripped when parsing; a host with a colon needs them back, or its end
    // would run into the port.
    text += host.find(':') != std::string::npos ? "[" + host + "]" : host;
    if (port != defaultPort(scheme)) text += ":" + std::to_string(port);
    return text;
}

}  // namespace platform
