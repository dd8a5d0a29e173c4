#pragma once
// A one-line text field. Typing goes through the same steps as on the phone, so screens' filters
// work: typeText("138") asks the delegate's shouldChangeCharacters for each character, applies the
// accepted ones, then sends EditingChanged and posts "UITextFieldTextDidChangeNotification" (user
// info "object": the field) for each. setText() changes the text quietly, as on the phone.
//
// Editing: becomeFirstResponder() (asks shouldBeginEditing) shows the keyboard, calls
// textFieldDidBeginEditing, sends EditingDidBegin and posts "UITextFieldTextDidBeginEditingNotification";
// resignFirstResponder() (asks shouldEndEditing) does the reverse with the EditingDidEnd event and
// "UITextFieldTextDidEndEditingNotification". pressReturn() asks textFieldShouldReturn; on yes it
// sends EditingDidEndOnExit, and a field with actions for that event then resigns.
//
// A secure field never shows its text: describe() and displayedText() give one "•" per character.
//
// The text stands on one line in textRect(). Text that fits is placed by the alignment. Text wider
// than that shows its start while the field is not being edited; while it is, the text moves left so
// that its end and the caret after it (typing goes there) stay in sight.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/control.h"
#include "platform/ui/text/font.h"
#include "platform/ui/text_input.h"

namespace platform {

class TextField;

class TextFieldDelegate {
  public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField& field) { return true; }
    virtual void textFieldDidBeginEditing(TextField& field) {}
    virtual bool textFieldShouldEndEditing(TextField& field) { return true; }
    virtual void textFieldDidEndEditing(TextField& field) {}
    // `range` in UTF-16 units of the current text.
    virtual bool textFieldShouldChangeCharacters(TextField& field, TextRange range,
                                                 const std::string& replacement) {
        return true;
    }
    virtual bool textFieldShouldClear(TextField& field) { return true; }
    virtual bool textFieldShouldReturn(TextField& field) { return true; }
};

enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };
enum class TextBorderStyle { None, Line, Bezel, RoundedRect };

class TextField : public Control, public TextInputTraits {
  public:
    static constexpr const char* kTextDidChangeNotification = "UITextFieldTextDidChangeNotification";
    static constexpr const char* kDidBeginEditingNotification = "UITextFieldTextDidBeginEditingNotification";
    static constexpr const char* kDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";

    TextField();
    explicit TextField(const Rect& frame);
    std::string className() const override { return "TextField"; }
    // The text in quotes (masked when secure), or the placeholder as placeholder="…" when empty.
    std::string describe() const override;

    const std::string& text() const { return text_; }
    void setText(std::string text);
    // What the field shows of its text (bullets when secure).
    std::string displayedText() const;
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string p) { placeholder_ = std::move(p); }
    std::optional<Color> placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(std::optional<Color> c) { placeholderColor_ = c; }
    const Font& font() const { return font_; }
    void setFont(const Font& f) { font_ = f; }
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& c) { textColor_ = c; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a) { alignment_ = a; }
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle s) { borderStyle_ = s; }

    std::shared_ptr<View> leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<View> v);
    TextFieldViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(TextFieldViewMode m);

    std::weak_ptr<TextFieldDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<TextFieldDelegate> d) { delegate_ = std::move(d); }
    bool isEditing() const { return editing_; }

    // --- first responder ---
    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool canResignFirstResponder() const override;

    // --- typing (the user's keys; they also work when not editing, as a test's shortcut) ---
    // Each character as one key press.
    void typeText(const std::string& text);
    // One replacement at the end (a paste); returns whether the delegate accepted it.
    bool insertText(const std::string& text);
    // Replaces a UTF-16 range as the keyboard would (delegate asked, events sent).
    bool replaceText(TextRange range, const std::string& replacement);
    void deleteBackward();
    void pressReturn();
    // The clear button: asks textFieldShouldClear, then empties the field with the change events.
    void clear();

    // --- where the text shows (field coordinates) ---
    // The caret's width.
    static constexpr double kCaretWidth = 2;
    // The room of the text: the bounds less the border's padding, the side views shown and the
    // clear button when it shows.
    Rect textRect() const;
    // The clear button's box when it shows.
    std::optional<Rect> clearButtonRect() const;
    // The x where the text shown (the displayed text, or the placeholder when empty) starts: left of
    // textRect() when the text is moved to keep the caret in sight.
    double textOriginX() const;
    // The caret after the text, as tall as a line and centred in the field; meaningful while editing.
    Rect caretRect() const;

    // The line height plus a little room.
    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void touchesEnded(const Touch& touch) override;

  protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;
    bool isEditingNow() const override { return editing_; }

  private:
    void textChanged();
    void postNotification(const char* name);
    bool showsSideView(TextFieldViewMode mode) const;
    // The width of the text shown: the displayed text, or the placeholder when there is none.
    double shownTextWidth() const;
    // The x of a run `width` wide in textRect(): placed by the alignment when it fits, else its start
    // at the room's start, or its end at the room's end when `keepEndInSight`.
    double placedX(double width, bool keepEndInSight) const;

    std::string text_;
    std::string placeholder_;
    std::optional<Color> placeholderColor_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Natural;
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
    std::shared_ptr<View> leftView_, rightView_;
    TextFieldViewMode leftViewMode_ = TextFieldViewMode::Never;
    TextFieldViewMode rightViewMode_ = TextFieldViewMode::Never;
    std::weak_ptr<TextFieldDelegate> delegate_;
    bool editing_ = false;
};

}  // namespace platform
