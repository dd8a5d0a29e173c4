#pragma once
// URL text helpers of the HTTP client: query and form encoding, making a hand-written URL safe to
// send, and a redacted form of a URL for diagnostic lines.

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/encoding.h"  // Parameters: ordered, as the wire order matters

namespace platform::url {

// Percent-encodes UTF-8 text as one query component: only RFC 3986 unreserved characters stay.
std::string encodeComponent(std::string_view text);
// Decodes %XX escapes (and "+" as a space when plusIsSpace); a malformed escape stays as it is.
std::string decodeComponent(std::string_view text, bool plusIsSpace);

// "a=1&b=2" with names and values encoded as query components.
std::string encodeParameters(const Parameters& parameters);
// Parses "a=1&b=2" (a form body or a query) in order, decoding "+" as a space.
Parameters parseParameters(std::string_view text);

// Appends encoded parameters after "?" or, when the URL has a query already, after "&".
std::string appendQuery(const std::string& url, const Parameters& parameters);

// Escapes what may not stand in a URL as written (spaces, control bytes, non-ASCII bytes, quotes,
// brackets, a "%" that starts no escape) and leaves everything else, existing escapes included.
std::string escapeUnsafe(std::string_view url);

// The URL with every query parameter named `name` left out (its name compared as decoded, any
// case), the rest as written: e.g. a login key ("key") taken out of an address before it is kept.
std::string withoutParameter(std::string_view url, std::string_view name);

// A URL for a diagnostic line: no scheme or host, and every query value except `action` replaced
// by "*" (so a login key or a phone number never reaches a log).
std::string redactForLog(std::string_view url);

struct HostPort {
    std::string host;
    int port = 0;
};
// Reads "host", "host:port", "[v6]:port" or a URL "scheme://host[:port]/…"; the port defaults to
// 443 for https and to `defaultPort` otherwise. Nothing usable gives nullopt.
std::optional<HostPort> parseHostPort(std::string_view text, int defaultPort = 80);

// The origin of an absolute address ("scheme://host[:port]/…") as "scheme://host:port", scheme and
// host in lower case and the scheme's default port when none is written; none without a scheme or
// a usable host.
std::optional<std::string> origin(std::string_view address);
// Whether two absolute addresses have the same origin (above). False when either has none.
bool sameOrigin(std::string_view a, std::string_view b);

// Whether `link` is an absolute http or https address (scheme in any letter case) with a host free of
// spaces and backslashes: what a server record's link must be before the app opens it.
bool isWebAddress(std::string_view link);

}  // namespace platform::url
