#pragma once
// Regular expressions over UTF-8 text, on RE2: time linear in the text, no recursion per character,
// so a long or hostile text is safe. The syntax is the common Perl/ECMAScript core (classes,
// groups, alternation, counted repeats, anchors, non-greedy repeats); back references and
// look-arounds are not supported, and such a pattern is invalid. "." matches one whole character;
// \w, \d and \s are ASCII. An invalid pattern matches nothing.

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
