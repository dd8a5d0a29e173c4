#pragma once
// What both measurers read from a text and its options before laying it out. Internal.

#include <algorithm>
#include <cmath>

#include "platform/ui/text/text_measurer.h"

namespace platform::textdetail {

struct Paragraph {
    double lineSpacing = 0;
    TextAlignment alignment = TextAlignment::Natural;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrapping;
    double wrapWidth = TextLayoutOptions::kUnlimited;  // kUnlimited: no wrapping
    size_t maximumNumberOfLines = 0;                   // 0: no limit
    double firstLineHeadIndent = 0;                    // of each paragraph's first line
    double headIndent = 0;                             // of its other lines

    double indent(bool firstOfParagraph) const { return firstOfParagraph ? firstLineHeadIndent : headIndent; }

    bool wraps() const { return std::isfinite(wrapWidth); }
    // Share of the free width that goes left of a line.
    double alignmentFactor() const {
        switch (alignment) {
            case TextAlignment::Center:
                return 0.5;
            case TextAlignment::Right:
                return 1;
            default:
                return 0;
        }
    }
};

inline Paragraph resolveParagraph(const AttributedString& text, const TextLayoutOptions& options) {
    Paragraph p;
    const std::optional<ParagraphStyle> style =
        text.empty() ? std::nullopt : text.attributesAt(0).paragraphStyle;
    if (style) {
        p.lineSpacing = std::max(0.0, style->lineSpacing);
        p.firstLineHeadIndent = std::max(0.0, style->firstLineHeadIndent);
        p.headIndent = std::max(0.0, style->headIndent);
    }
    p.alignment = style && style->alignment != TextAlignment::Natural
                      ? style->alignment
                      : options.alignment.value_or(TextAlignment::Natural);
    p.lineBreakMode = style && style->lineBreakMode != LineBreakMode::WordWrapping
                          ? style->lineBreakMode
                          : options.lineBreakMode.value_or(LineBreakMode::WordWrapping);
    if (options.width > 0 && std::isfinite(options.width)) p.wrapWidth = options.width;
    p.maximumNumberOfLines = options.maximumNumberOfLines;
    return p;
}

}  // namespace platform::textdetail
