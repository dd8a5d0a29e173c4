/*
 * Keeps a line of text in text_ and works out positions on demand from the bounds, the side views'
 * frames and the measured text. Typing, pasting and deleting go through replaceText, which asks
 * the delegate, changes text_ and calls textChanged to lay out and tell listeners; clear asks its
 * own question but ends in textChanged too. The responder hooks flip editing_, on which the side
 * views, the clear button and the text's position can depend. textRect reads the hidden flags and
 * frames that layoutSubviews sets, so a changed side view counts only after a layout.
 */
#include "platform/ui/text_field.h"

#include <algorithm>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/text.h"
#include "platform/ui/label.h"
#include "platform/ui/text/text_measurer.h"

namespace platform {

TextField::TextField() = default;

TextField::TextField(const Rect& frame) : Control(frame) {}

std::string TextField::describe() const {
    if (text_.empty()) return placeholder_.empty() ? std::string() : "placeholder=\"" + placeholder_ + "\"";
    return "\"" + displayedText() + "\"";
}

void TextField::setText(std::string text) {
    text_ = std::move(text);
    setNeedsLayout();
}

std::string TextField::displayedText() const {
    return isSecureTextEntry() ? textedit::masked(text_) : text_;
}

void TextField::setLeftView(std::shared_ptr<View> v) {
    // The old view leaves the hierarchy before the pointer to it is replaced; a null v just
    // removes it.
    if (leftView_) leftView_->removeFromSuperview();
    leftView_ = std::move(v);
    if (leftView_) addSubview(leftView_);
    setNeedsLayout();
}

void TextField::setLeftViewMode(TextFieldViewMode m) {
    leftViewMode_ = m;
    setNeedsLayout();
}

// --- first responder ---

bool TextField::canBecomeFirstResponder() const {
    return isEnabled() && isUserInteractionEnabled();
}

bool TextField::becomeFirstResponder() {
    // A field that is already editing succeeds without asking the delegate a second time.
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    if (auto d = delegate_.lock()) {
        if (!d->textFieldShouldBeginEditing(*this)) return false;
    }
    return Control::becomeFirstResponder();
}

bool TextField::canResignFirstResponder() const {
    if (auto d = delegate_.lock()) return d->textFieldShouldEndEditing(const_cast<TextField&>(*this));
    return true;
}

void TextField::postNotification(const char* name) {
    NotificationCenter::defaultCenter().post(name, {{"object", NotificationValue(sharedAs<TextField>())}});
}

void TextField::didBecomeFirstResponder() {
    // The delegate and the actions may drop the last outside reference to the field; this one
    // keeps it alive until the method returns.
    auto keep = sharedAs<TextField>();
    // Set before the callbacks, so isEditing() is already true when the delegate and the actions
    // look at it.
    editing_ = true;
    showKeyboard();
    if (auto d = delegate_.lock()) d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(ControlEvent::EditingDidBegin);
    postNotification(kDidBeginEditingNotification);
    setNeedsLayout();
}

void TextField::didResignFirstResponder() {
    auto keep = sharedAs<TextField>();
    // Cleared first, so listeners told of the end see a field that is no longer editing.
    editing_ = false;
    hideKeyboard();
    if (auto d = delegate_.lock()) d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEvent::EditingDidEnd);
    postNotification(kDidEndEditingNotification);
    setNeedsLayout();
}

void TextField::touchesEnded(const Touch& touch) {
    Control::touchesEnded(touch);
    // A touch that began here but was dragged out of the bounds does not start editing.
    if (isEnabled() && bounds().contains(touch.locationIn(this))) becomeFirstResponder();
}

// --- typing ---

void TextField::textChanged() {
    // Callers store the new text before calling, so the actions and observers below read the
    // changed value.
    setNeedsLayout();
    sendActionsForControlEvents(ControlEvent::EditingChanged);
    postNotification(kTextDidChangeNotification);
}

bool TextField::replaceText(TextRange range, const std::string& replacement) {
    if (!isEnabled()) return false;
    auto keep = sharedAs<TextField>();
    if (auto d = delegate_.lock()) {
        if (!d->textFieldShouldChangeCharacters(*this, range, replacement)) return false;
    }
    // The text is read after the delegate has answered. If the delegate changed it meanwhile, the
    // range applies to the new text, clamped to its length.
    text_ = textedit::replace(text_, range, replacement);
    textChanged();
    return true;
}

bool TextField::insertText(const std::string& text) {
    // An empty range at the text's length replaces nothing, so the text is appended.
    return replaceText({utf16Length(text_), 0}, text);
}

void TextField::typeText(const std::string& text) {
    // Each character is its own question to the delegate, and insertText takes the end anew each
    // time: if "3" is refused, typing "138" leaves "18". A line break never enters the text here;
    // it acts as the return key.
    for (auto& ch : textedit::characters(text)) {
        if (ch == "\n") {
            pressReturn();
            continue;
        }
        insertText(ch);
    }
}

void TextField::deleteBackward() {
    if (text_.empty()) return;
    // The range covers a whole character, so an emoji made of a surrogate pair goes as two units
    // in one step.
    replaceText(textedit::lastCharacter(text_), "");
}

void TextField::pressReturn() {
    auto keep = sharedAs<TextField>();
    if (auto d = delegate_.lock()) {
        if (!d->textFieldShouldReturn(*this)) return;
    }
    // Fields that act on the return key end editing, as on the phone.
    bool ends = actionCount(ControlEvent::EditingDidEndOnExit) > 0;
    // The actions were counted before they run, so one that removes itself does not stop the field
    // from resigning.
    sendActionsForControlEvents(ControlEvent::EditingDidEndOnExit);
    if (ends) resignFirstResponder();
}

void TextField::clear() {
    if (auto d = delegate_.lock()) {
        if (!d->textFieldShouldClear(*this)) return;
    }
    // The delegate is asked even when the field is empty, but no change is announced then.
    if (text_.empty()) return;
    text_.clear();
    textChanged();
}

// --- layout ---

bool TextField::showsSideView(TextFieldViewMode mode) const {
    switch (mode) {
        case TextFieldViewMode::Never:
            return false;
        case TextFieldViewMode::Always:
            return true;
        case TextFieldViewMode::WhileEditing:
            return editing_;
        case TextFieldViewMode::UnlessEditing:
            return !editing_;
    }
    return false;
}

Rect TextField::textRect() const {
    const Rect b = bounds();
    const double pad = borderStyle_ == TextBorderStyle::None ? 0 : 7;
    double left = b.minX() + pad, right = b.maxX() - pad;
    // A side view takes room only while it is visible and still a child of this field; one that
    // was moved to another parent is ignored.
    const auto shown = [this](const std::shared_ptr<View>& side) {
        return side && !side->isHidden() && side->superview().get() == this;
    };
    if (shown(leftView_)) left = std::max(left, leftView_->frame().maxX());
    if (shown(rightView_)) right = std::min(right, rightView_->frame().minX());
    if (auto clear = clearButtonRect()) right = std::min(right, clear->minX() - 2);
    // Side views wider than the field would make the width negative; it stops at zero.
    return Rect(left, b.minY(), std::max(0.0, right - left), b.height());
}

std::optional<Rect> TextField::clearButtonRect() const {
    const bool shows =
        !text_.empty() && (clearButtonMode_ == TextFieldViewMode::Always ||
                           (clearButtonMode_ == TextFieldViewMode::WhileEditing && editing_) ||
                           (clearButtonMode_ == TextFieldViewMode::UnlessEditing && !editing_));
    if (!shows) return std::nullopt;
    const Rect b = bounds();
    const double pad = borderStyle_ == TextBorderStyle::None ? 0 : 7;
    double right = b.maxX() - pad;
    if (rightView_ && !rightView_->isHidden() && rightView_->superview().get() == this)
        right = std::min(right, rightView_->frame().minX());
    constexpr double kSide = 19;
    // In a bordered field 200 wide without a right view, right is 193, so the box runs from 172 to
    // 191 and textRect ends the text at 170.
    return Rect(right - kSide - 2, b.midY() - kSide / 2, kSide, kSide);
}

double TextField::shownTextWidth() const {
    const std::string shown = text_.empty() ? placeholder_ : displayedText();
    return shown.empty() ? 0 : TextMeasurer::shared().boundingSize(shown, font_).width;
}

double TextField::placedX(double width, bool keepEndInSight) const {
    const Rect room = textRect();
    // The alignment matters only when the run fits; a wider run is pinned to one edge of the room.
    if (width <= room.width()) {
        switch (alignment_) {
            case TextAlignment::Center:
                return room.minX() + (room.width() - width) / 2;
            case TextAlignment::Right:
                return room.maxX() - width;
            default:
                return room.minX();
        }
    }
    return keepEndInSight ? room.maxX() - width : room.minX();
}

double TextField::textOriginX() const {
    // While the text is edited, the caret after it takes room of its own.
    if (text_.empty() || !editing_) return placedX(shownTextWidth(), false);
    // The caret's width is counted in, so both fit at the end. In a room from 0 to 100, text 120
    // wide starts at 100 - 122 = -22 and ends at 98, where the caret's two points begin.
    return placedX(shownTextWidth() + kCaretWidth, true);
}

Rect TextField::caretRect() const {
    const double lineHeight = TextMeasurer::shared().lineHeight(font_);
    // In an empty field the caret stands where typing starts, whatever the placeholder's place.
    const double x = text_.empty() ? placedX(kCaretWidth, false) : textOriginX() + shownTextWidth();
    return Rect(x, bounds().midY() - lineHeight / 2, kCaretWidth, lineHeight);
}

Size TextField::sizeThatFits(Size size) const {
    double lh = TextMeasurer::shared().lineHeight(font_);
    double w =
        TextMeasurer::shared().boundingSize(text_.empty() ? placeholder_ : displayedText(), font_).width;
    // Side views count by their mode, not their hidden flag, so the size is right even before the
    // first layout.
    if (leftView_ && showsSideView(leftViewMode_)) w += leftView_->width();
    if (rightView_ && showsSideView(rightViewMode_)) w += rightView_->width();
    return ceilToPixels({w, lh + 4});
}

void TextField::layoutSubviews() {
    Control::layoutSubviews();
    Rect b = bounds();
    // The views keep their own size and are centred vertically. The hidden flag is set from the
    // mode here, which is why a change of mode or of editing_ asks for a layout.
    if (leftView_) {
        leftView_->setHidden(!showsSideView(leftViewMode_));
        leftView_->setFrame(
            Rect(0, (b.height() - leftView_->height()) / 2, leftView_->width(), leftView_->height()));
    }
    if (rightView_) {
        rightView_->setHidden(!showsSideView(rightViewMode_));
        rightView_->setFrame(Rect(b.width() - rightView_->width(), (b.height() - rightView_->height()) / 2,
                                  rightView_->width(), rightView_->height()));
    }
}

}  // namespace platform
