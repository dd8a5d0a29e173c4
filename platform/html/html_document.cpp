#include "platform/html/html_document.h"

#include <gumbo.h>

#include <algorithm>
#include <array>
#include <vector>

namespace platform {
namespace {

bool isAsciiAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isTagSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Elements that never hold children.
bool isVoid(std::string_view name) {
    return isOneOf(name, {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "image",
                          "img", "input", "keygen", "link", "meta", "param", "source", "track", "wbr"});
}

// Elements whose text is not markup: everything up to their end tag is skipped as text.
bool isRawText(std::string_view name) {
    return isOneOf(
        name, {"script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes", "noscript"});
}

// Elements that a second one of the same name closes, when it is the innermost open one.
bool closesItsTwin(std::string_view name) {
    return isOneOf(name, {"p", "li", "dd", "dt", "option", "tr", "td", "th", "rb", "rp", "rt"});
}

// Where the tag that starts at `lt` (its '<') ends: one past its '>', quotes respected.
size_t tagEnd(std::string_view s, size_t from) {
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
size_t findEndTag(std::string_view s, size_t from, std::string_view name) {
    for (size_t i = s.find("</", from); i != std::string_view::npos; i = s.find("</", i + 2)) {
        if (i + 2 + name.size() > s.size()) break;
        bool same = true;
        for (size_t k = 0; k < name.size() && same; ++k) same = lower(s[i + 2 + k]) == name[k];
        if (same) return i;
    }
    return s.size();
}

// The input cut at `max` bytes, back to the start of a UTF-8 character.
std::string_view cutAt(std::string_view s, size_t max) {
    if (s.size() <= max) return s;
    size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return s.substr(0, n);
}

}  // namespace

std::string boundHtmlInput(std::string_view html, const HtmlLimits& limits, bool* cut, bool* deep) {
    const std::string_view in = cutAt(html, limits.maxInputBytes);
    if (cut) *cut = in.size() < html.size();
    if (deep) *deep = false;

    // A stand-in for the parser's stack of open elements. It pops only on the end tag of the
    // innermost element, so it never holds fewer elements than the parser's own stack would
    // (which closes more, implicitly) for every element it lets through.
    std::vector<std::string> open;
    std::string out;
    out.reserve(in.size());
    size_t i = 0;
    while (i < in.size()) {
        const size_t lt = in.find('<', i);
        if (lt == std::string_view::npos) {
            out.append(in.substr(i));
            break;
        }
        out.append(in.substr(i, lt - i));
        i = lt;
        if (in.substr(lt, 4) == "<!--") {
            const size_t close = in.find("-->", lt + 4);
            const size_t end = close == std::string_view::npos ? in.size() : close + 3;
            out.append(in.substr(lt, end - lt));
            i = end;
            continue;
        }
        const bool endTag = lt + 1 < in.size() && in[lt + 1] == '/';
        const size_t nameStart = lt + (endTag ? 2 : 1);
        if (nameStart >= in.size() ||
            (!isAsciiAlpha(in[nameStart]) && in[nameStart] != '!' && in[nameStart] != '?')) {
            out += '<';  // a lone '<' is text
            i = lt + 1;
            continue;
        }
        const size_t end = tagEnd(in, nameStart);
        std::string name;
        for (size_t k = nameStart; k < end && !isTagSpace(in[k]) && in[k] != '/' && in[k] != '>'; ++k)
            name += lower(in[k]);
        const std::string_view tag = in.substr(lt, end - lt);
        i = end;

        if (endTag) {
            if (!open.empty() && open.back() == name) open.pop_back();
            out.append(tag);
            continue;
        }
        if (!isAsciiAlpha(in[nameStart])) {  // <!doctype …>, <? …>
            out.append(tag);
            continue;
        }
        if (isRawText(name)) {
            const size_t close = findEndTag(in, end, name);
            out.append(in.substr(lt, close - lt));
            i = close;
            continue;
        }
        // "<div/>" still opens a div in HTML; only void elements stand alone.
        if (isVoid(name)) {
            out.append(tag);
            continue;
        }
        if (!open.empty() && open.back() == name && closesItsTwin(name)) {
            out.append(tag);
            continue;
        }
        if (open.size() >= limits.maxDepth) {
            if (deep) *deep = true;
            continue;  // left out; its text stays
        }
        open.push_back(name);
        out.append(tag);
    }
    return out;
}

HtmlDocument::HtmlDocument(std::string_view html, const HtmlLimits& limits)
    : source_(boundHtmlInput(html, limits, &truncated_, &tooDeep_)) {
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = limits.maxErrors;
    output_ = gumbo_parse_with_options(&options, source_.data(), source_.size());
}

HtmlDocument::~HtmlDocument() {
    if (output_) gumbo_destroy_output(&kGumboDefaultOptions, output_);
}

const GumboInternalNode* HtmlDocument::root() const {
    return output_->document;
}

}  // namespace platform
