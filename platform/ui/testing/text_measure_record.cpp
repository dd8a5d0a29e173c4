/*
 * Wraps the text measurer that is shared at construction in one that counts units, then forwards
 * each call to it, so results are unchanged. Line heights carry no text and are passed on
 * uncounted.
 */
#include "platform/ui/testing/text_measure_record.h"

#include <algorithm>

namespace platform::testing {

class TextMeasureRecord::Recorder : public TextMeasurer {
  public:
    // `inner` stays installed underneath (the scope keeps it) for as long as this one is.
    explicit Recorder(TextMeasurer& inner) : inner_(inner) {}

    TextLayout layout(const AttributedString& text, const TextLayoutOptions& options) override {
        note(text);
        return inner_.layout(text, options);
    }
    Size boundingSize(const AttributedString& text, const TextLayoutOptions& options) override {
        note(text);
        return inner_.boundingSize(text, options);
    }
    double lineHeight(const Font& font) override { return inner_.lineHeight(font); }
    using TextMeasurer::boundingSize;

    size_t longest = 0;
    size_t total = 0;

  private:
    void note(const AttributedString& text) {
        longest = std::max(longest, text.length());
        // Repeated work counts again: measuring a 5-unit text twice gives a total of 10 but a
        // longest of 5.
        total += text.length();
    }
    TextMeasurer& inner_;
};

// The recorder takes the current shared measurer before the scope installs the recorder; in the
// other order it would wrap itself and recurse.
TextMeasureRecord::TextMeasureRecord()
    : recorder_(std::make_shared<Recorder>(TextMeasurer::shared())),
      installed_(std::make_unique<ScopedTextMeasurer>(recorder_)) {}

TextMeasureRecord::~TextMeasureRecord() = default;

size_t TextMeasureRecord::longest() const {
    return recorder_->longest;
}

size_t TextMeasureRecord::total() const {
    return recorder_->total;
}

void TextMeasureRecord::reset() {
    recorder_->longest = 0;
    recorder_->total = 0;
}

}  // namespace platform::testing
