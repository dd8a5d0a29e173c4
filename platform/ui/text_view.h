#pragma once
// A scrollable, editable multi-line text view. Typing works as in TextField: typeText("a\nb") asks
// textViewShouldChangeText for each character (the return key is "\n"), applies the accepted ones,
// then calls textViewDidChange and posts "UITextViewTextDidChangeNotification" (user info "object":
// the view). setText() changes the text quietly. Its content size follows the text: the text
// measured in the width inside textContainerInset and the line padding, plus the insets.
//
// While editing, each change scrolls the text inside the view (after the delegate's didChange, which
// may resize the view) so that the caret's line shows whole, with the inset below it.
//
// The text is kept whole and laid out a block at a time (text_blocks.h): only the blocks on the screen
// and within half a screen of it are laid out, the others' heights estimated until they come near,
// and an edit lays out again only the blocks it touches. So any text, a server's article of 100,000
// lines included, opens, scrolls and takes typing anywhere at the cost of what shows.
//
// A tap places the caret at the tapped character (the nearest position; below the text, its end) and
// starts editing; a long press on an attachment asks the delegate. The caret's rectangle comes from
// caretRectForPosition(), which a subclass may change; the renderer draws it while editing.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/scroll_view.h"
#include "platform/ui/text/attributed_string.h"
#include "platform/ui/text/font.h"
#include "platform/ui/text/text_blocks.h"
#include "platform/ui/text/text_measurer.h"
#include "platform/ui/text_input.h"

namespace platform {

class TextView;

// Also the scroll view's delegate.
class TextViewDelegate : public virtual ScrollViewDelegate {
  public:
    virtual bool textViewShouldBeginEditing(TextView& view) { return true; }
    virtual void textViewDidBeginEditing(TextView& view) {}
    virtual bool textViewShouldEndEditing(TextView& view) { return true; }
    virtual void textViewDidEndEditing(TextView& view) {}
    virtual bool textViewShouldChangeText(TextView& view, TextRange range, const std::string& replacement) {
        return true;
    }
    virtual void textViewDidChange(TextView& view) {}
    // A long press on an attachment (a picture in the text). True lets the view go on with its own
    // handling (there is none headless).
    virtual bool textView_shouldInteractWithTextAttachment_inRange(TextView& view,
                                                                   const TextAttachment& attachment,
                                                                   TextRange range) {
        return true;
    }
};

class TextView : public ScrollView, public TextInputTraits {
  public:
    static constexpr const char* kTextDidChangeNotification = "UITextViewTextDidChangeNotification";
    static constexpr const char* kDidBeginEditingNotification = "UITextViewTextDidBeginEditingNotification";
    static constexpr const char* kDidEndEditingNotification = "UITextViewTextDidEndEditingNotification";
    // Space each line leaves at its two ends.
    static constexpr double kLinePadding = 5;
    // A text of at most this many units is measured whole, at any width (what a person types in a
    // bar that grows with its text); a longer one (only from outside: a server's article, a refilled
    // draft) is measured where it shows, block by block (text_blocks.h), and estimated elsewhere.
    static constexpr size_t kMeasuredWholeUnits = 4000;

    TextView();
    explicit TextView(const Rect& frame);
    std::string className() const override { return "TextView"; }
    std::string describe() const override;

    const std::string& text() const;
    void setText(std::string text);
    const std::optional<AttributedString>& attributedText() const { return attributedText_; }
    void setAttributedText(std::optional<AttributedString> text);
    const Font& font() const { return font_; }
    void setFont(const Font& f);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& c) { textColor_ = c; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a);
    bool isEditable() const { return editable_; }
    // Making it read-only ends editing.
    void setEditable(bool e);
    void setSelectable(bool s) { selectable_ = s; }
    EdgeInsets textContainerInset() const { return containerInset_; }
    // Selection (UTF-16); typing replaces it. After typing the caret stands after the new text.
    TextRange selectedRange() const { return selection_; }
    void setSelectedRange(TextRange r);

    // Sets the text delegate and the scroll delegate at once.
    void setDelegate(std::weak_ptr<TextViewDelegate> d);
    bool isEditing() const { return editing_; }

    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool canResignFirstResponder() const override;

    void typeText(const std::string& text);
    bool insertText(const std::string& text);
    bool replaceText(TextRange range, const std::string& replacement);
    void deleteBackward();

    // The width given (or the current one) and the text's height with the insets.
    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void touchesEnded(const Touch& touch) override;
    // The whole text with the view's font and colour where it sets none (drawn piece by piece).
    AttributedString displayedText() const;
    // What is drawn: the blocks of text on the screen and near it, each with its top left corner in
    // content coordinates, laid out with layoutOptions().
    struct ShownPiece {
        AttributedString text;
        Point origin;
    };
    std::vector<ShownPiece> shownPieces() const;
    TextLayoutOptions layoutOptions() const;

    // The lines of the text on the screen and near it (all of a short text) in the view's content
    // coordinates (inside the insets and the line padding), with the text's own indices; the size is
    // the whole text's, measured where it was laid out and estimated elsewhere.
    TextLayout textLayout() const;
    // The caret position nearest to a point of the content: the start above the text, the end below it.
    size_t closestPositionToPoint(Point p) const;
    // The caret at a position (UTF-16), in content coordinates: 2 points wide, as tall as its line
    // (without the line spacing). Subclasses may reshape it.
    virtual Rect caretRectForPosition(size_t position) const;
    // The caret of the selection's end.
    Rect caretRect() const { return caretRectForPosition(selection_.end()); }
    // Scrolls the least amount that shows the caret's line whole, with the text's insets around it.
    void scrollCaretToVisible();

  protected:
    void didMoveToWindow() override;
    void contentOffsetDidChange() override;
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;
    bool isEditingNow() const override { return editing_; }

  private:
    void installLongPress();
    void longPressed(Point p);
    double textHeight(double width) const;

    // The blocks: cut on demand, each measured once it is laid out (at blocksWidth_) and estimated
    // until then, and laid out again only when an edit touches it.
    struct Block {
        TextBlock at;
        double height = 0;
        bool measured = false;
        std::shared_ptr<const TextLayout> layout;  // in block coordinates, while it is kept
    };
    void forgetBlocks();
    void ensureBlocks() const;
    void blocksEdited(size_t fromByte, size_t oldToByte, size_t fromUnit, size_t oldToUnit) const;
    AttributedString blockText(const TextBlock& block) const;
    TextLayout layOutBlock(const TextBlock& block, const TextLayoutOptions& options) const;
    const TextLayout& blockLayout(size_t index) const;
    double estimatedHeight(const TextBlock& block, double width) const;
    double lineSpacing() const;
    const std::vector<double>& blockTops() const;
    size_t blockAtUnit(size_t unit) const;
    size_t blockAtY(double y) const;
    // Lays out the blocks from the visible area's top less a margin to its bottom plus one: [first, end).
    std::pair<size_t, size_t> shownBlocks() const;
    void placeBlockLines(size_t index, TextLayout& into) const;

    mutable std::vector<Block> blocks_;
    mutable bool blocksCut_ = false;
    mutable double blocksWidth_ = 0;
    mutable std::vector<double> tops_;  // blocks_.size() + 1 entries, from the text's top
    mutable bool topsStale_ = true;
    mutable size_t keptLayouts_ = 0;
    mutable double lineStep_ = 0;  // an estimated line: the font's line height and the spacing
    void updateContentSize();
    void postNotification(const char* name);

    std::string text_;
    std::optional<AttributedString> attributedText_;
    Font font_ = Font::systemFont(12);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Natural;
    bool editable_ = true;
    bool selectable_ = true;
    EdgeInsets containerInset_{8, 0, 8, 0};
    TextRange selection_;
    std::weak_ptr<TextViewDelegate> delegate_;
    bool editing_ = false;
    bool longPressInstalled_ = false;
};

}  // namespace platform
