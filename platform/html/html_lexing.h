#pragma once
// How the bounding (html_document.cpp) and the chunk reader (html_chunks.cpp) read tags out of HTML
// source: one reading for both, so that the chunks are cut where the bounded source has its tags.

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace platform::htmllex {

inline bool isAsciiAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool isTagSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
inline char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

inline bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Elements that never hold children.
inline bool isVoid(std::string_view name) {
    return isOneOf(name, {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "image",
                          "img", "input", "keygen", "link", "meta", "param", "source", "track", "wbr"});
}

// Elements whose text is not markup: everything up to their end tag is skipped as text.
inline bool isRawText(std::string_view name) {
    return isOneOf(
        name, {"script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes", "noscript"});
}

// Where the tag whose name starts at `from` ends: one past its '>', quotes respected.
inline size_t tagEnd(std::string_view s, size_t from) {
    char quote = 0;
    for (size_t i = from; i < s.size(); ++i) {
        const char c = s[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return s.size();
}

// Position of "</name" (any case) from `from`, or the end.
inline size_t findEndTag(std::string_view s, size_t from, std::string_view name) {
    for (size_t i = s.find("</", from); i != std::string_view::npos; i = s.find("</", i + 2)) {
        if (i + 2 + name.size() > s.size()) break;
        bool same = true;
        for (size_t k = 0; k < name.size() && same; ++k) same = lower(s[i + 2 + k]) == name[k];
        if (same) return i;
    }
    return s.size();
}

}  // namespace platform::htmllex
