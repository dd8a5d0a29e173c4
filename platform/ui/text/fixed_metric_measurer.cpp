#include "platform/ui/text/fixed_metric_measurer.h"

#include <algorithm>

#include "platform/ui/text/layout_common.h"
#include "platform/ui/text/utf16_index.h"

namespace platform {

namespace {

using textdetail::Paragraph;

constexpr double kEpsilon = 1e-9;

struct Glyph {
    size_t index;  // UTF-16 index
    size_t units;
    double width;
    double ascent;
    double descent;
    bool lineBreak;  // ends its line; a "\r\n" pair is one break, its '\r' marked as joined
    bool joined;     // the '\r' of a "\r\n"
    bool space;
    bool wide;  // outside ASCII, or an attachment: lines may break on either side
};

bool isLineBreak(char32_t c) {
    return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029;
}
bool isSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000;
}

struct LineSpan {
    size_t begin;  // glyph indexes [begin, end)
    size_t end;
    double indent;       // head indent of the line
    bool endsParagraph;  // at a line break or the text's end, not where it wraps
};

}  // namespace

Size FixedMetricMeasurer::boundingSize(const AttributedString& text, const TextLayoutOptions& options) {
    return run(text, options, false).size;
}

TextLayout FixedMetricMeasurer::layout(const AttributedString& text, const TextLayoutOptions& options) {
    return run(text, options, true);
}

TextLayout FixedMetricMeasurer::run(const AttributedString& text, const TextLayoutOptions& options,
                                    bool withCharacters) {
    TextLayout out;
    if (text.empty()) return out;
    const Paragraph para = textdetail::resolveParagraph(text, options);
    const double descentFactor = lineHeightFactor_ - 1;

    // Measure every character.
    std::vector<Glyph> glyphs;
    const std::string& s = text.string();
    size_t unit = 0;
    for (size_t pos = 0; pos < s.size();) {
        const textdetail::CodePoint cp = textdetail::decodeAt(s, pos);
        const TextAttributes attrs = text.attributesAt(unit);
        const double size = attrs.font ? attrs.font->pointSize() : options.font.pointSize();
        Glyph g{unit,  cp.units(),           0,
                size,  descentFactor * size, false,
                false, isSpace(cp.value),    cp.value >= 0x80};
        if (isLineBreak(cp.value)) {
            g.lineBreak = true;
            g.joined = cp.value == '\r' && pos + 1 < s.size() && s[pos + 1] == '\n';
        } else if (cp.value == 0xFFFC && attrs.attachment) {
            const Rect& b = attrs.attachment->bounds;
            g.width = b.width();
            g.ascent = std::max(0.0, b.height() + b.minY());
            g.descent = std::max(0.0, -b.minY());
        } else {
            g.width =
                static_cast<double>(cp.units()) * (cp.value < 0x80 ? asciiFactor_ : otherFactor_) * size;
        }
        glyphs.push_back(g);
        unit += cp.units();
        pos += cp.bytes;
    }

    // Break into lines: forced at line breaks, greedy at the width.
    const bool charWrap = para.lineBreakMode == LineBreakMode::CharWrapping;
    auto canBreakBefore = [&](size_t j) {
        const Glyph& prev = glyphs[j - 1];
        const Glyph& cur = glyphs[j];
        if (cur.space) return false;  // spaces hang at the end of a line
        return charWrap || prev.space || prev.wide || cur.wide;
    };
    std::vector<LineSpan> spans;
    size_t start = 0;
    bool paragraphStart = true;
    while (start <= glyphs.size()) {
        const double indent = para.indent(paragraphStart);
        const double room = para.wrapWidth - indent;
        double width = 0;
        size_t lastBreak = start;  // start of the line: no break found yet
        size_t j = start;
        size_t end = glyphs.size();
        bool forced = false;
        for (; j < glyphs.size(); ++j) {
            const Glyph& g = glyphs[j];
            if (g.lineBreak) {
                if (g.joined && j + 1 < glyphs.size()) ++j;
                end = j + 1;
                forced = true;
                break;
            }
            if (j > start && canBreakBefore(j)) lastBreak = j;
            if (para.wraps() && !g.space && j > start && width + g.width > room + kEpsilon) {
                end = lastBreak > start ? lastBreak : j;
                break;
            }
            width += g.width;
        }
        spans.push_back({start, end, indent, forced || end >= glyphs.size()});
        if (end >= glyphs.size()) {
            // A text ending in a line break has one more, empty, line.
            if (forced) spans.push_back({glyphs.size(), glyphs.size(), para.indent(true), true});
            break;
        }
        start = end;
        paragraphStart = forced;
    }

    if (para.maximumNumberOfLines > 0 && spans.size() > para.maximumNumberOfLines) {
        spans.resize(para.maximumNumberOfLines);
        out.truncated = true;
    }

    // Place the lines.
    double y = 0;
    double widest = 0;
    for (size_t i = 0; i < spans.size(); ++i) {
        const LineSpan& span = spans[i];
        TextLine line;
        double ascent = 0, descent = 0, width = 0, used = 0;
        size_t ink = span.begin;  // just past the line's last glyph that is no space or break
        for (size_t k = span.begin; k < span.end; ++k) {
            const Glyph& g = glyphs[k];
            ascent = std::max(ascent, g.ascent);
            descent = std::max(descent, g.descent);
            width += g.width;
            if (!g.space && !g.lineBreak) {
                used = width;
                ink = k + 1;
            }
        }
        // Spaces hang where a line wraps; those ending a paragraph count as far as they fit the line
        // (the last line a line limit leaves shows no paragraph's end).
        const bool cutHere = out.truncated && i + 1 == spans.size();
        if (span.endsParagraph && !cutHere) {
            const double room = para.wrapWidth - span.indent;
            for (size_t k = ink; k < span.end && glyphs[k].space && used + glyphs[k].width <= room + kEpsilon;
                 ++k)
                used += glyphs[k].width;
        }
        if (span.begin == span.end) {
            // An empty last line takes the font of the break before it.
            const Glyph& before = glyphs.back();
            ascent = before.ascent;
            descent = before.descent;
        }
        const size_t from = span.begin < glyphs.size() ? glyphs[span.begin].index : text.length();
        const size_t to = span.end < glyphs.size() ? glyphs[span.end].index : text.length();
        line.range = {from, to - from};
        line.rect = Rect(span.indent, y, used, ascent + descent + para.lineSpacing);
        line.baseline = y + ascent;
        y += line.rect.height();
        widest = std::max(widest, span.indent + used);
        out.lines.push_back(std::move(line));
    }
    const double container = para.wraps() ? para.wrapWidth : widest;
    for (size_t i = 0; i < out.lines.size(); ++i) {
        TextLine& line = out.lines[i];
        const double indent = spans[i].indent;
        line.rect.origin.x =
            indent + std::max(0.0, (container - indent - line.rect.width()) * para.alignmentFactor());
        if (!withCharacters) continue;
        double x = line.rect.minX();
        for (size_t k = spans[i].begin; k < spans[i].end; ++k) {
            const Glyph& g = glyphs[k];
            line.characters.push_back({g.index, g.units, x, g.width});
            x += g.width;
        }
    }
    out.size = Size(widest, y);
    return out;
}

}  // namespace platform
