#include "platform/foundation/regex.h"

#include <optional>
#include <regex>

namespace platform {

namespace {

std::optional<std::regex> compile(std::string_view pattern, RegexOptions options) {
    auto flags = std::regex::ECMAScript;
    if (options.caseInsensitive) flags |= std::regex::icase;
    try {
        return std::regex(pattern.begin(), pattern.end(), flags);
    } catch (const std::regex_error&) {
        return std::nullopt;
    }
}

}  // namespace

bool regexMatchesWhole(std::string_view text, std::string_view pattern, RegexOptions options) {
    auto re = compile(pattern, options);
    if (!re) return false;
    try {
        return std::regex_match(text.begin(), text.end(), *re);
    } catch (const std::regex_error&) {  // e.g. the matcher's complexity limit
        return false;
    }
}

bool regexMatchesAnywhere(std::string_view text, std::string_view pattern, RegexOptions options) {
    auto re = compile(pattern, options);
    if (!re) return false;
    try {
        return std::regex_search(text.begin(), text.end(), *re);
    } catch (const std::regex_error&) {
        return false;
    }
}

std::vector<RegexMatch> regexFindAll(std::string_view text, std::string_view pattern, RegexOptions options) {
    std::vector<RegexMatch> out;
    auto re = compile(pattern, options);
    if (!re) return out;
    try {
        using It = std::regex_iterator<std::string_view::const_iterator>;
        for (It it(text.begin(), text.end(), *re), end; it != end; ++it) {
            const auto& m = *it;
            out.push_back({static_cast<size_t>(m.position(0)), static_cast<size_t>(m.length(0)), m.str(0)});
        }
    } catch (const std::regex_error&) {
        out.clear();
    }
    return out;
}

}  // namespace platform
