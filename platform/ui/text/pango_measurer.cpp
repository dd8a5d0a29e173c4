#include "platform/ui/text/pango_measurer.h"

#include <algorithm>
#include <cstring>

#include "platform/ui/text/layout_common.h"
#include "platform/ui/text/pango_text.h"

namespace platform {

namespace textdetail {
PangoLayoutPtr buildPangoLayout(const AttributedString& text, const TextLayoutOptions& options,
                                bool* truncated);
}

namespace {

double points(int pangoUnits) {
    return static_cast<double>(pangoUnits) / PANGO_SCALE;
}

// A space ending this little past a line's room (rounding) still fits.
constexpr double kFitTolerance = 1.0 / PANGO_SCALE;

bool isLineBreakByte(char c) {
    return c == '\n' || c == '\r';
}

// The length (bytes) of the space that ends at byte `end` of the line, or 0.
int spaceBefore(const char* text, const PangoLayoutLine* line, int end) {
    if (end <= line->start_index) return 0;
    const char c = text[end - 1];
    if (c == ' ' || c == '\t') return 1;
    if (end - 3 >= line->start_index && std::memcmp(text + end - 3, "\xE3\x80\x80", 3) == 0)
        return 3;  // ideographic space
    return 0;
}

// End (byte index) of the line's text without its line break.
int endBeforeBreak(const char* text, const PangoLayoutLine* line) {
    int end = line->start_index + line->length;
    while (end > line->start_index && isLineBreakByte(text[end - 1])) --end;
    return end;
}

// Where byte `index` of the line begins, from the line's start.
double xAt(PangoLayoutLine* line, const PangoRectangle& logical, int index) {
    if (index >= line->start_index + line->length) return points(logical.width);
    int x = 0;
    pango_layout_line_index_to_x(line, index, FALSE, &x);
    return std::max(0.0, points(x - logical.x));
}

// Width of the line's used part. The spaces where a line wraps hang past its end and never count; the
// spaces that end a paragraph are drawn, and cut a line too narrow for them, so they count as far as
// they fit in `room` (the wrap width left after the line's indent).
double usedWidth(PangoLayoutLine* line, const char* text, bool endsParagraph, double room) {
    PangoRectangle logical;
    pango_layout_line_get_extents(line, nullptr, &logical);
    const int withSpaces = endBeforeBreak(text, line);
    int end = withSpaces;
    while (const int space = spaceBefore(text, line, end)) end -= space;
    double width = end == line->start_index ? 0 : xAt(line, logical, end);
    if (!endsParagraph) return width;
    while (end < withSpaces) {
        end += text[end] == ' ' || text[end] == '\t' ? 1 : 3;
        const double further = xAt(line, logical, end);
        if (further > room + kFitTolerance) break;
        width = further;
    }
    return width;
}

// Whether a line followed by `next` (none: the layout's last) is the last of its paragraph and shows the
// paragraph's end: the next line starts a paragraph, or it is the last line of a layout the line limit did
// not cut.
bool endsParagraph(const PangoLayoutLine* next, bool truncated) {
    return next ? next->is_paragraph_start : !truncated;
}

// The room for a line's used part: the wrap width less the line's indent (unlimited without wrapping).
double lineRoom(const textdetail::Paragraph& para, const PangoLayoutLine* line) {
    return para.wraps() ? para.wrapWidth - para.indent(line->is_paragraph_start)
                        : TextLayoutOptions::kUnlimited;
}

struct Lines {
    std::vector<TextLine> lines;
    double widest = 0;
    double height = 0;
};

// Walks the layout's lines: fragments with their ranges in UTF-16 units, and the character boxes
// when asked.
Lines collectLines(PangoLayout* layout, const AttributedString& text, const textdetail::Paragraph& para,
                   bool truncated, bool withCharacters) {
    Lines out;
    const double lineSpacing = para.lineSpacing;
    const double shift = pangoLayoutShift(layout);
    const char* s = pango_layout_get_text(layout);
    const size_t shownBytes = std::strlen(s);
    GSList* lineList = pango_layout_get_lines_readonly(layout);
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
        const PangoLayoutLine* next =
            lineList && lineList->next ? static_cast<const PangoLayoutLine*>(lineList->next->data) : nullptr;
        if (lineList) lineList = lineList->next;
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        TextLine tl;
        const double width = usedWidth(line, s, endsParagraph(next, truncated), lineRoom(para, line));
        tl.rect =
            Rect(shift + points(logical.x), points(logical.y), width, points(logical.height) + lineSpacing);
        tl.baseline = points(pango_layout_iter_get_baseline(it));
        const size_t from = text.utf16Index(static_cast<size_t>(line->start_index));
        tl.range = {from, 0};
        out.widest = std::max(out.widest, para.indent(line->is_paragraph_start) + width);
        out.height = tl.rect.maxY();
        out.lines.push_back(std::move(tl));
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);

    // Each line runs to the next one's start; the last to the end of the text (of what is shown
    // when the line limit cut it).
    for (size_t i = 0; i < out.lines.size(); ++i) {
        const size_t end = i + 1 < out.lines.size()
                               ? out.lines[i + 1].range.location
                               : (truncated ? text.utf16Index(shownBytes) : text.length());
        out.lines[i].range.length = end - out.lines[i].range.location;
    }
    if (truncated && !out.lines.empty()) {
        // An ellipsized last line: its range ends where its own text does.
        PangoLayoutLine* last =
            pango_layout_get_line_readonly(layout, static_cast<int>(out.lines.size()) - 1);
        const size_t end = text.utf16Index(static_cast<size_t>(last->start_index + last->length));
        TextLine& tl = out.lines.back();
        tl.range.length = std::max(end, tl.range.location) - tl.range.location;
    }

    if (withCharacters) {
        PangoLayoutIter* chars = pango_layout_get_iter(layout);
        GSList* lineList = pango_layout_get_lines_readonly(layout);
        size_t lineNo = 0;
        do {
            // A position without a run is the end of a line (its break, or nothing).
            if (!pango_layout_iter_get_run_readonly(chars)) continue;
            PangoLayoutLine* line = pango_layout_iter_get_line_readonly(chars);
            while (lineList && lineList->data != line) {
                lineList = lineList->next;
                ++lineNo;
            }
            if (!lineList || lineNo >= out.lines.size()) break;
            PangoRectangle r;
            pango_layout_iter_get_char_extents(chars, &r);
            const size_t index = text.utf16Index(static_cast<size_t>(pango_layout_iter_get_index(chars)));
            const textdetail::CodePoint cp = textdetail::decodeAt(text.string(), text.utf8Offset(index));
            out.lines[lineNo].characters.push_back({index, cp.units(), shift + points(r.x), points(r.width)});
        } while (pango_layout_iter_next_char(chars));
        pango_layout_iter_free(chars);
    }
    return out;
}

}  // namespace

TextLayout PangoMeasurer::layout(const AttributedString& text, const TextLayoutOptions& options) {
    TextLayout out;
    if (text.empty()) return out;
    bool truncated = false;
    PangoLayoutPtr layout = textdetail::buildPangoLayout(text, options, &truncated);
    Lines lines =
        collectLines(layout.get(), text, textdetail::resolveParagraph(text, options), truncated, true);
    out.lines = std::move(lines.lines);
    out.size = Size(lines.widest, lines.height);
    out.truncated = truncated;
    return out;
}

Size PangoMeasurer::boundingSize(const AttributedString& text, const TextLayoutOptions& options) {
    if (text.empty()) return {};
    bool truncated = false;
    PangoLayoutPtr layout = textdetail::buildPangoLayout(text, options, &truncated);
    const textdetail::Paragraph para = textdetail::resolveParagraph(text, options);
    const double spacing = para.lineSpacing;
    const char* s = pango_layout_get_text(layout.get());
    double widest = 0;
    for (GSList* l = pango_layout_get_lines_readonly(layout.get()); l; l = l->next) {
        auto* line = static_cast<PangoLayoutLine*>(l->data);
        const auto* next = l->next ? static_cast<const PangoLayoutLine*>(l->next->data) : nullptr;
        const double width = usedWidth(line, s, endsParagraph(next, truncated), lineRoom(para, line));
        widest = std::max(widest, para.indent(line->is_paragraph_start) + width);
    }
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    return Size(widest, points(logical.height) + spacing);
}

double PangoMeasurer::lineHeight(const Font& font) {
    TextLayoutOptions options;
    options.font = font;
    PangoLayoutPtr layout = textdetail::buildPangoLayout(AttributedString("中"), options, nullptr);
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    return points(logical.height);
}

}  // namespace platform
