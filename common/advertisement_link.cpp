/*
 * Decides whether a link may open by three tests, its length counted in UTF-16 units rather than
 * bytes.
 */
#include "common/advertisement_link.h"

#include "platform/foundation/text.h"
#include "platform/net/url.h"

namespace adlink {

bool opens(std::string_view link, size_t shortestLength) {
    return platform::utf16Length(link) >= shortestLength && platform::url::isWebAddress(link) &&
           link.find_first_of(" \t\r\n\f\v") == std::string_view::npos;
}

}  // namespace adlink
