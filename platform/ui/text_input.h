#pragma once
// What text fields and text views share: keyboard settings, the input view that replaces the
// keyboard, and the editing arithmetic in UTF-16 units.

#include <memory>
#include <string>

#include "platform/ui/text/attributed_string.h"
#include "platform/ui/view.h"

namespace platform {

enum class KeyboardType {
    Default,
    ASCIICapable,
    NumbersAndPunctuation,
    URL,
    NumberPad,
    PhonePad,
    NamePhonePad,
    EmailAddress,
    DecimalPad
};
enum class ReturnKeyType { Default, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall };

class TextInputTraits {
  public:
    virtual ~TextInputTraits() = default;
    void setKeyboardType(KeyboardType t) { keyboardType_ = t; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType t) { returnKeyType_ = t; }
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool s) { secure_ = s; }
    // A view shown in the keyboard's place while editing (null: the keyboard).
    std::shared_ptr<View> inputView() const { return inputView_; }
    void setInputView(std::shared_ptr<View> v) { inputView_ = std::move(v); }
    std::shared_ptr<View> inputAccessoryView() const { return accessoryView_; }
    void setInputAccessoryView(std::shared_ptr<View> v) { accessoryView_ = std::move(v); }
    // While editing: shows the keyboard again for a changed input view.
    void reloadInputViews();

  protected:
    // The keyboard comes up for this input (its height follows the input view).
    void showKeyboard();
    // The keyboard goes down unless the responder taking over is another text input.
    void hideKeyboard();
    virtual bool isEditingNow() const = 0;

  private:
    KeyboardType keyboardType_ = KeyboardType::Default;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    bool secure_ = false;
    std::shared_ptr<View> inputView_;
    std::shared_ptr<View> accessoryView_;
};

namespace textedit {
// `text` with the UTF-16 range replaced (the range clamped to the text).
std::string replace(const std::string& text, TextRange range, const std::string& replacement);
// The range of the last character (two units for one outside the basic plane); empty for "".
TextRange lastCharacter(const std::string& text);
// The UTF-8 characters of `text`, one string each.
std::vector<std::string> characters(const std::string& text);
// One bullet per character, as a secure field shows its text.
std::string masked(const std::string& text);
}  // namespace textedit

}  // namespace platform
