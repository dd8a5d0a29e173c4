#pragma once
// The default text measurer: Pango with Cairo fonts at 72 dpi (one point is one unit), unhinted
// metrics and unrounded glyph positions, so sizes scale with the font size. The renderer draws from
// the same layouts (pango_text.h). Main thread only; the font map and context are made once.

#include "platform/ui/text/text_measurer.h"

namespace platform {

class PangoMeasurer : public TextMeasurer {
  public:
    TextLayout layout(const AttributedString& text, const TextLayoutOptions& options) override;
    Size boundingSize(const AttributedString& text, const TextLayoutOptions& options) override;
    double lineHeight(const Font& font) override;
    using TextMeasurer::boundingSize;
};

}  // namespace platform
