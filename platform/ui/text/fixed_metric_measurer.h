#pragma once
// A text measurer with known metrics, for tests that expect exact sizes:
// - an ASCII unit is asciiFactor × size wide, any other UTF-16 unit otherFactor × size (an emoji,
//   two units, is twice that); line breaks are zero-wide; an attachment is its bounds' width;
// - a line is lineHeightFactor × size high (ascent = size, the rest below the baseline), or as
//   tall as an attachment on it needs;
// - words wrap at spaces and between any two characters outside ASCII (so Chinese wraps anywhere);
//   a word longer than the line breaks between characters; character wrapping breaks anywhere.
// - a line limit cuts the text after the last line shown, without an ellipsis.
// With the defaults a 10-point "ab中" is 20 wide and a line 12 high.

#include "platform/ui/text/text_measurer.h"

namespace platform {

class FixedMetricMeasurer : public TextMeasurer {
  public:
    explicit FixedMetricMeasurer(double asciiFactor = 0.5, double otherFactor = 1.0,
                                 double lineHeightFactor = 1.2)
        : asciiFactor_(asciiFactor), otherFactor_(otherFactor), lineHeightFactor_(lineHeightFactor) {}

    TextLayout layout(const AttributedString& text, const TextLayoutOptions& options) override;
    Size boundingSize(const AttributedString& text, const TextLayoutOptions& options) override;
    double lineHeight(const Font& font) override { return lineHeightFactor_ * font.pointSize(); }
    using TextMeasurer::boundingSize;

  private:
    TextLayout run(const AttributedString& text, const TextLayoutOptions& options, bool withCharacters);

    double asciiFactor_;
    double otherFactor_;
    double lineHeightFactor_;
};

}  // namespace platform
