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
// A tap places the caret at the tapped character (the nearest position; below the text, its end) and
// starts editing; a long press on an attachment asks the delegate. The caret's rectangle comes from
// caretRectForPosition(), which a subclass may change; the renderer draws it while editing.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/scroll_view.h"
#include "platform/ui/text/attributed_string.h"
#include "platform/ui/text/font.h"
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
    // The most of its text a text view lays out: UTF-16 units, and lines (line breaks). What a user
    // types, an article of ten thousand characters in 500 paragraphs, fits; a longer text (only from outside:
    // a server's article, a refilled draft) is kept whole, edited where it shows and sent whole, but only its
    // start is laid out, drawn and scrolled through, ending in "…". Clusters are cut as labels cut them
    // (shownStart). So opening any text costs at most what this start costs.
    static constexpr size_t kMostLaidOutUnits = 10000;
    static constexpr size_t kMostLaidOutLines = 500;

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
    void setTextAlignment(TextAlignment a) { alignment_ = a; }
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
    // The attributed string drawn: the text, or of a longer one, the start that is laid out followed
    // by "…" (its indices are the text's own).
    AttributedString displayedText() const;

    // The text laid out in the view's content coordinates (inside the insets and the line padding).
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
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;
    bool isEditingNow() const override { return editing_; }

  private:
    void installLongPress();
    void longPressed(Point p);
    TextLayoutOptions layoutOptions() const;
    double textHeight(double width) const;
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
