#include "platform/html/html_document.h"

#include <gumbo.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/html/html_lexing.h"

namespace platform {
namespace {

using namespace htmllex;

// Elements that a second one of the same name closes, when it is the innermost open one.
bool closesItsTwin(std::string_view name) {
    return isOneOf(name, {"p", "li", "dd", "dt", "option", "tr", "td", "th", "rb", "rp", "rt"});
}

// Formatting elements: the parser keeps each in its list of active formatting elements until its
// end tag, and clones again, at the next text or start tag, every one of them that an element closing
// around it has closed.
bool isFormatting(std::string_view name) {
    return isOneOf(name, {"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small", "strike",
                          "strong", "tt", "u"});
}

// Start tags after which the parser has surely closed no element: it reopens formatting elements and
// inserts the element, nothing else. After any other tag an element may have been closed around
// formatting elements, which the next text or start tag then clones.
bool closesNothing(std::string_view name) {
    return name != "a" && name != "nobr" &&
           (isFormatting(name) || isOneOf(name, {"span", "br", "img", "wbr", "sub", "sup", "abbr", "cite",
                                                 "q", "var", "kbd", "samp", "mark", "bdi", "bdo", "label"}));
}

// Elements the parser may create besides the element of a start tag: a table part's missing parents
// (tbody and tr), and the form that an <isindex> stands for.
size_t impliedElements(std::string_view name) {
    if (isOneOf(name, {"caption", "colgroup", "col", "tbody", "thead", "tfoot", "tr", "td", "th"})) return 2;
    return name == "isindex" ? 6 : 0;
}

// Elements the parser may create for a formatting end tag that does not close the innermost open
// element: it clones up to three elements between, and the formatting element, in each of its eight
// rounds.
constexpr size_t kMisnestedEndTagElements = 8 * 4;

// The input cut at `max` bytes, back to the start of a UTF-8 character.
std::string_view cutAt(std::string_view s, size_t max) {
    if (s.size() <= max) return s;
    size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return s.substr(0, n);
}

// The tag (from its '<' to one past its '>') with at most `max` attributes: the attributes past
// them are left out and the tag is closed after the last one kept. Attributes are read as the
// parser's tokenizer reads them: a name runs to white space, '/', '>' or '=' (a first '=' belongs
// to it); a value follows an '=', in quotes or up to white space or '>'.
std::string_view keepAttributes(std::string_view tag, size_t max, bool* cut) {
    size_t i = 1;
    if (i < tag.size() && tag[i] == '/') ++i;
    while (i < tag.size() && !isTagSpace(tag[i]) && tag[i] != '/' && tag[i] != '>') ++i;  // the name
    size_t count = 0;
    while (i < tag.size()) {
        while (i < tag.size() && (isTagSpace(tag[i]) || tag[i] == '/')) ++i;
        if (i >= tag.size() || tag[i] == '>') break;
        if (++count > max) {
            *cut = true;
            return tag.substr(0, i);
        }
        size_t k = i + 1;  // a first '=' is part of the name
        while (k < tag.size() && !isTagSpace(tag[k]) && tag[k] != '/' && tag[k] != '>' && tag[k] != '=') ++k;
        while (k < tag.size() && isTagSpace(tag[k])) ++k;
        if (k < tag.size() && tag[k] == '=') {
            ++k;
            while (k < tag.size() && isTagSpace(tag[k])) ++k;
            if (k < tag.size() && (tag[k] == '"' || tag[k] == '\'')) {
                const size_t close = tag.find(tag[k], k + 1);
                k = close == std::string_view::npos ? tag.size() : close + 1;
            } else {
                while (k < tag.size() && !isTagSpace(tag[k]) && tag[k] != '>') ++k;
            }
        }
        i = k;
    }
    return tag;
}

}  // namespace

std::string boundHtmlInput(std::string_view html, const HtmlLimits& limits, HtmlBounding* report) {
    HtmlBounding done;
    const std::string_view in = cutAt(html, limits.maxInputBytes);
    done.cut = in.size() < html.size();

    // A stand-in for the parser's stack of open elements. It pops only on the end tag of the
    // innermost element, so it never holds fewer elements than the parser's own stack would
    // (which closes more, implicitly) for every element it lets through; nor fewer formatting
    // elements than the parser's list of active ones holds.
    std::vector<std::string> open;
    size_t formattingOpen = 0;
    // Elements the parser may have created so far, counted from above: the document's html, head
    // and body, then one for each start tag and comment, its implied parents, and for each point
    // where the parser reopens formatting elements after something may have closed some, all the
    // formatting elements open (the most it can clone there).
    size_t elements = 3;
    bool mayHaveClosed = false;
    auto reopen = [&] {
        if (!mayHaveClosed) return;
        elements += formattingOpen;
        mayHaveClosed = false;
    };
    auto popInnermost = [&] {
        if (isFormatting(open.back())) --formattingOpen;
        open.pop_back();
    };

    std::string out;
    out.reserve(in.size());
    // A tag with its attributes bounded; one cut short is closed where the cut is.
    auto appendTag = [&](std::string_view tag) {
        bool cut = false;
        const std::string_view kept = keepAttributes(tag, limits.maxAttributes, &cut);
        out.append(kept);
        if (!cut) return;
        done.attributes = true;
        out.push_back('>');
    };
    size_t i = 0;
    auto appendText = [&](std::string_view text) {
        if (text.empty()) return;
        reopen();  // white space too
        out.append(text);
    };
    while (i < in.size()) {
        const size_t lt = in.find('<', i);
        if (lt == std::string_view::npos) {
            appendText(in.substr(i));
            break;
        }
        appendText(in.substr(i, lt - i));
        i = lt;
        // Past the element count only text follows: tags and comments are left out, and so is
        // what a script or style element holds.
        const bool overBudget = elements > limits.maxElements;
        if (in.substr(lt, 4) == "<!--") {
            const size_t close = in.find("-->", lt + 4);
            const size_t end = close == std::string_view::npos ? in.size() : close + 3;
            if (overBudget) {
                done.elements = true;
            } else {
                out.append(in.substr(lt, end - lt));
                ++elements;
            }
            i = end;
            continue;
        }
        const bool endTag = lt + 1 < in.size() && in[lt + 1] == '/';
        const size_t nameStart = lt + (endTag ? 2 : 1);
        if (nameStart >= in.size() ||
            (!isAsciiAlpha(in[nameStart]) && in[nameStart] != '!' && in[nameStart] != '?')) {
            appendText("<");  // a lone '<' is text
            i = lt + 1;
            continue;
        }
        const size_t end = tagEnd(in, nameStart);
        std::string name;
        for (size_t k = nameStart; k < end && !isTagSpace(in[k]) && in[k] != '/' && in[k] != '>'; ++k)
            name += lower(in[k]);
        const std::string_view tag = in.substr(lt, end - lt);
        i = end;
        if (overBudget) {
            done.elements = true;
            if (!endTag && isRawText(name)) i = findEndTag(in, end, name);
            continue;
        }

        if (endTag) {
            if (!open.empty() && open.back() == name) {
                popInnermost();
            } else if (isFormatting(name)) {
                elements += kMisnestedEndTagElements;
            }
            mayHaveClosed = true;
            appendTag(tag);
            continue;
        }
        if (!isAsciiAlpha(in[nameStart])) {  // <!doctype …>, <? …>
            out.append(tag);
            continue;
        }
        if (!closesNothing(name)) mayHaveClosed = true;
        if (isRawText(name)) {
            reopen();
            ++elements;
            const size_t close = findEndTag(in, end, name);
            appendTag(tag);
            out.append(in.substr(end, close - end));
            i = close;
            continue;
        }
        // "<div/>" still opens a div in HTML; only void elements stand alone.
        const bool twin = !open.empty() && open.back() == name && closesItsTwin(name);
        if (!isVoid(name) && !twin) {
            if (open.size() >= limits.maxDepth) {
                done.deep = true;
                continue;  // left out; its text stays
            }
            if (isFormatting(name) && formattingOpen >= limits.maxFormatting) {
                done.formatting = true;
                continue;  // left out; its text stays
            }
        }
        reopen();
        elements += 1 + impliedElements(name);
        // An <a> or <nobr> inside one of its kind first closes that one the way a misnested end tag does.
        if ((name == "a" || name == "nobr") && std::find(open.begin(), open.end(), name) != open.end())
            elements += kMisnestedEndTagElements;
        appendTag(tag);
        if (isVoid(name) || twin) continue;
        open.push_back(name);
        if (isFormatting(name)) ++formattingOpen;
    }
    if (report) *report = done;
    return out;
}

HtmlDocument::HtmlDocument(std::string_view html, const HtmlLimits& limits)
    : source_(boundHtmlInput(html, limits, &bounding_)) {
    parse(limits);
}

HtmlDocument::HtmlDocument(Bounded, std::string source, const HtmlBounding& bounding,
                           const HtmlLimits& limits)
    : bounding_(bounding), source_(std::move(source)) {
    parse(limits);
}

std::unique_ptr<HtmlDocument> HtmlDocument::ofBoundedSource(std::string source, const HtmlBounding& bounding,
                                                            const HtmlLimits& limits) {
    return std::unique_ptr<HtmlDocument>(new HtmlDocument(Bounded{}, std::move(source), bounding, limits));
}

void HtmlDocument::parse(const HtmlLimits& limits) {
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
