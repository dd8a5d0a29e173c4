#include "platform/html/html_chunks.h"

#include <gumbo.h>

#include <optional>
#include <utility>

#include "platform/html/html_lexing.h"

namespace platform {
namespace {

using namespace htmllex;
using TagSpans = std::vector<std::pair<size_t, size_t>>;  // offset, length

// Elements that may stay open across a cut: the parser only inserts them (no scope, list, mode or
// pointer of its own), and reading them again changes nothing but the font size of what follows.
bool staysOpenAcrossCut(std::string_view name) {
    return isOneOf(name, {"font",   "span",    "div",     "b",          "i",      "u",  "em",
                          "strong", "small",   "big",     "s",          "strike", "tt", "code",
                          "center", "section", "article", "blockquote", "sub",    "sup"});
}

// Tags that change what the parser does without an element to show it (the document's own html,
// head and body, framesets): no cut follows them in a chunk.
bool changesTheDocument(std::string_view name) {
    return isOneOf(name, {"html", "head", "body", "frameset", "frame"});
}

bool isForeignRoot(std::string_view name) {
    return name == "svg" || name == "math";
}

// Text in these elements is not body text (it leaves the parser's frameset rule alone).
bool holdsRawText(GumboTag tag) {
    switch (tag) {
        case GUMBO_TAG_SCRIPT:
        case GUMBO_TAG_STYLE:
        case GUMBO_TAG_TITLE:
        case GUMBO_TAG_TEXTAREA:
        case GUMBO_TAG_NOEMBED:
        case GUMBO_TAG_NOFRAMES:
        case GUMBO_TAG_NOSCRIPT:
        case GUMBO_TAG_XMP:
        case GUMBO_TAG_IFRAME:
        case GUMBO_TAG_TEMPLATE:
        case GUMBO_TAG_PLAINTEXT:
            return true;
        default:
            return false;
    }
}

bool isElement(const GumboNode* node) {
    return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

const GumboVector* childrenOf(const GumboNode* node) {
    if (node->type == GUMBO_NODE_DOCUMENT) return &node->v.document.children;
    if (isElement(node)) return &node->v.element.children;
    return nullptr;
}

bool isVoidElement(const GumboElement& e) {
    return e.tag != GUMBO_TAG_UNKNOWN && isVoid(gumbo_normalized_tagname(e.tag));
}

bool within(const GumboNode* node, const GumboNode* ancestor) {
    for (; node; node = node->parent)
        if (node == ancestor) return true;
    return false;
}

}  // namespace

// A proposed cut: the chunk ends at `end`, after the tag that starts at `lastTag`.
struct HtmlChunkReader::Cut {
    size_t end = 0;
    size_t lastTag = 0;
    bool afterEndTag = false;
    std::vector<OpenTag> open;
};

// The cut reader: reads the tags of the bounded source from a chunk's start, keeping the elements it
// takes for open (a start tag opens, the end tag of the innermost closes) and the start tags read.
class HtmlChunkReader::Scan {
  public:
    Scan(std::string_view source, size_t from, std::vector<OpenTag> open)
        : s_(source), lexer_(source, from), open_(std::move(open)) {}

    // The first cut at or past `least`; none before the end. The bounded source holds a start tag
    // of raw text only where the parser reads raw text after it, and no CDATA section that the
    // parser reads as one (html_document.cpp), so the tokenizer needs no more of the tree than that.
    std::optional<Cut> nextCut(size_t least) {
        while (!lexer_.atEnd()) {
            const htmllex::Token token = lexer_.next();
            using Kind = htmllex::Token::Kind;
            if (token.kind != Kind::StartTag && token.kind != Kind::EndTag) continue;
            const std::string& name = token.name;
            const size_t lt = token.begin, end = token.end;
            if (changesTheDocument(name)) settled_ = false;
            if (token.kind == Kind::EndTag) {
                if (!open_.empty() && open_.back().name == name) {
                    if (isForeignRoot(name)) --foreign_;
                    open_.pop_back();
                }
            } else {
                tags_.emplace_back(lt, end - lt);
                const bool selfClosing = (foreign_ > 0 || isForeignRoot(name)) && token.selfClosing;
                const htmllex::TextMode mode = htmllex::textModeOf(name);
                if (mode != htmllex::TextMode::Data) {
                    // Its text up to its end tag, which closes it.
                    open_.push_back({name, std::string(s_.substr(lt, end - lt))});
                    lexer_.switchTo(mode, name);
                    continue;
                }
                if (!isVoid(name) && !selfClosing) {
                    open_.push_back({name, std::string(s_.substr(lt, end - lt))});
                    if (isForeignRoot(name)) ++foreign_;
                    continue;
                }
            }
            if (settled_ && end >= least && plainOpen())
                return Cut{end, lt, token.kind == Kind::EndTag, open_};
        }
        return std::nullopt;
    }

    // The start tags read from the chunk's start so far: a cut is given right after the tag that ends
    // it, so these are the tags before the cut.
    const TagSpans& tagsRead() const { return tags_; }

  private:
    bool plainOpen() const {
        for (const OpenTag& tag : open_)
            if (!staysOpenAcrossCut(tag.name)) return false;
        return true;
    }

    std::string_view s_;
    htmllex::Tokenizer lexer_;
    std::vector<OpenTag> open_;
    TagSpans tags_;
    int foreign_ = 0;
    bool settled_ = true;
};

HtmlChunkReader::HtmlChunkReader(std::string_view html, const HtmlLimits& limits, size_t chunkBytes)
    : limits_(limits),
      source_(boundHtmlInput(html, limits, &bounding_)),
      chunkBytes_(std::max<size_t>(chunkBytes, 1)) {}

HtmlChunkReader::~HtmlChunkReader() = default;

std::string HtmlChunkReader::context() const {
    if (chunks_ == 0) return "";
    std::string out = standardsMode_ ? "<!DOCTYPE html>" : "";
    for (const OpenTag& tag : open_) out += tag.text;
    return out + "<wbr>";
}

std::unique_ptr<HtmlDocument> HtmlChunkReader::parseChunk(size_t end) const {
    return HtmlDocument::ofBoundedSource(context() + source_.substr(at_, end - at_), bounding_, limits_);
}

std::unique_ptr<HtmlDocument> HtmlChunkReader::next() {
    if (atEnd()) return nullptr;
    started_ = true;
    Scan scan(source_, at_, open_);
    size_t least = at_ + chunkBytes_;
    while (true) {
        const std::optional<Cut> cut = scan.nextCut(least);
        if (!cut) break;
        auto chunk = parseChunk(cut->end);
        if (confirms(*chunk, *cut, scan.tagsRead())) {
            open_ = cut->open;
            at_ = cut->end;
            ++chunks_;
            return chunk;
        }
        least = at_ + 2 * (least - at_);
    }
    auto chunk = parseChunk(source_.size());
    at_ = source_.size();
    ++chunks_;
    return chunk;
}

bool HtmlChunkReader::confirms(const HtmlDocument& chunk, const Cut& cut, const TagSpans& tags) {
    const GumboNode* document = chunk.root();
    if (chunks_ == 0) standardsMode_ = document->v.document.doc_type_quirks_mode != GUMBO_DOCTYPE_QUIRKS;
    const char* base = chunk.source().data();
    const size_t contextLength = context().size();
    // Offsets in the chunk's source as offsets in the whole bounded source.
    auto sourceOffset = [&](const char* at) { return static_cast<size_t>(at - base) - contextLength + at_; };

    const GumboNode* html = nullptr;
    const GumboNode* body = nullptr;
    const GumboNode* lastTagElement = nullptr;
    TagSpans read;
    size_t openAtEnd = 0;
    bool framesetDropped = framesetDropped_;
    std::vector<const GumboNode*> stack{document};
    while (!stack.empty()) {
        const GumboNode* node = stack.back();
        stack.pop_back();
        if (const GumboVector* children = childrenOf(node))
            for (unsigned i = children->length; i-- > 0;)
                stack.push_back(static_cast<const GumboNode*>(children->data[i]));
        if (node == document) continue;
        // The document's html, head and body, implied or written, hold the rest.
        if (node->parent == document && isElement(node)) {
            html = node;
            continue;
        }
        if (node->parent == html && isElement(node) &&
            (node->v.element.tag == GUMBO_TAG_HEAD || node->v.element.tag == GUMBO_TAG_BODY)) {
            if (node->v.element.tag == GUMBO_TAG_BODY) body = node;
            continue;
        }
        if (node->parse_flags & ~GUMBO_INSERTION_IMPLICIT_END_TAG) return false;  // made, moved or fostered
        if (node->type == GUMBO_NODE_TEXT) {
            const GumboNode* parent = node->parent;
            if (!isElement(parent) || !holdsRawText(parent->v.element.tag)) framesetDropped = true;
            continue;
        }
        if (!isElement(node)) continue;
        const GumboElement& e = node->v.element;
        if (e.original_tag.length == 0 || !e.original_tag.data) return false;
        const bool closedByAnother = node->parse_flags & GUMBO_INSERTION_IMPLICIT_END_TAG;
        if (closedByAnother && !isVoidElement(e)) ++openAtEnd;
        // The cut's end tag closed this element (one of the context's, maybe).
        if (cut.afterEndTag && !closedByAnother && e.original_end_tag.data &&
            static_cast<size_t>(e.original_end_tag.data - base) >= contextLength &&
            sourceOffset(e.original_end_tag.data) == cut.lastTag &&
            e.original_end_tag.length == cut.end - cut.lastTag)
            lastTagElement = node;
        if (static_cast<size_t>(e.original_tag.data - base) < contextLength) continue;  // the context's
        read.emplace_back(sourceOffset(e.original_tag.data), e.original_tag.length);
        if (e.tag == GUMBO_TAG_BR || e.tag == GUMBO_TAG_IMG) framesetDropped = true;
        if (!cut.afterEndTag && read.back() == std::make_pair(cut.lastTag, cut.end - cut.lastTag))
            lastTagElement = node;
    }
    // Every tag where the cut reader read it, the cut's own inside the body.
    if (!body || read != tags || !lastTagElement || !within(lastTagElement, body)) return false;
    // The elements open at the cut: those the parser closed only at the chunk's end, each the last
    // child of the one before; as the cut reader has them.
    std::vector<const GumboNode*> chain;
    for (const GumboNode* node = body;;) {
        const GumboVector& children = node->v.element.children;
        if (children.length == 0) break;
        const auto* last = static_cast<const GumboNode*>(children.data[children.length - 1]);
        if (!isElement(last) || !(last->parse_flags & GUMBO_INSERTION_IMPLICIT_END_TAG) ||
            isVoidElement(last->v.element))
            break;
        chain.push_back(last);
        node = last;
    }
    if (chain.size() != openAtEnd || chain.size() != cut.open.size()) return false;
    for (size_t i = 0; i < chain.size(); ++i) {
        const GumboStringPiece& tag = chain[i]->v.element.original_tag;
        if (std::string_view(tag.data, tag.length) != cut.open[i].text) return false;
    }
    if (!framesetDropped) return false;
    framesetDropped_ = true;
    return true;
}

}  // namespace platform
