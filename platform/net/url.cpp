/*
 * Scans URL text by hand and builds new strings from it; no state is kept between calls. The
 * escape helpers at the top serve decodeComponent and escapeUnsafe. The functions that look for a
 * parameter by name compare it through decodeComponent, so an escaped spelling counts as the same
 * name. parseHostPort does the splitting for origin and isWebAddress, and sameOrigin compares two
 * results of origin. An address with no usable host gives an empty optional or false.
 */
#include "platform/net/url.h"

#include <cctype>
#include <charconv>

#include "platform/foundation/text.h"

namespace platform::url {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Returns -1 for a character that is no hex digit, so callers can test for >= 0 before they use
// the value.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The byte must come in unsigned: a negative char shifted right would index before kHex. Byte 0xE5
// becomes "%E5".
void appendEscape(std::string& out, unsigned char c) {
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
}

bool startsEscape(std::string_view text, size_t i) {
    // The sum stands on the left so that a text shorter than three characters cannot make an
    // unsigned subtraction wrap. The caller has already seen the "%" at i.
    return i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0;
}

// Characters that never stand bare in a URL as sent on the wire.
bool mustEscapeInUrl(unsigned char c) {
    // Covers control bytes, the space, DEL and the bytes of non-ASCII UTF-8, so a three-byte
    // character becomes three escapes. "%" is left to escapeUnsafe, which has to look at what
    // follows it.
    if (c <= 0x20 || c >= 0x7F) return true;
    switch (c) {
        case '"':
        case '<':
        case '>':
        case '\\':
        case '^':
        case '`':
        case '{':
        case '|':
        case '}':
            return true;
        default:
            return false;
    }
}

}  // namespace

std::string encodeComponent(std::string_view text) {
    return percentEncode(text);
}

std::string decodeComponent(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A "%" without two hex digits falls through to the last branch and is copied alone, so
        // what follows is still decoded: "%%41" gives "%A".
        if (c == '%' && startsEscape(text, i)) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            // Skipping the two digits also means a decoded byte is not read again: "%2B" gives "+"
            // (2 * 16 + 11 = 43) even when plusIsSpace is set.
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

std::string encodeParameters(const Parameters& parameters) {
    return formEncode(parameters);
}

Parameters parseParameters(std::string_view text) {
    Parameters out;
    size_t start = 0;
    // The last pair sets start to size() + 1, which ends the loop. Empty text takes one pass with
    // an empty pair and yields no parameters.
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view pair = text.substr(start, end - start);
        if (!pair.empty()) {
            // Splits at the first "=", so "a=b=c" gives "a" and "b=c"; a pair without "=" gets an
            // empty value. Decoding comes after both splits, so "%26" and "%3D" stay part of the
            // text they were written in.
            size_t eq = pair.find('=');
            std::string_view name = eq == std::string_view::npos ? pair : pair.substr(0, eq);
            std::string_view value = eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1);
            out.emplace_back(decodeComponent(name, true), decodeComponent(value, true));
        }
        start = end + 1;
    }
    return out;
}

std::string appendQuery(const std::string& url, const Parameters& parameters) {
    if (parameters.empty()) return url;
    // The parameters have to go in before the fragment: "/p?x=1#top" with b=2 gives
    // "/p?x=1&b=2#top". A "?" inside the fragment does not count as a query, because the search
    // looks at the head alone.
    size_t fragment = url.find('#');
    std::string head = url.substr(0, fragment);
    std::string tail = fragment == std::string::npos ? std::string{} : url.substr(fragment);
    size_t question = head.find('?');
    if (question == std::string::npos)
        head += '?';
    else if (head.back() != '?' && head.back() != '&')
        head += '&';
    return head + encodeParameters(parameters) + tail;
}

std::string escapeUnsafe(std::string_view url) {
    std::string out;
    out.reserve(url.size());
    for (size_t i = 0; i < url.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        // "100%" becomes "100%25" while "%41" stays, so escaping a URL that has been escaped
        // already changes nothing.
        if (c == '%' && !startsEscape(url, i))
            appendEscape(out, c);
        else if (mustEscapeInUrl(c))
            appendEscape(out, c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

namespace {

// The length of the "scheme://" that starts `url` (a letter, then letters, digits, "+", "-" or "."),
// or 0 when the URL does not start with one. A "://" later in the path or the query is no scheme.
size_t schemePrefixLength(std::string_view url) {
    size_t i = 0;
    if (url.empty() || !std::isalpha(static_cast<unsigned char>(url[0]))) return 0;
    while (i < url.size()) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (!(std::isalnum(c) || c == '+' || c == '-' || c == '.')) break;
        ++i;
    }
    return url.substr(i, 3) == "://" ? i + 3 : 0;
}

// A query item without "=" is shown only when it is a plain word: anything else may carry a value.
bool isPlainWord(std::string_view item) {
    // The loop variable is unsigned because std::isalnum is undefined for negative values, which a
    // byte of non-ASCII text can be in a plain char.
    for (unsigned char c : item) {
        if (!(std::isalnum(c) || c == '_' || c == '-' || c == '.')) return false;
    }
    return true;
}

}  // namespace

std::string withoutParameter(std::string_view url, std::string_view name) {
    const size_t fragmentAt = url.find('#');
    // The search stops at the fragment, so a "?" after "#" starts no query. When there is no "#",
    // fragmentAt is npos and substr takes the whole URL.
    const size_t question = url.substr(0, fragmentAt).find('?');
    if (question == std::string_view::npos) return std::string(url);
    const std::string_view query =
        url.substr(question + 1,
                   fragmentAt == std::string_view::npos ? std::string_view::npos : fragmentAt - question - 1);
    std::string kept;
    size_t start = 0;
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string_view::npos) end = query.size();
        const std::string_view pair = query.substr(start, end - start);
        // Moved on before the two continues below; otherwise a skipped pair would be read again
        // without end.
        start = end + 1;
        if (pair.empty()) continue;
        // With no "=" in the pair, find gives npos and the whole pair is the name, so a bare "key"
        // is left out too. Repeated parameters of that name all go.
        const std::string pairName = decodeComponent(pair.substr(0, pair.find('=')), true);
        if (toLowerAscii(pairName) == toLowerAscii(name)) continue;
        kept += (kept.empty() ? "" : "&") + std::string(pair);
    }
    std::string out(url.substr(0, question));
    // The "?" goes when no parameter is left: "/p?key=1#a" without "key" is "/p#a".
    if (!kept.empty()) out += "?" + kept;
    if (fragmentAt != std::string_view::npos) out += url.substr(fragmentAt);
    return out;
}

std::string redactForLog(std::string_view url) {
    std::string_view rest = url;
    if (size_t scheme = schemePrefixLength(rest)) {
        rest.remove_prefix(scheme);
        size_t slash = rest.find_first_of("/?#");
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
    }
    size_t fragment = rest.find('#');
    if (fragment != std::string_view::npos) rest = rest.substr(0, fragment);
    size_t question = rest.find('?');
    std::string out(rest.substr(0, question));
    if (out.empty()) out = "/";
    if (question == std::string_view::npos) return out;
    std::string_view query = rest.substr(question + 1);
    out += '?';
    bool first = true;
    size_t start = 0;
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string_view::npos) end = query.size();
        std::string_view pair = query.substr(start, end - start);
        start = end + 1;
        if (pair.empty()) continue;
        size_t eq = pair.find('=');
        std::string_view name = pair.substr(0, eq);
        if (!first) out += '&';
        first = false;
        if (eq == std::string_view::npos) {
            out += isPlainWord(name) ? std::string(name) : std::string("*");
            continue;
        }
        out += name;
        out += '=';
        // The name is compared as decoded but was written out above as it came. The comparison is
        // case-sensitive, so the value of "Action" is starred.
        if (decodeComponent(name, true) == "action")
            out += pair.substr(eq + 1);
        else
            out += '*';
    }
    return out;
}

std::optional<HostPort> parseHostPort(std::string_view text, int defaultPort) {
    std::string_view rest = text;
    size_t scheme = rest.find("://");
    if (scheme != std::string_view::npos) {
        std::string_view name = rest.substr(0, scheme);
        if (name == "https" || name == "HTTPS") defaultPort = 443;
        rest.remove_prefix(scheme + 3);
    }
    // Cut before looking for "@" and ":", which may also occur in a path or a query and would be
    // taken for user info or a port.
    rest = rest.substr(0, rest.find_first_of("/?#"));
    // The last "@" ends the user info. This has to come before the colon search, or "u:p@h:81"
    // would give the host "u" instead of "h".
    size_t at = rest.rfind('@');
    if (at != std::string_view::npos) rest.remove_prefix(at + 1);

    HostPort out;
    std::string_view portText;
    // Brackets keep the colons of an IPv6 address apart from the port's: "[::1]:8080" gives host
    // "::1" and port 8080. After "]" there may be nothing or a ":"; other text is refused.
    if (!rest.empty() && rest.front() == '[') {
        size_t close = rest.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        out.host = std::string(rest.substr(1, close - 1));
        std::string_view after = rest.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return std::nullopt;
            portText = after.substr(1);
        }
    } else {
        size_t colon = rest.find(':');
        out.host = std::string(rest.substr(0, colon));
        if (colon != std::string_view::npos) portText = rest.substr(colon + 1);
    }
    if (out.host.empty()) return std::nullopt;
    out.port = defaultPort;
    // "host:" with nothing after the colon keeps the default port.
    if (!portText.empty()) {
        int port = 0;
        auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
        // from_chars stops at the first character that is no digit, so the end check refuses
        // "80x"; a number too large for int comes back as an error in ec.
        if (ec != std::errc{} || end != portText.data() + portText.size() || port <= 0 || port > 65535)
            return std::nullopt;
        out.port = port;
    }
    return out;
}

std::optional<std::string> origin(std::string_view address) {
    const size_t separator = address.find("://");
    if (separator == std::string_view::npos || separator == 0) return std::nullopt;
    const std::string scheme = toLowerAscii(address.substr(0, separator));
    auto hostPort = parseHostPort(scheme + std::string(address.substr(separator)));
    if (!hostPort) return std::nullopt;
    return scheme + "://" + toLowerAscii(hostPort->host) + ":" + std::to_string(hostPort->port);
}

bool sameOrigin(std::string_view a, std::string_view b) {
    const auto first = origin(a);
    const auto second = origin(b);
    // Both must hold a value before they are dereferenced; two addresses without an origin are
    // therefore not the same.
    return first && second && *first == *second;
}

bool isWebAddress(std::string_view link) {
    const std::string lower = toLowerAscii(link);
    if (!lower.starts_with("http://") && !lower.starts_with("https://")) return false;
    const auto hostPort = parseHostPort(link);
    // A backslash is refused because browsers commonly read it as "/" and would see another host
    // than the one found here.
    return hostPort && hostPort->host.find_first_of(" \t\r\n\\") == std::string::npos;
}

}  // namespace platform::url
