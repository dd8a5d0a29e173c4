#pragma once
// A scrollable, editable multi-line text view. Typing works as in TextField: typeText("a\nb") asks
// textViewShouldChangeText for each character (the return key is "\n"), applies the accepted ones,
// then calls textViewDidChange and posts "UITextViewTextDidChangeNotification" (user info "object":
// the view). setText() changes the text quietly. Its content size follows the text: the text
// measured in the width inside textContainerInset and the line padding, plus the insets.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/scroll_view.h"
#include "platform/ui/text/attributed_string.h"
#include "platform/ui/text/font.h"
#include "platform/ui/text_input.h"

namespace platform {

class TextView;

// Also the scroll view's delegate.
class TextViewDelegate : public ScrollViewDelegate {
  public:
    virtual bool textViewShouldBeginEditing(TextView& view) { return true; }
    virtual void textViewDidBeginEditing(TextView& view) {}
    virtual bool textViewShouldEndEditing(TextView& view) { return true; }
    virtual void textViewDidEndEditing(TextView& view) {}
    virtual bool textViewShouldChangeText(TextView& view, TextRange range, const std::string& replacement) {
        return true;
    }
    virtual void textViewDidChange(TextView& view) {}
};

class TextView : public ScrollView, public TextInputTraits {
  public:
    static constexpr const char* kTextDidChangeNotification = "UITextViewTextDidChangeNotification";
    static constexpr const char* kDidBeginEditingNotification = "UITextViewTextDidBeginEditingNotification";
    static constexpr const char* kDidEndEditingNotification = "UITextViewTextDidEndEditingNotification";
    // Space each line leaves at its two ends.
    static constexpr double kLinePadding = 5;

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
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool s) { selectable_ = s; }
    EdgeInsets textContainerInset() const { return containerInset_; }
    void setTextContainerInset(const EdgeInsets& e);
    // Selection (UTF-16); typing replaces it. After typing the caret stands after the new text.
    TextRange selectedRange() const { return selection_; }
    void setSelectedRange(TextRange r);

    std::weak_ptr<TextViewDelegate> textViewDelegate() const { return delegate_; }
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
    // The attributed string drawn.
    AttributedString displayedText() const;

  protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;
    bool isEditingNow() const override { return editing_; }

  private:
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
};

}  // namespace platform
