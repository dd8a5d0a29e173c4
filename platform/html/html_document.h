#pragma once
// HTML from outside (pages, article bodies) parsed by gumbo under limits, so that a hostile body can
// take neither the memory nor the time. Gumbo's defaults keep every parse error with a copy of the
// open-element stack, and some of its steps walk the whole stack once per tag; both grow without
// bound with nesting. And the parser clones every formatting element (<b>, <font>, ...) that a block
// closed around it again inside each later block: 8 bytes of input could make over 100 elements. So,
// before parsing:
//  - the input is cut at maxInputBytes (at a character boundary);
//  - start tags that would nest deeper than maxDepth are left out (their text stays);
//  - formatting start tags past maxFormatting open at once are left out (their text stays), so that
//    each block clones at most maxFormatting of them;
//  - the elements the parser may create are counted from above (each start tag, its implied parents,
//    and every clone the parser may make where it reopens formatting elements); once that count
//    passes maxElements, every further tag is left out and only text follows;
//  - a tag keeps its first maxAttributes attributes, the rest are left out: the parser compares each
//    attribute's name with those of every earlier one of its tag, so one tag of many attributes
//    would cost time growing with the square of their number. A tag cut short keeps its ending, "/>"
//    or ">": an svg or math element ended by "/>" is closed at once, and what follows it is counted
//    (and its raw text let through) as outside it, so it must reach the parser closed.
// No parse error is kept. Whoever parses outside HTML goes through here.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

struct GumboInternalNode;
struct GumboInternalOutput;

namespace platform {

struct HtmlLimits {
    size_t maxInputBytes = 512 * 1024;
    size_t maxDepth = 128;
    size_t maxFormatting = 12;
    size_t maxElements = 256 * 1024;
    size_t maxAttributes = 64;
    // Parse errors gumbo keeps (each holds a copy of the open-element stack).
    int maxErrors = 0;
};

// What boundHtmlInput() did to its input.
struct HtmlBounding {
    bool cut = false;         // cut at maxInputBytes
    bool deep = false;        // start tags left out past maxDepth
    bool formatting = false;  // formatting start tags left out past maxFormatting
    bool elements = false;    // tags left out past maxElements
    bool attributes = false;  // attributes left out past maxAttributes
    bool tagsLeftOut() const { return deep || formatting || elements; }
};

class HtmlDocument {
  public:
    explicit HtmlDocument(std::string_view html, const HtmlLimits& limits = {});
    // A source that boundHtmlInput() has bounded already (a chunk of one, see html_chunks.h), parsed
    // as it is; `bounding` is what the bounding reported.
    static std::unique_ptr<HtmlDocument> ofBoundedSource(std::string source,
                                                         const HtmlBounding& bounding = {},
                                                         const HtmlLimits& limits = {});
    ~HtmlDocument();
    HtmlDocument(const HtmlDocument&) = delete;
    HtmlDocument& operator=(const HtmlDocument&) = delete;

    // The document node; never null.
    const GumboInternalNode* root() const;
    // Whether the input was cut at maxInputBytes; whether tags were left out past maxDepth; whether
    // tags were left out by any limit (depth, formatting elements, elements).
    bool truncated() const { return bounding_.cut; }
    bool tooDeep() const { return bounding_.deep; }
    bool tagsLeftOut() const { return bounding_.tagsLeftOut(); }
    // Whether tags were left out past maxElements.
    bool elementsLeftOut() const { return bounding_.elements; }
    // Whether attributes were left out past maxAttributes.
    bool attributesLeftOut() const { return bounding_.attributes; }

    // The source parsed; the nodes' text and tag pieces point into it.
    const std::string& source() const { return source_; }

  private:
    struct Bounded {};
    HtmlDocument(Bounded, std::string source, const HtmlBounding& bounding, const HtmlLimits& limits);
    void parse(const HtmlLimits& limits);

    // The report comes first: the bounded source is made (and fills it) as source_ is initialised.
    HtmlBounding bounding_;
    std::string source_;  // gumbo's nodes point into it
    GumboInternalOutput* output_ = nullptr;
};

// The input as parsed, under the limits above; `report` tells what was done. Exposed for tests.
std::string boundHtmlInput(std::string_view html, const HtmlLimits& limits, HtmlBounding* report = nullptr);

}  // namespace platform
