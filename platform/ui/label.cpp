#include "platform/ui/label.h"

#include <cmath>

#include "platform/ui/screen.h"

namespace platform {

Label::Label() {
    setUserInteractionEnabled(false);
}

Label::Label(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
}

std::string Label::describe() const {
    return "\"" + text() + "\"";
}

const std::string& Label::text() const {
    return attributedText_ ? attributedText_->string() : text_;
}

void Label::setText(std::string text) {
    text_ = std::move(text);
    attributedText_.reset();
    setNeedsLayout();
}

void Label::setAttributedText(std::optional<AttributedString> text) {
    attributedText_ = std::move(text);
    text_ = attributedText_ ? attributedText_->string() : std::string();
    setNeedsLayout();
}

void Label::setFont(const Font& font) {
    font_ = font;
    setNeedsLayout();
}

void Label::setNumberOfLines(int n) {
    numberOfLines_ = n < 0 ? 0 : n;
    setNeedsLayout();
}

AttributedString Label::displayedText() const {
    if (attributedText_) return *attributedText_;
    TextAttributes attrs;
    attrs.font = font_;
    attrs.foregroundColor = textColor_;
    return AttributedString(text_, attrs);
}

TextLayoutOptions Label::layoutOptions(double width) const {
    TextLayoutOptions o;
    o.width = width > 0 ? width : TextLayoutOptions::kUnlimited;
    o.maximumNumberOfLines = static_cast<size_t>(numberOfLines_);
    o.font = font_;
    o.alignment = alignment_;
    o.lineBreakMode = lineBreakMode_;
    return o;
}

Size ceilToPixels(Size s) {
    double scale = Screen::scale() > 0 ? Screen::scale() : 1;
    auto up = [scale](double v) { return std::ceil(v * scale - 1e-6) / scale; };
    return {up(s.width), up(s.height)};
}

Size Label::sizeThatFits(Size size) const {
    if (text().empty()) return {};
    // A single-line label doesn't wrap: its natural width is what it asks for.
    double width = numberOfLines_ == 1 ? 0 : size.width;
    return ceilToPixels(TextMeasurer::shared().boundingSize(displayedText(), layoutOptions(width)));
}

TextLayout Label::textLayout() const {
    TextLayout layout = TextMeasurer::shared().layout(displayedText(), layoutOptions(bounds().width()));
    double dy = (bounds().height() - layout.size.height) / 2;
    if (dy > 0) {
        for (auto& line : layout.lines) {
            line.rect.origin.y += dy;
            line.baseline += dy;
        }
    }
    return layout;
}

std::optional<size_t> Label::characterIndexAtPoint(Point p) const {
    return textLayout().characterIndexAt(p);
}

}  // namespace platform
