#include "platform/ui/text/html_import.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <iterator>
#include <utility>

#include "platform/html/html_chunks.h"
#include "platform/html/html_document.h"

namespace platform {
namespace {

// Sizes 1…7 of <font size> as shares of size 3, as browsers draw them.
constexpr double kFontSizeShare[] = {10 / 16.0, 13 / 16.0, 1.0, 18 / 16.0, 24 / 16.0, 32 / 16.0, 48 / 16.0};

bool isHtmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::string_view attribute(const GumboElement& element, const char* name) {
    const GumboAttribute* a = gumbo_get_attribute(&element.attributes, name);
    return a ? std::string_view(a->value) : std::string_view();
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isHtmlSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isHtmlSpace(s.back())) s.remove_suffix(1);
    return s;
}

// "3", "+1", "-2" → 1…7 (relative to 3); none for anything else.
std::optional<int> fontSizeLevel(std::string_view value) {
    value = trimmed(value);
    int sign = 0;
    if (!value.empty() && (value.front() == '+' || value.front() == '-')) {
        sign = value.front() == '+' ? 1 : -1;
        value.remove_prefix(1);
    }
    int n = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (ec != std::errc() || end == value.data()) return std::nullopt;
    const long level = sign == 0 ? n : 3L + sign * long(n);
    return int(std::clamp(level, 1L, 7L));
}

// A positive pixel count ("120", "120px"); none otherwise (percentages included).
std::optional<double> pixelLength(std::string_view value) {
    value = trimmed(value);
    if (value.ends_with("px")) value.remove_suffix(2);
    double n = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (ec != std::errc() || end != value.data() + value.size() || !(n > 0) || !std::isfinite(n))
        return std::nullopt;
    return std::min(n, 10000.0);
}

bool isWebAddress(std::string_view src) {
    src = trimmed(src);
    auto startsWithNoCase = [&](std::string_view prefix) {
        if (src.size() <= prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(src[i])) != prefix[i]) return false;
        return true;
    };
    return startsWithNoCase("http://") || startsWithNoCase("https://");
}

// Appends pieces in O(n log n): each append copies the whole string, so equal-sized pieces are
// merged pairwise, like a binary counter, instead of growing one string piece by piece.
class Builder {
  public:
    void append(AttributedString piece) {
        while (!stack_.empty() && stack_.back().length() <= piece.length()) {
            AttributedString merged = std::move(stack_.back());
            stack_.pop_back();
            merged.append(piece);
            piece = std::move(merged);
        }
        stack_.push_back(std::move(piece));
    }
    AttributedString finish() {
        AttributedString out;
        for (AttributedString& piece : stack_) out.append(piece);
        stack_.clear();
        return out;
    }

  private:
    std::vector<AttributedString> stack_;
};

// Walks parsed documents into attributed text. A long body is walked chunk by chunk (see
// HtmlPartImporter): the state between two chunks (text not yet flushed, the last character, the
// length so far, the pictures kept) carries over, so the text is the same as one walk of the whole.
class Importer {
  public:
    explicit Importer(const HtmlImportOptions& options) : options_(options) {}

    void walk(const GumboNode* root) { walkTree(root); }

    // The text walked since the last take. Unless `final`, a last space stays back: a line break
    // that follows takes it away.
    AttributedString take(bool final) {
        if (final || pending_.empty() || pending_.back() != ' ') {
            flushText();
        } else {
            pending_.pop_back();
            flushText();
            pending_ = " ";
        }
        return builder_.finish();
    }
    // The pictures walked since the last take, their indexes counted from the start of all text.
    std::vector<HtmlImage> takeImages() { return std::exchange(images_, {}); }
    bool picturesLeftOut() const { return picturesLeftOut_; }

  private:
    struct Frame {
        const GumboNode* node;
        unsigned next = 0;
        double fontSize;
        bool paragraph = false;
    };

    void walkTree(const GumboNode* root) {
        std::vector<Frame> stack{{root, 0, options_.baseFont.pointSize()}};
        while (!stack.empty()) {
            Frame& frame = stack.back();
            const GumboVector* children = childrenOf(frame.node);
            if (!children || frame.next >= children->length) {
                if (frame.paragraph) breakLine();
                stack.pop_back();
                continue;
            }
            const auto* child = static_cast<const GumboNode*>(children->data[frame.next++]);
            const double fontSize = frame.fontSize;
            switch (child->type) {
                case GUMBO_NODE_TEXT:
                case GUMBO_NODE_WHITESPACE:
                case GUMBO_NODE_CDATA:
                    addText(child->v.text.text, fontSize);
                    break;
                case GUMBO_NODE_ELEMENT:
                case GUMBO_NODE_TEMPLATE: {
                    std::optional<Frame> inner = enter(child, fontSize);
                    if (inner) stack.push_back(*inner);  // `frame` is not used past here
                    break;
                }
                default:  // comments, the document type
                    break;
            }
        }
    }

    static const GumboVector* childrenOf(const GumboNode* node) {
        if (node->type == GUMBO_NODE_DOCUMENT) return &node->v.document.children;
        if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE)
            return &node->v.element.children;
        return nullptr;
    }

    // What an element does on the way in; the frame for its children, or none to skip them.
    std::optional<Frame> enter(const GumboNode* node, double fontSize) {
        const GumboElement& e = node->v.element;
        if (node->type == GUMBO_NODE_TEMPLATE) return std::nullopt;
        if (e.tag == GUMBO_TAG_SCRIPT || e.tag == GUMBO_TAG_STYLE) return std::nullopt;  // in svg too
        if (e.tag_namespace != GUMBO_NAMESPACE_HTML) return Frame{node, 0, fontSize};
        switch (e.tag) {
            case GUMBO_TAG_SCRIPT:
            case GUMBO_TAG_STYLE:
            case GUMBO_TAG_HEAD:
            case GUMBO_TAG_TEMPLATE:
            case GUMBO_TAG_NOSCRIPT:
                return std::nullopt;
            case GUMBO_TAG_BR:
                breakLine(/*always=*/true);
                return std::nullopt;
            case GUMBO_TAG_IMG:
                addImage(e);
                return std::nullopt;
            case GUMBO_TAG_P:
                breakLine();
                return Frame{node, 0, fontSize, /*paragraph=*/true};
            case GUMBO_TAG_FONT:
                if (auto level = fontSizeLevel(attribute(e, "size")))
                    fontSize = options_.baseFont.pointSize() * kFontSizeShare[*level - 1];
                return Frame{node, 0, fontSize};
            default:
                return Frame{node, 0, fontSize};
        }
    }

    // Runs of white space become one space; none at the start of a line.
    void addText(std::string_view text, double fontSize) {
        if (fontSize != pendingSize_) flushText();
        pendingSize_ = fontSize;
        for (char c : text) {
            if (isHtmlSpace(c)) {
                if (!atLineStart() && !endsWithSpace()) pending_ += ' ';
            } else {
                pending_ += c;
            }
            lastChar_ = pending_.empty() ? lastChar_ : pending_.back();
        }
    }

    // A new line, unless the text is empty or already at a line start (`always`: in any case).
    void breakLine(bool always = false) {
        if (!always && atLineStart()) return;
        if (endsWithSpace() && !pending_.empty()) pending_.pop_back();
        pending_ += '\n';
        lastChar_ = '\n';
    }

    void addImage(const GumboElement& e) {
        const std::string_view src = attribute(e, "src");
        if (!isWebAddress(src)) return;
        if (imageCount_ >= options_.maxAttachments) {
            picturesLeftOut_ = true;
            return;
        }
        HtmlImage image;
        image.source = std::string(trimmed(src));
        image.width = pixelLength(attribute(e, "width"));
        image.height = pixelLength(attribute(e, "height"));
        flushText();
        image.index = length_;
        TextAttachment attachment;
        attachment.imageName = image.source;
        const Size size = htmlImageSize(image, {}, options_);
        attachment.bounds = Rect(0, 0, size.width, size.height);
        TextAttributes attributes;
        attributes.font = options_.baseFont.withSize(pendingSize_);
        AttributedString piece = AttributedString::withAttachment(std::move(attachment), attributes);
        length_ += piece.length();
        builder_.append(std::move(piece));
        lastChar_ = 'x';
        images_.push_back(std::move(image));
        ++imageCount_;
    }

    void flushText() {
        if (pending_.empty()) return;
        TextAttributes attributes;
        attributes.font = options_.baseFont.withSize(pendingSize_);
        AttributedString piece(pending_, attributes);
        length_ += piece.length();
        builder_.append(std::move(piece));
        pending_.clear();
    }

    bool atLineStart() const { return lastChar_ == '\n' || lastChar_ == 0; }
    bool endsWithSpace() const { return lastChar_ == ' '; }

    const HtmlImportOptions& options_;
    std::vector<HtmlImage> images_;
    size_t imageCount_ = 0;
    bool picturesLeftOut_ = false;
    Builder builder_;
    std::string pending_;
    double pendingSize_ = options_.baseFont.pointSize();
    size_t length_ = 0;  // UTF-16 length of what the builder holds
    char lastChar_ = 0;  // last character written, 0 at the start
};

}  // namespace

namespace {

HtmlLimits importLimits(std::string_view html, const HtmlImportOptions& options) {
    HtmlLimits limits;
    if (options.wholeInput) limits.maxInputBytes = std::max(limits.maxInputBytes, html.size());
    return limits;
}

}  // namespace

HtmlImport importHTML(std::string_view html, const HtmlImportOptions& options) {
    const HtmlDocument document(html, importLimits(html, options));
    Importer importer(options);
    importer.walk(document.root());
    HtmlImport out;
    out.text = importer.take(true);
    out.images = importer.takeImages();
    out.truncated = document.truncated() || document.tagsLeftOut() || importer.picturesLeftOut();
    out.contentLeftOut = document.truncated() || document.tooDeep() || document.elementsLeftOut() ||
                         importer.picturesLeftOut();
    return out;
}

namespace {

// Where the parts of a text end (see splitHtmlImport), read as the text comes: the text is given
// again each time with more at its end, and each end is told once the text after it shows it.
class PartCutter {
  public:
    explicit PartCutter(const HtmlPartLimits& limits)
        : maxUnits_(std::max<size_t>(limits.maxUnits, 2)),  // a surrogate pair fits
          maxLines_(std::max<size_t>(limits.maxLines, 1)) {}

    // Reads `s` from byte `pos` on (`pos` moves along); the end of the part being read, in UTF-16
    // units from the start of all text, once a character past it shows it.
    std::optional<size_t> read(std::string_view s, size_t& pos) {
        while (pos < s.size()) {
            if (cutAfterBreak_) {  // the last line break a part holds, and text follows
                cutAfterBreak_ = false;
                return cut(unit_);
            }
            const auto lead = static_cast<unsigned char>(s[pos]);
            const size_t bytes = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
            const size_t units = bytes == 4 ? 2 : 1;
            // Full: cut after the part's last line break, or here when the part is one long line;
            // this character is read again, in the new part.
            if (unit_ + units - partStart_ > maxUnits_)
                return cut(lastBreakEnd_ > partStart_ ? lastBreakEnd_ : unit_);
            unit_ += units;
            pos += bytes;
            if (lead == '\n') {
                lastBreakEnd_ = unit_;
                if (++lines_ == maxLines_) cutAfterBreak_ = true;
            }
        }
        return std::nullopt;
    }
    // Units read so far: the end of the last part once all text has been read.
    size_t unitsRead() const { return unit_; }

  private:
    size_t cut(size_t at) {
        partStart_ = at;
        lines_ = 0;
        return at;
    }

    size_t maxUnits_, maxLines_;
    size_t partStart_ = 0, unit_ = 0, lines_ = 0, lastBreakEnd_ = 0;
    bool cutAfterBreak_ = false;
};

// The part of `text` (which starts at unit `textStart` of all text) up to unit `end`, with the
// pictures before `end` taken from `images`; `text` keeps the rest.
HtmlImport takePart(AttributedString& text, size_t& textStart, std::vector<HtmlImage>& images, size_t end) {
    HtmlImport part;
    const size_t length = end - textStart;
    part.text = text.substring({0, length});
    text = text.substring({length, text.length() - length});
    auto past =
        std::find_if(images.begin(), images.end(), [&](const HtmlImage& i) { return i.index >= end; });
    for (auto image = images.begin(); image != past; ++image) {
        part.images.push_back(std::move(*image));
        part.images.back().index -= textStart;
    }
    images.erase(images.begin(), past);
    textStart = end;
    return part;
}

}  // namespace

std::vector<HtmlImport> splitHtmlImport(const HtmlImport& imported, const HtmlPartLimits& limits) {
    // Each part is cut straight from the whole text, and the pictures are walked once: the work
    // grows with the text, not with the text times the number of parts.
    PartCutter cutter(limits);
    std::vector<HtmlImport> parts;
    size_t start = 0, pos = 0;
    auto image = imported.images.begin();
    auto addPart = [&](size_t end) {
        HtmlImport& part = parts.emplace_back();
        part.text = imported.text.substring({start, end - start});
        for (; image != imported.images.end() && image->index < end; ++image) {
            part.images.push_back(*image);
            part.images.back().index -= start;
        }
        part.truncated = imported.truncated;
        start = end;
    };
    while (const auto end = cutter.read(imported.text.string(), pos)) addPart(*end);
    addPart(cutter.unitsRead());
    return parts;
}

struct HtmlPartImporter::Impl {
    Impl(std::string_view html, const HtmlImportOptions& options, const HtmlPartLimits& limits,
         const TextAttributes& over, size_t chunkBytes)
        : options(options),
          over(over),
          reader(html, importLimits(html, options), chunkBytes),
          importer(this->options),
          cutter(limits) {}

    // Walks the next chunk into the text not yet in a part.
    void readChunk() {
        if (auto chunk = reader.next()) importer.walk(chunk->root());
        allRead = reader.atEnd();
        rest.append(importer.take(allRead));
        auto images = importer.takeImages();
        restImages.insert(restImages.end(), std::make_move_iterator(images.begin()),
                          std::make_move_iterator(images.end()));
    }

    HtmlImport part(size_t end) {
        const size_t bytes = rest.utf8Offset(end - restStart);
        HtmlImport out = takePart(rest, restStart, restImages, end);
        scanned -= bytes;
        if (!over.empty()) out.text.addAttributes(over);
        out.truncated =
            reader.bounding().cut || reader.bounding().tagsLeftOut() || importer.picturesLeftOut();
        return out;
    }

    HtmlImportOptions options;
    TextAttributes over;
    HtmlChunkReader reader;
    Importer importer;
    PartCutter cutter;
    AttributedString rest;  // the text walked and not yet in a part
    size_t restStart = 0;   // its first unit, counted from the start of all text
    size_t scanned = 0;     // bytes of it the cutter has read
    std::vector<HtmlImage> restImages;
    bool allRead = false;
    bool done = false;
};

HtmlPartImporter::HtmlPartImporter(std::string_view html, const HtmlImportOptions& options,
                                   const HtmlPartLimits& limits, const TextAttributes& over,
                                   size_t chunkBytes)
    : impl_(std::make_unique<Impl>(html, options, limits, over, chunkBytes)) {}

HtmlPartImporter::~HtmlPartImporter() = default;

std::optional<HtmlImport> HtmlPartImporter::next() {
    Impl& d = *impl_;
    if (d.done) return std::nullopt;
    while (true) {
        if (const auto end = d.cutter.read(d.rest.string(), d.scanned)) return d.part(*end);
        if (d.allRead) {
            d.done = true;
            return d.part(d.cutter.unitsRead());
        }
        d.readChunk();
    }
}

bool HtmlPartImporter::done() const {
    return impl_->done;
}

size_t HtmlPartImporter::bytesRead() const {
    return impl_->reader.bytesRead();
}

Size htmlImageSize(const HtmlImage& image, Size picture, const HtmlImportOptions& options) {
    const bool known = picture.width > 0 && picture.height > 0;
    double w = 0, h = 0;
    if (image.width && image.height) {
        w = *image.width;
        h = *image.height;
    } else if (image.width) {
        w = *image.width;
        h = known ? w * picture.height / picture.width : 0;
    } else if (image.height) {
        h = *image.height;
        w = known ? h * picture.width / picture.height : 0;
    } else if (known) {
        w = picture.width;
        h = picture.height;
    }
    if (options.maxImageWidth > 0 && w > options.maxImageWidth) {
        h = h * options.maxImageWidth / w;
        w = options.maxImageWidth;
    }
    return {w, h};
}

}  // namespace platform
