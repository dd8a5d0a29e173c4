/*
 * Keeps a placeholder label inside a text view and in step with it. Typing arrives through the
 * text-change notification, while text set by code calls textDidChange directly; both end in the
 * same visibility check. Changes to the placeholder or font request a layout, where the label's
 * frame is computed.
 */
#include "common/vk_text_view.h"

#include "platform/ui/text/text_measurer.h"

using platform::Color;
using platform::Font;
using platform::Label;

namespace {
constexpr double kPlaceholderX = 5;
constexpr double kPlaceholderY = 8;
}  // namespace

VKTextView::VKTextView() : VKTextView(platform::Rect()) {}

VKTextView::VKTextView(const platform::Rect& frame)
    : TextView(frame), myPlaceholderColor_(Color::lightGray()) {
    setUp();
}

void VKTextView::setUp() {
    setBackgroundColor(Color::clear());
    auto label = View::create<Label>();
    label->setBackgroundColor(Color::clear());
    label->setNumberOfLines(0);
    addSubview(label);
    // Held weakly: the view owns the label as its subview, and the setters skip the label if it is
    // gone.
    placeholderLabel_ = label;
    setMyPlaceholderColor(Color::lightGray());
    // Runs after the label is stored, because setFont passes the font to the label only through
    // placeholderLabel().
    setFont(Font::systemFont(15));
    // Only its own text changes count. The token is a member, so the observer goes with the view.
    textObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        kTextDidChangeNotification, [this](const platform::Notification& note) {
            auto it = note.userInfo.find("object");
            if (it == note.userInfo.end() || it->second.object<platform::TextView>().get() != this) return;
            textDidChange();
        });
}

void VKTextView::setMyPlaceholder(std::optional<std::string> placeholder) {
    myPlaceholder_ = std::move(placeholder);
    if (auto label = placeholderLabel()) label->setText(myPlaceholder_.value_or(""));
    // The label's height depends on the wrapped placeholder, so new words need a new layout; a new
    // colour does not.
    setNeedsLayout();
}

void VKTextView::setMyPlaceholderColor(const Color& color) {
    myPlaceholderColor_ = color;
    if (auto label = placeholderLabel()) label->setTextColor(color);
}

void VKTextView::setFont(const Font& font) {
    TextView::setFont(font);
    if (auto label = placeholderLabel()) label->setFont(font);
    setNeedsLayout();
}

void VKTextView::setText(std::string text) {
    TextView::setText(std::move(text));
    textDidChange();
}

void VKTextView::setAttributedText(std::optional<platform::AttributedString> text) {
    TextView::setAttributedText(std::move(text));
    textDidChange();
}

void VKTextView::textDidChange() {
    // Tests the plain text, so attributed text counts too, and a single space already hides the
    // placeholder.
    if (auto label = placeholderLabel()) label->setHidden(!this->text().empty());
}

void VKTextView::layoutSubviews() {
    TextView::layoutSubviews();
    auto label = placeholderLabel();
    if (!label) return;
    label->setX(kPlaceholderX);
    label->setY(kPlaceholderY);
    // The left inset is repeated on the right: a view 300 wide gives 290. Set before measuring,
    // since the height depends on this width.
    label->setWidth(width() - 2 * label->x());
    const std::string placeholder = myPlaceholder_.value_or("");
    // A missing or empty placeholder gets height 0 without being measured.
    const double h = placeholder.empty() ? 0
                                         : platform::TextMeasurer::shared()
                                               .boundingSize(placeholder, label->font(), label->width())
                                               .height;
    label->setHeight(h);
}
