#include "platform/ui/text_view.h"

#include <algorithm>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/text.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/text/shown_start.h"
#include "platform/ui/text/text_measurer.h"

namespace platform {

TextView::TextView() = default;

TextView::TextView(const Rect& frame) : ScrollView(frame) {}

std::string TextView::describe() const {
    return "\"" + text() + "\"";
}

const std::string& TextView::text() const {
    return attributedText_ ? attributedText_->string() : text_;
}

void TextView::setText(std::string text) {
    attributedText_.reset();
    text_ = std::move(text);
    selection_ = {utf16Length(text_), 0};
    updateContentSize();
}

void TextView::setAttributedText(std::optional<AttributedString> text) {
    attributedText_ = std::move(text);
    text_ = attributedText_ ? attributedText_->string() : std::string();
    selection_ = {utf16Length(text_), 0};
    updateContentSize();
}

void TextView::setFont(const Font& f) {
    font_ = f;
    updateContentSize();
}

void TextView::setEditable(bool e) {
    editable_ = e;
    if (!e && isFirstResponder()) resignFirstResponder();
}

void TextView::setSelectedRange(TextRange r) {
    size_t len = utf16Length(text());
    size_t from = std::min(r.location, len);
    selection_ = {from, std::min(r.length, len - from)};
}

void TextView::setDelegate(std::weak_ptr<TextViewDelegate> d) {
    delegate_ = d;
    ScrollView::setDelegate(std::move(d));
}

namespace {
// The start of `text` within both bounds of what a text view lays out.
ShownStart laidOutStart(std::string_view text) {
    ShownStart start = shownStart(text, TextView::kMostLaidOutUnits);
    const std::string_view head = text.substr(0, start.bytes);
    size_t breaks = 0;
    for (size_t at = head.find('\n'); at != std::string_view::npos; at = head.find('\n', at + 1)) {
        if (++breaks < TextView::kMostLaidOutLines || at + 1 == text.size()) continue;
        start.bytes = at + 1;
        start.units = utf16Length(head.substr(0, start.bytes));
        start.cut = true;
        start.atCluster = false;
        break;
    }
    return start;
}
}  // namespace

AttributedString TextView::displayedText() const {
    const std::string& all = text();
    const ShownStart start = laidOutStart(all);
    AttributedString shown;
    if (attributedText_) {
        shown = start.cut ? attributedText_->substring({0, start.units}) : *attributedText_;
    } else {
        TextAttributes attrs;
        attrs.font = font_;
        attrs.foregroundColor = textColor_;
        shown = AttributedString(std::string_view(text_).substr(0, start.bytes), attrs);
    }
    if (start.cut) appendEllipsis(shown);
    return shown;
}

TextLayoutOptions TextView::layoutOptions() const {
    TextLayoutOptions o;
    o.width =
        std::max(1.0, bounds().width() - containerInset_.left - containerInset_.right - 2 * kLinePadding);
    o.font = font_;
    o.alignment = alignment_;
    return o;
}

TextLayout TextView::textLayout() const {
    TextLayout layout = TextMeasurer::shared().layout(displayedText(), layoutOptions());
    const double dx = containerInset_.left + kLinePadding, dy = containerInset_.top;
    for (TextLine& line : layout.lines) {
        line.rect.origin.x += dx;
        line.rect.origin.y += dy;
        line.baseline += dy;
        for (CharacterBox& box : line.characters) box.x += dx;
    }
    return layout;
}

size_t TextView::closestPositionToPoint(Point p) const {
    const TextLayout layout = textLayout();
    // Past what is laid out: the end of what shows.
    const size_t length = laidOutStart(text()).units;
    if (layout.lines.empty()) return length;
    if (p.y < layout.lines.front().rect.minY()) return 0;
    if (p.y >= layout.lines.back().rect.maxY()) return length;
    return std::min(layout.caretIndexAt(p).value_or(length), length);
}

Rect TextView::caretRectForPosition(size_t position) const {
    const TextLayout layout = textLayout();
    const double spacing = [&] {
        const AttributedString shown = displayedText();
        auto style = shown.empty() ? std::nullopt : shown.attributesAt(0).paragraphStyle;
        return style ? std::max(0.0, style->lineSpacing) : 0.0;
    }();
    if (layout.lines.empty()) {
        // An empty view: the caret where its one line starts.
        const TextLayoutOptions o = layoutOptions();
        const double free = alignment_ == TextAlignment::Center  ? o.width / 2
                            : alignment_ == TextAlignment::Right ? o.width
                                                                 : 0;
        return Rect(containerInset_.left + kLinePadding + free, containerInset_.top, 2,
                    TextMeasurer::shared().lineHeight(font_));
    }
    // The line holding the position (a position at a line's end belongs to that line unless the line
    // ends in a break), else the last line.
    const TextLine* on = &layout.lines.back();
    for (const TextLine& line : layout.lines) {
        if (position < line.range.end() || (position == line.range.end() && &line == &layout.lines.back())) {
            on = &line;
            break;
        }
    }
    double x = on->rect.minX();
    for (const CharacterBox& box : on->characters) {
        if (box.width <= 0) continue;
        if (box.index >= position) {
            x = box.x;
            break;
        }
        x = box.x + box.width;
    }
    return Rect(x, on->rect.minY(), 2, std::max(0.0, on->rect.height() - spacing));
}

double TextView::textHeight(double width) const {
    TextLayoutOptions o;
    o.width = std::max(1.0, width - containerInset_.left - containerInset_.right - 2 * kLinePadding);
    o.font = font_;
    o.alignment = alignment_;
    // An empty view still holds one line for the caret.
    double h = text().empty() ? TextMeasurer::shared().lineHeight(font_)
                              : TextMeasurer::shared().boundingSize(displayedText(), o).height;
    return h + containerInset_.top + containerInset_.bottom;
}

Size TextView::sizeThatFits(Size size) const {
    double w = size.width > 0 ? size.width : bounds().width();
    return ceilToPixels({w, textHeight(w)});
}

void TextView::updateContentSize() {
    setContentSize(ceilToPixels({bounds().width(), textHeight(bounds().width())}));
}

void TextView::layoutSubviews() {
    ScrollView::layoutSubviews();
    updateContentSize();
}

// --- editing ---

bool TextView::canBecomeFirstResponder() const {
    return editable_ && isUserInteractionEnabled();
}

bool TextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    if (auto d = delegate_.lock()) {
        if (!d->textViewShouldBeginEditing(*this)) return false;
    }
    return ScrollView::becomeFirstResponder();
}

bool TextView::canResignFirstResponder() const {
    if (auto d = delegate_.lock()) return d->textViewShouldEndEditing(const_cast<TextView&>(*this));
    return true;
}

void TextView::postNotification(const char* name) {
    NotificationCenter::defaultCenter().post(name, {{"object", NotificationValue(sharedAs<TextView>())}});
}

void TextView::didBecomeFirstResponder() {
    auto keep = sharedAs<TextView>();
    editing_ = true;
    showKeyboard();
    if (auto d = delegate_.lock()) d->textViewDidBeginEditing(*this);
    postNotification(kDidBeginEditingNotification);
}

void TextView::didResignFirstResponder() {
    auto keep = sharedAs<TextView>();
    editing_ = false;
    hideKeyboard();
    if (auto d = delegate_.lock()) d->textViewDidEndEditing(*this);
    postNotification(kDidEndEditingNotification);
}

// A touch on the text is the text view's own: it places the caret, starts editing and goes no
// further up.
void TextView::touchesEnded(const Touch& touch) {
    installLongPress();
    if (!editable_) return;
    const TextRange before = selection_;
    setSelectedRange({closestPositionToPoint(touch.locationIn(this)), 0});
    if (!becomeFirstResponder()) selection_ = before;
}

// --- long press on an attachment ---

void TextView::didMoveToWindow() {
    ScrollView::didMoveToWindow();
    installLongPress();
}

void TextView::installLongPress() {
    if (longPressInstalled_ || weak_from_this().expired()) return;
    longPressInstalled_ = true;
    auto press = std::make_shared<LongPressGestureRecognizer>();
    press->setCancelsTouchesInView(true);
    std::weak_ptr<Responder> weak = weak_from_this();
    press->addAction([weak](GestureRecognizer& recognizer) {
        if (recognizer.state() != GestureState::Began) return;
        if (auto self = std::static_pointer_cast<TextView>(weak.lock()))
            self->longPressed(recognizer.locationInView(self.get()));
    });
    addGestureRecognizer(press);
}

void TextView::longPressed(Point p) {
    const TextLayout layout = textLayout();
    const auto index = layout.characterIndexAt(p);
    if (!index) return;
    const AttributedString shown = displayedText();
    const TextAttributes attributes = shown.attributesAt(*index);
    if (!attributes.attachment) return;
    auto keep = sharedAs<TextView>();
    if (auto d = delegate_.lock())
        d->textView_shouldInteractWithTextAttachment_inRange(*this, *attributes.attachment,
                                                             TextRange(*index, 1));
}

bool TextView::replaceText(TextRange range, const std::string& replacement) {
    if (!editable_) return false;
    auto keep = sharedAs<TextView>();
    if (auto d = delegate_.lock()) {
        if (!d->textViewShouldChangeText(*this, range, replacement)) return false;
    }
    std::string next = textedit::replace(text(), range, replacement);
    if (attributedText_) {
        attributedText_->replaceCharacters(attributedText_->clampRange(range), replacement);
        text_ = attributedText_->string();
    } else {
        text_ = std::move(next);
    }
    selection_ = {std::min(range.location, utf16Length(text_)) + utf16Length(replacement), 0};
    setSelectedRange(selection_);
    updateContentSize();
    if (auto d = delegate_.lock()) d->textViewDidChange(*this);
    postNotification(kTextDidChangeNotification);
    if (editing_) scrollCaretToVisible();
    return true;
}

void TextView::scrollCaretToVisible() {
    const Rect caret = caretRect();
    const double top = std::max(0.0, caret.minY() - containerInset_.top);
    const double bottom = caret.maxY() + containerInset_.bottom;
    scrollRectToVisible(Rect(caret.minX(), top, caret.width(), bottom - top), false);
}

bool TextView::insertText(const std::string& text) {
    return replaceText(selection_, text);
}

void TextView::typeText(const std::string& text) {
    for (auto& ch : textedit::characters(text)) insertText(ch);
}

void TextView::deleteBackward() {
    if (selection_.length > 0) {
        replaceText(selection_, "");
        return;
    }
    if (selection_.location == 0) return;
    std::string before = utf16SubstringTo(text(), selection_.location);
    replaceText(textedit::lastCharacter(before), "");
}

}  // namespace platform
