#include "platform/html/html_document.h"

#include <gumbo.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/html/html_lexing.h"

namespace platform {
namespace {

using namespace htmllex;

// Elements that a second one of the same name closes, when it is the innermost open one, in HTML
// content (in foreign content a <td> or an <option> holds the next; a <rt> closes one only in a ruby).
bool closesItsTwin(std::string_view name) {
    return isOneOf(name, {"p", "li", "dd", "dt", "option", "tr", "td", "th"});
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

// The text with each '<' written as the reference "&lt;" (and with `amp`, each '&' as "&amp;").
std::string escapedLessThan(std::string_view text, bool amp = false) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '&' && amp)
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

// Elements in whose presence the parser may read a raw text element's start tag without switching
// to raw text (foreign content, a select, a template's column group), or may read "<![CDATA[" as a
// section: the bounding cannot tell, so it writes what follows so that both readings agree.
bool leavesRawTextUndecided(std::string_view name) {
    return isOneOf(name, {"svg", "math", "select", "template"});
}

}  // namespace

std::string boundHtmlInput(std::string_view html, const HtmlLimits& limits, HtmlBounding* report) {
    HtmlBounding done;
    const std::string_view in = cutAt(html, limits.maxInputBytes);
    done.cut = in.size() < html.size();

    // A stand-in for the parser's stack of open elements. It pops only on the end tag of the
    // innermost element, so it never holds fewer elements than the parser's own stack would
    // (which closes more, implicitly) for every element it lets through; nor fewer formatting
    // elements than the parser's list of active ones holds; nor fewer svg, math, select or template
    // elements (the parser makes none of them on its own).
    std::vector<std::string> open;
    size_t formattingOpen = 0;
    size_t foreignOpen = 0;    // svg and math
    size_t undecidedOpen = 0;  // those and select, template
    // A frameset let through: the parser may be in a frameset from then on, where it reads a start
    // tag of raw text as nothing.
    bool frameset = false;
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
    auto push = [&](const std::string& name) {
        open.push_back(name);
        if (isFormatting(name)) ++formattingOpen;
        if (name == "svg" || name == "math") ++foreignOpen;
        if (leavesRawTextUndecided(name)) ++undecidedOpen;
    };
    auto popInnermost = [&] {
        const std::string& name = open.back();
        if (isFormatting(name)) --formattingOpen;
        if (name == "svg" || name == "math") --foreignOpen;
        if (leavesRawTextUndecided(name)) --undecidedOpen;
        open.pop_back();
    };

    std::string out;
    out.reserve(in.size());
    // Pieces are written whole, as read; only where a piece was left out can the text before it
    // end in a '<' that the next piece would make the start of markup: that '<' is written as the
    // reference the parser reads as '<'.
    auto append = [&](std::string_view piece) {
        if (!piece.empty() && !out.empty() && out.back() == '<' &&
            (isAsciiAlpha(piece[0]) || piece[0] == '!' || piece[0] == '/' || piece[0] == '?')) {
            out.back() = '&';
            out += "lt;";
        }
        out.append(piece);
    };
    // A tag with at most maxAttributes attributes: one cut short is closed where the cut is, the way
    // it was closed ("/>" or ">"), so that the parser reads it as closed or open as it was read here.
    auto appendTag = [&](const htmllex::Token& tag) {
        const std::string_view source = in.substr(tag.begin, tag.end - tag.begin);
        if (tag.attributes.size() <= limits.maxAttributes) return append(source);
        done.attributes = true;
        append(source.substr(0, tag.attributes[limits.maxAttributes] - tag.begin));
        out += tag.selfClosing ? "/>" : ">";
    };
    auto appendText = [&](std::string_view text) {
        if (text.empty()) return;
        reopen();  // white space too
        append(text);
    };

    htmllex::Tokenizer lexer(in);
    bool droppingRawText = false;
    // Raw text where the parser may read markup instead: its '<' are written as references, which
    // both readings take as text.
    bool escapingRawText = false;
    while (!lexer.atEnd()) {
        lexer.setForeign(foreignOpen > 0);
        const htmllex::Token token = lexer.next();
        const std::string_view source = in.substr(token.begin, token.end - token.begin);
        // Past the element count only text follows: tags and comments are left out, and so is
        // what a script or style element holds.
        const bool overBudget = elements > limits.maxElements;
        using Kind = htmllex::Token::Kind;
        switch (token.kind) {
            case Kind::Text:
                if (!token.raw) {
                    appendText(source);
                } else if (escapingRawText) {
                    reopen();
                    append(escapedLessThan(source));
                } else if (!droppingRawText) {
                    append(source);
                }
                continue;
            case Kind::CData: {
                // Read only where the parser may be in foreign content, where it is a text; written as
                // the text it holds, so that the parser reads text there whatever it decides.
                std::string_view text = source.substr(9);
                if (text.ends_with("]]>")) text.remove_suffix(3);
                appendText(escapedLessThan(text, true));
                continue;
            }
            case Kind::Nothing:
                append(source);
                continue;
            case Kind::Comment:
            case Kind::Doctype:
                if (overBudget) {
                    done.elements = true;
                } else {
                    append(source);
                    ++elements;
                }
                continue;
            case Kind::EndTag:
                if (overBudget) {
                    done.elements = true;
                    continue;
                }
                if (!open.empty() && open.back() == token.name) {
                    popInnermost();
                } else if (isFormatting(token.name)) {
                    elements += kMisnestedEndTagElements;
                } else if (token.name == "p" || token.name == "br") {
                    // "</p>" with no open p makes an empty one, "</br>" is read as "<br>".
                    reopen();
                    ++elements;
                }
                mayHaveClosed = true;
                appendTag(token);
                continue;
            case Kind::StartTag:
                break;
        }

        const std::string& name = token.name;
        const htmllex::TextMode mode = htmllex::textModeOf(name);
        if (overBudget) {
            done.elements = true;
            if (mode != htmllex::TextMode::Data && undecidedOpen == 0 && !frameset) {
                lexer.switchTo(mode, name);
                droppingRawText = true;
            }
            continue;
        }
        if (mode != htmllex::TextMode::Data) {
            // Where the parser may read what follows as raw text or as markup, it is read as raw text
            // and written so that it is text either way.
            if (!closesNothing(name)) mayHaveClosed = true;
            reopen();
            ++elements;
            appendTag(token);
            lexer.switchTo(mode, name);
            droppingRawText = false;
            escapingRawText = undecidedOpen > 0 || frameset;
            continue;
        }
        if (!closesNothing(name)) mayHaveClosed = true;
        // "<div/>" still opens a div in HTML; only void elements stand alone, and an svg or math
        // element ended by "/>", which the parser closes at once. In foreign content a void element's
        // name is just a name: only "/>" closes it.
        const bool twin = foreignOpen == 0 && !open.empty() && open.back() == name && closesItsTwin(name);
        const bool closedAtOnce = token.selfClosing && (name == "svg" || name == "math");
        const bool standsAlone =
            (isVoid(name) && (foreignOpen == 0 || token.selfClosing)) || twin || closedAtOnce;
        if (!standsAlone) {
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
        if (name == "frameset") frameset = true;
        appendTag(token);
        if (!standsAlone) push(name);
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
