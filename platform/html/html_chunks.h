#pragma once
// A long document read a chunk at a time, so that whoever needs only its beginning parses only the
// beginning. The input is bounded once as html_document.h bounds it; the bounded source is then cut
// after an end tag or a void tag where the parser's state is one a short prefix makes again: inside
// the body, only a few plain elements open (font, span, div, b, ... whose start tags are kept),
// nothing waiting (no formatting element to reopen, no table, form or template), the tokenizer
// between tags. Each chunk is parsed alone behind that prefix, its context: a document type when the
// document is not in quirks mode, the open elements' start tags, and a <wbr> (the text read before
// made a later <frameset> one the parser drops; the <wbr> does so again). Its tree is then what the
// chunk's source makes in the whole document's tree, inside the same open elements.
//
// The cut reader proposes a cut where its own reading of the tags says the state is plain; the cut is
// taken only when the chunk's tree shows that the parser agrees: every tag where the reader read it,
// every element inserted as written and closed by its own end tag or still open as the reader says,
// nothing cloned, moved or fostered out of a table. Otherwise the chunk grows to a later cut, or to
// the end. So a document of any shape reads the same; a tangled one just in fewer, larger chunks.
//
//   HtmlChunkReader reader(html);
//   while (auto chunk = reader.next()) walk(chunk->root());  // the context's elements come first

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/html/html_document.h"

namespace platform {

class HtmlChunkReader {
  public:
    // The least source a chunk holds (it ends at the first cut past it).
    static constexpr size_t kChunkBytes = 16 * 1024;

    explicit HtmlChunkReader(std::string_view html, const HtmlLimits& limits = {},
                             size_t chunkBytes = kChunkBytes);
    ~HtmlChunkReader();
    HtmlChunkReader(const HtmlChunkReader&) = delete;
    HtmlChunkReader& operator=(const HtmlChunkReader&) = delete;

    // The next chunk, parsed behind its context; null once the whole source has been read. The first
    // call always gives a chunk (an empty document is one empty chunk).
    std::unique_ptr<HtmlDocument> next();
    bool atEnd() const { return started_ && at_ >= source_.size(); }

    // What the bounding of the whole input did.
    const HtmlBounding& bounding() const { return bounding_; }
    // Chunks read, and bytes of the bounded source read, so far.
    size_t chunksRead() const { return chunks_; }
    size_t bytesRead() const { return at_; }

  private:
    struct OpenTag {
        std::string name;  // lower case
        std::string text;  // the start tag as written
    };
    struct Cut;
    class Scan;

    std::unique_ptr<HtmlDocument> parseChunk(size_t end) const;
    // Whether the chunk's tree confirms `cut`; notes what it learnt (text read, the document's mode).
    bool confirms(const HtmlDocument& chunk, const Cut& cut,
                  const std::vector<std::pair<size_t, size_t>>& tags);
    std::string context() const;

    HtmlLimits limits_;
    HtmlBounding bounding_;
    std::string source_;
    size_t chunkBytes_;
    size_t at_ = 0;
    size_t chunks_ = 0;
    bool started_ = false;
    // The elements open where the next chunk starts, outermost first.
    std::vector<OpenTag> open_;
    // The document is not in quirks mode (known from its first chunk).
    bool standardsMode_ = false;
    // Text or a line break has been read: the parser would drop a <frameset> now.
    bool framesetDropped_ = false;
};

}  // namespace platform
