/*
 * Builds page addresses in one pass over a pattern, copying the literal text between placeholders
 * and reading the host from the settings at each call.
 */
#include "crops/share_page_address.h"

#include <string_view>

#include "platform/foundation/settings.h"
#include "platform/net/url.h"

std::string sharePageBaseAddress() {
    return platform::Settings::shared().sharePageHost() + "/v1";
}

std::string sharePageAddress(const char* format, std::initializer_list<std::string> values) {
    const std::string_view pattern(format);
    std::string out;
    auto next = values.begin();
    bool first = true;
    size_t from = 0;
    for (size_t at = pattern.find("%@"); at != std::string_view::npos; at = pattern.find("%@", from)) {
        out.append(pattern.substr(from, at - from));
        if (first) {
            out += sharePageBaseAddress();
            first = false;
        } else if (next != values.end()) {
            out += platform::url::encodeComponent(*next++);
        }
        // Steps past the placeholder even when the values have run out, so it leaves nothing in
        // the address; surplus values are ignored.
        from = at + 2;
    }
    out.append(pattern.substr(from));
    return out;
}
