#pragma once
// HTML in, attributed text out, for bodies that come from a server. Only text, line breaks (<br>),
// paragraphs (<p>), font sizes (<font size>) and pictures (<img>) mean anything; every other element
// is read as its text, and script, style, template and head contents not at all. No attribute but
// size, src, width and height is read, so no script, style sheet or event attribute has any effect.
// A picture becomes an attachment only for an http or https address (no file:, data: or other
// scheme), and nothing is loaded here: the caller loads the pictures (ui/html_attachments.h does it
// through the image loader). Parsing runs under the limits of html/html_document.h, and at most
// maxAttachments pictures are kept, so a hostile body cannot stall the main thread.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/text/attributed_string.h"

namespace platform {

struct HtmlImportOptions {
    // The font of text outside any <font size>; size 3 is this size, 1…7 scale it as a browser does.
    Font baseFont = Font::systemFont(12);
    size_t maxAttachments = 100;
    // Pictures wider than this (points) are scaled down to it, keeping their aspect; 0: no limit.
    double maxImageWidth = 0;
    // Reads the input whole, past html/html_document.h's size cap (its other caps still hold): for a
    // text the user edits and sends back, where a cut would send less than was there.
    bool wholeInput = false;
};

// A picture of the imported text and its size rule.
struct HtmlImage {
    std::string source;            // the http(s) address
    size_t index = 0;              // UTF-16 index of its attachment character
    std::optional<double> width;   // from its width attribute, in points
    std::optional<double> height;  // from its height attribute
};

struct HtmlImport {
    AttributedString text;
    std::vector<HtmlImage> images;
    // Input cut at the size cap, tags left out by a cap of html/html_document.h, or pictures past the
    // count cap.
    bool truncated = false;
    // Set by importHTML when text, a picture or a line break may be missing: the input cut, tags left
    // out past the depth or element caps, pictures past the count cap. Formatting tags left out past
    // their cap keep their text and do not count. A caller that sends the text back as the whole
    // document refuses such an import.
    bool contentLeftOut = false;
};

HtmlImport importHTML(std::string_view html, const HtmlImportOptions& options = {});

// How much text one part of a long import holds (see splitHtmlImport).
struct HtmlPartLimits {
    size_t maxUnits = 8000;  // UTF-16 units
    size_t maxLines = 400;   // line breaks
};

// The imported text in parts, each of which a label lays out in bounded time: a part ends after a
// line break and holds at most maxUnits UTF-16 units and maxLines line breaks; a line longer than
// maxUnits is cut between two characters. Each part keeps its own pictures, their indexes counted
// from the part's start, and the whole import's `truncated`. An empty text gives one empty part.
std::vector<HtmlImport> splitHtmlImport(const HtmlImport& imported, const HtmlPartLimits& limits = {});

// The parts of a long import made one at a time, each from as much of the HTML as it needs: the
// HTML is parsed chunk by chunk (html/html_chunks.h) as the parts ask for text. Each part is the
// one splitHtmlImport makes of importHTML's text, with `over` added over it (as addAttributes over
// the whole text would); its `truncated` tells what is known when it is made (the input's caps, and
// pictures past the count cap so far), so the last part's is the whole import's.
class HtmlPartImporter {
  public:
    // `chunkBytes`: the least HTML parsed at a time (html/html_chunks.h).
    explicit HtmlPartImporter(std::string_view html, const HtmlImportOptions& options = {},
                              const HtmlPartLimits& limits = {}, const TextAttributes& over = {},
                              size_t chunkBytes = 16 * 1024);
    ~HtmlPartImporter();
    HtmlPartImporter(const HtmlPartImporter&) = delete;
    HtmlPartImporter& operator=(const HtmlPartImporter&) = delete;

    // The next part; none once the last has been made. The first call always gives one.
    std::optional<HtmlImport> next();
    // Whether the last part has been made.
    bool done() const;
    // Bytes of the (bounded) HTML parsed so far.
    size_t bytesRead() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The bounds an attachment takes for a picture of `pixelSize` points (zero when not yet known):
// both attributes as given; one attribute with the other from the picture's aspect; none: the
// picture's own size. Then scaled down to maxImageWidth.
Size htmlImageSize(const HtmlImage& image, Size pictureSize, const HtmlImportOptions& options);

}  // namespace platform
