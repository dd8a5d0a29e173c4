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

// End (byte index) of the line's text without its trailing spaces and line break.
int usedEnd(const char* text, const PangoLayoutLine* line) {
    int end = line->start_index + line->length;
    while (end > line->start_index) {
        const char c = text[end - 1];
        if (c == '\n' || c == '\r' || c == ' ' || c == '\t') {
            --end;
        } else if (end - 3 >= line->start_index && std::memcmp(text + end - 3, "\xE3\x80\x80", 3) == 0) {
            end -= 3;  // ideographic space
        } else {
            break;
        }
    }
    return end;
}

// Width of the line's used part: its logical width less trailing spaces.
double usedWidth(PangoLayoutLine* line, const char* text) {
    PangoRectangle logical;
    pango_layout_line_get_extents(line, nullptr, &logical);
    const int end = usedEnd(text, line);
    if (end == line->start_index) return 0;
    if (end == line->start_index + line->length) return points(logical.width);
    int x = 0;
    pango_layout_line_index_to_x(line, end, FALSE, &x);
    return std::max(0.0, points(x - logical.x));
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
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        TextLine tl;
        const double width = usedWidth(line, s);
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
        widest = std::max(widest, para.indent(line->is_paragraph_start) + usedWidth(line, s));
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
