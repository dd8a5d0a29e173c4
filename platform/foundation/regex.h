#pragma once
// Regular expressions (ECMAScript syntax) over UTF-8 bytes. Classes such as \w and \d are ASCII;
// a non-ASCII character matches "." one byte at a time. An invalid pattern matches nothing.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct RegexOptions {
    bool caseInsensitive = false;
};

// True when the whole text matches (the phone's "SELF MATCHES %@").
bool regexMatchesWhole(std::string_view text, std::string_view pattern, RegexOptions options = {});
// True when some part of the text matches.
bool regexMatchesAnywhere(std::string_view text, std::string_view pattern, RegexOptions options = {});

struct RegexMatch {
    size_t offset;  // byte offset
    size_t length;  // byte length
    std::string text;
};
// Every non-overlapping match, left to right.
std::vector<RegexMatch> regexFindAll(std::string_view text, std::string_view pattern,
                                     RegexOptions options = {});

}  // namespace platform
