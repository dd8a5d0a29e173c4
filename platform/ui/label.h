#pragma once
// A label: plain or attributed text in a font, measured by the shared text measurer. The text is
// drawn vertically centred in the bounds, as the phone does. As on the phone, a label draws no more
// lines than its bounds are high enough for (one at least; the last shown line ends in "…" when
// text is left out), and a one-line label that adjusts its font size to the width draws text too
// wide for its bounds in a smaller font, down to minimumScaleFactor of each font's size, before it
// truncates it.
//
// A label lays out no more of its text than it can show, whatever its line limit (shownUnitsAtMost):
// its lines (its limit, but never more than the lines of its smallest font that fill the screen's
// height), each as many UTF-16 units as the narrowest glyphs of its smallest font fill across the
// screen (or its bounds, when wider). A text that fits there, any text a screen shows in full, is laid
// out and sized whole. The rest of a longer text, which only comes from outside (a name in a list row,
// an encyclopedia entry's field, a page's alert), is never measured: the label lays out the head it
// can show in at most a screenful of lines, the last ending in "…" as it would for the whole text. So
// a label sized to fit such a text (numberOfLines 0) is about a screen high, and a one-line label's
// natural width (sizeThatFits) is at least the screen's rather than the whole text's: wider than
// anything that places it. A label that truncates its head or middle shows its text's end and is laid
// out whole (no label of outside text does).
//
// A label inside a list row (a table or collection cell) that sets no line limit of its own lays out
// at most kMostListRowUnits UTF-16 units (the size of an article body's part, which a row lays out in
// bounded time): a longer text shows as many lines as fill the screen's height and ends in "…". So no
// row costs more than the lines it can show, however long a text it is given.

#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/text/attributed_string.h"
#include "platform/ui/text/font.h"
#include "platform/ui/text/text_measurer.h"
#include "platform/ui/view.h"

namespace platform {

class Label : public View {
  public:
    Label();
    explicit Label(const Rect& frame);
    std::string className() const override { return "Label"; }
    // The text in quotes.
    std::string describe() const override;

    // The plain text (the attributed text's characters when that was set last).
    const std::string& text() const;
    void setText(std::string text);
    const std::optional<AttributedString>& attributedText() const { return attributedText_; }
    // Setting it replaces the plain text; setting the plain text clears it.
    void setAttributedText(std::optional<AttributedString> text);

    const Font& font() const { return font_; }
    void setFont(const Font& font);
    // A font by the app's name for it ("Arial", "MicrosoftYaHei"); unknown names fall back to the
    // system sans.
    void setFont(const std::string& name, double size) { setFont(Font::named(name, size)); }
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& c) { textColor_ = c; }
    std::optional<Color> highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(std::optional<Color> c) { highlightedTextColor_ = c; }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h) { highlighted_ = h; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a) { alignment_ = a; }
    // 0: as many as the text needs. Default 1.
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int n);
    // The longest text a label in a list row without a line limit of its own shows whole.
    static constexpr size_t kMostListRowUnits = 8000;
    // What of an outside text a list row's label needs: the text itself up to kMostListRowUnits
    // units, else its head one character past that bound (the label still sees a long text, shows
    // the same first kMostListRowUnits units and ends them in "…"). A cell filling a label from a
    // text that may be long cuts it with this before it builds an attributed string of it, so no row
    // pays for the tail (copies, the UTF-16 index) of a text it never shows.
    static std::string listRowText(std::string_view text);
    // The line limit the label lays out with: numberOfLines, or for a text longer than it can show
    // (shownUnitsAtMost), the lines of its smallest font that fill the screen's height when fewer
    // (0: none).
    size_t effectiveNumberOfLines() const;
    // The most UTF-16 units of its text the label lays out (std::string_view::npos: all of it).
    size_t shownUnitsAtMost() const;
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode m) { lineBreakMode_ = m; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    void setAdjustsFontSizeToFitWidth(bool a);
    // The smallest share of the font size a one-line label shrinks to (0: as far as it takes).
    double minimumScaleFactor() const { return minimumScaleFactor_; }
    void setMinimumScaleFactor(double f);
    // The share of the font size the text is drawn at in the current bounds (1 unless it shrinks).
    double fontScale() const;

    // The size of a text measured as a label of it lays it out: in `options` as given, but of no
    // more of the text than a label in those options (font, width, line limit) shows, in no more
    // lines than it shows that in (shownUnitsAtMost, effectiveNumberOfLines). For any text a screen
    // shows in full, the text's own size. What places or sizes a view by a text that may come from
    // outside measures it here rather than through the measurer.
    static Size shownTextSize(const AttributedString& text, const TextLayoutOptions& options);
    // Plain text in one font, wrapped at `width` (kUnlimited: one line per paragraph).
    static Size shownTextSize(const std::string& text, const Font& font,
                              double width = TextLayoutOptions::kUnlimited);

    // The text's size within `size` (its width wraps; 0 or less: no wrap), at most numberOfLines
    // lines, in the label's own font, rounded up to whole pixels.
    Size sizeThatFits(Size size) const override;
    // The text laid out in the current bounds, in label coordinates (vertically centred).
    TextLayout textLayout() const;
    // Index (UTF-16) of the character under a point of the label, or none.
    std::optional<size_t> characterIndexAtPoint(Point p) const;

    // The attributed string drawn: the attributed text, or the plain text in font and colour, at
    // the font scale of the current bounds.
    AttributedString displayedText() const;
    // How displayedText() is laid out when drawn `width` wide in the current bounds: the label's
    // font at the bounds' font scale, and no more lines than the bounds' height holds.
    TextLayoutOptions layoutOptions(double width) const;

  private:
    // The text and options at a given share of the font sizes, without the bounds' line limit.
    AttributedString textAtScale(double scale) const;
    // The first shownUnitsAtMost() units of a text longer than that, which is all that is laid out
    // (they fill more lines than are shown); none when the text is laid out whole. Only the head is
    // ever read of the text.
    const AttributedString* shownHead() const;
    void forgetHead();
    // The lines of the smallest font drawn that fill the screen's height.
    size_t screenfulOfLines() const;
    bool inListRow() const;
    // The smallest point size the label draws any of its text in (its font, the attributed runs'
    // fonts, shrunk as far as it shrinks to fit its width).
    double smallestDrawnSize() const;
    TextLayoutOptions optionsAtScale(double width, double scale) const;

    std::string text_;
    std::optional<AttributedString> attributedText_;
    // The head of a text longer than the label shows (shownUnitsAtMost), made once per text and
    // length; cut_ tells whether the text was longer (when headChecked_ for headUnits_).
    mutable std::optional<AttributedString> head_;
    mutable size_t headUnits_ = 0;
    mutable bool headChecked_ = false;
    mutable bool cut_ = false;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::black();
    std::optional<Color> highlightedTextColor_;
    TextAlignment alignment_ = TextAlignment::Natural;
    LineBreakMode lineBreakMode_ = LineBreakMode::TruncatingTail;
    int numberOfLines_ = 1;
    bool highlighted_ = false;
    bool enabled_ = true;
    bool adjustsFontSizeToFitWidth_ = false;
    double minimumScaleFactor_ = 0;
};

// Rounds a measured size up to whole pixels of the main screen.
Size ceilToPixels(Size size);

}  // namespace platform
