#pragma once
// Whether an advertisement's link opens its page. A link comes from a server's record or from a cell's
// notification that carries it on, so it may hold any text; only a page address opens, and every
// advertisement opener of the app asks this one rule before it opens, logs its page as opened or
// offers it for sharing.

#include <cstddef>
#include <string_view>

namespace adlink {

// At least `shortestLength` characters (UTF-16 units), and an absolute http or https address with a
// host and no white space anywhere: "javascript:…", "file:…", an app's own scheme and a relative path
// never open.
bool opens(std::string_view link, size_t shortestLength);

}  // namespace adlink
