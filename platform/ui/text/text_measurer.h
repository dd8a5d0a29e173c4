#pragma once
// Measuring and laying out text. Two back ends share this interface: Pango (the default, real fonts)
// and a fixed metric for tests (known widths per UTF-16 unit, so sizes are exact). The shared
// measurer is process-wide; views and app code measure through TextMeasurer::shared(). Main thread.
//
// Layout model (both back ends): lines from the top (y = 0), each line fragment as tall as its
// tallest font's line height plus the paragraph's line spacing (also below the last line); a text
// ending in a line break gets an empty last line; empty text measures 0 × 0. A line's width leaves out
// the spaces where it wraps (they hang past its end), but counts the spaces that end a paragraph, as
// far as they fit the wrap width: they are drawn, and a line too narrow for them is cut, so text
// measured on one line shows whole at the width measured. The paragraph style of the first character
// governs the whole text.

#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/geometry.h"
#include "platform/ui/text/attributed_string.h"
#include "platform/ui/text/font.h"

namespace platform {

struct TextLayoutOptions {
    static constexpr double kUnlimited = std::numeric_limits<double>::infinity();

    // Wrap width; kUnlimited (or 0 and below) lays each paragraph out on one line.
    double width = kUnlimited;
    // 0: as many lines as the text needs.
    size_t maximumNumberOfLines = 0;
    // For characters that set none.
    Font font;
    // Used when the text has no paragraph style, or its style leaves these at their defaults
    // (a label's own alignment and line-break mode).
    std::optional<TextAlignment> alignment;
    std::optional<LineBreakMode> lineBreakMode;
};

// One character's box on its line (x in layout coordinates); an emoji's box covers both its units.
struct CharacterBox {
    size_t index = 0;   // UTF-16 index of the character
    size_t length = 1;  // its UTF-16 units
    double x = 0;
    double width = 0;
};

struct TextLine {
    TextRange range;  // the line's units, its line break included
    Rect rect;        // the line fragment: x after alignment, width of the used part, height with spacing
    double baseline = 0;
    std::vector<CharacterBox> characters;  // visible characters in text order (filled by layout())
};

struct TextLayout {
    std::vector<TextLine> lines;
    Size size;               // widest line × sum of line fragment heights
    bool truncated = false;  // the line limit left text out

    // Index of the character under `p`, or none when p is above, below, left or right of the text
    // on its line.
    std::optional<size_t> characterIndexAt(Point p) const;
    // Index of the caret position nearest to `p` on the line at p's height (the line's start or end
    // when p lies beside it), or none when p is above or below every line.
    std::optional<size_t> caretIndexAt(Point p) const;
    // Box of the character at `index` in layout coordinates (its line's height), or none when it
    // is not shown.
    std::optional<Rect> characterRect(size_t index) const;
};

class TextMeasurer {
  public:
    virtual ~TextMeasurer() = default;

    // The process-wide measurer: Pango unless set otherwise.
    static TextMeasurer& shared();
    // Starts making Pango's shared context on a worker thread: fontconfig's set-up and the regular
    // system face are loaded there while the app starts up, instead of on the main thread at the
    // first text it lays out. Worth it only in a process about to lay out text: the first text waits
    // for the warm-up, and a process that ends first waits for it at its exit. Call on the main
    // thread; later calls, and calls once the context exists, do nothing.
    static void warmUpInBackground();

    // Full layout, with character boxes for hit testing.
    virtual TextLayout layout(const AttributedString& text, const TextLayoutOptions& options) = 0;
    // Bounding size only (the layout's size, without the per-character work).
    virtual Size boundingSize(const AttributedString& text, const TextLayoutOptions& options) = 0;
    // Line height of a font (without spacing).
    virtual double lineHeight(const Font& font) = 0;

    // Plain text in one font, wrapped at `width`, from the line-fragment origin.
    Size boundingSize(const std::string& text, const Font& font,
                      double width = TextLayoutOptions::kUnlimited);
    // Plain text on one line per paragraph.
    Size singleLineSize(const std::string& text, const Font& font) { return boundingSize(text, font); }
};

// Installs a measurer for the lifetime of this object and puts the previous one back (tests).
class ScopedTextMeasurer {
  public:
    explicit ScopedTextMeasurer(std::shared_ptr<TextMeasurer> measurer);
    ~ScopedTextMeasurer();
    ScopedTextMeasurer(const ScopedTextMeasurer&) = delete;
    ScopedTextMeasurer& operator=(const ScopedTextMeasurer&) = delete;

  private:
    std::shared_ptr<TextMeasurer> previous_;
};

}  // namespace platform
