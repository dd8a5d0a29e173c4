#pragma once
// Text encodings for requests: percent-encoding of query components and form bodies, Base64.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Percent-encodes every byte outside the RFC 3986 unreserved set (A-Z a-z 0-9 - . _ ~), so the
// result is safe as a query key or value. UTF-8 text is encoded byte by byte.
std::string percentEncode(std::string_view s);
// Decodes %XX escapes; nullopt for a malformed escape or a result that is not valid UTF-8.
// `plusIsSpace` reads "+" as a space (form bodies).
std::optional<std::string> percentDecode(std::string_view s, bool plusIsSpace = false);

using Parameters = std::vector<std::pair<std::string, std::string>>;
// "k1=v1&k2=v2" with keys and values percent-encoded, in the given order. Serves as a query string
// and as an application/x-www-form-urlencoded body.
std::string formEncode(const Parameters& parameters);
// The reverse; a malformed pair is skipped.
Parameters formDecode(std::string_view body);

std::string base64Encode(std::string_view bytes);
// Standard alphabet with padding; line ends are ignored; nullopt for anything else.
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace platform
