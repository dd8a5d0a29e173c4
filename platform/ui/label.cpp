#include "platform/ui/label.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/text.h"
#include "platform/ui/screen.h"
#include "platform/ui/text/shown_start.h"

namespace platform {

namespace {
// A line whose bottom lies this little below the bounds (rounding) still counts as shown.
constexpr double kLineFitTolerance = 0.5;
// Steps of the search for a shrunk font that fits, and the share each step takes off.
constexpr int kShrinkSteps = 30;
constexpr double kShrinkStep = 0.99;
// How far a label without a minimum scale factor shrinks at most.
constexpr double kSmallestScale = 0.05;
// The narrowest advance a UTF-16 unit of text takes, as a share of its font's size: below the
// narrowest glyphs of the system faces ("i", "l", the thin space, the hair space at about 1/12). A
// line never shows more units than its width holds at this advance; only characters that take no
// width at all (joiners, marks) are drawn tighter, and a text of those shows nothing more for being
// longer.
constexpr double kNarrowestAdvance = 0.05;
}  // namespace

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
    forgetHead();
    setNeedsLayout();
}

void Label::setAttributedText(std::optional<AttributedString> text) {
    attributedText_ = std::move(text);
    text_ = attributedText_ ? attributedText_->string() : std::string();
    forgetHead();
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

void Label::setAdjustsFontSizeToFitWidth(bool a) {
    adjustsFontSizeToFitWidth_ = a;
    setNeedsLayout();
}

void Label::setMinimumScaleFactor(double f) {
    minimumScaleFactor_ = std::clamp(f, 0.0, 1.0);
    setNeedsLayout();
}

void Label::forgetHead() {
    head_.reset();
    headChecked_ = false;
}

const AttributedString* Label::shownHead() const {
    const size_t most = shownUnitsAtMost();
    if (most == std::string_view::npos) return nullptr;
    if (!headChecked_ || headUnits_ != most) {
        // Only the start that is laid out is read: the rest of a long text is never counted.
        const std::string& all = text();
        const ShownStart start = shownStart(all, most);
        cut_ = start.cut;
        head_.reset();
        if (cut_) {
            head_ = attributedText_ ? attributedText_->substring({0, start.units})
                                    : AttributedString(std::string_view(all).substr(0, start.bytes));
            // A cut inside a cluster may leave the head short of the lines: it says that text follows.
            if (start.atCluster) appendEllipsis(*head_);
        }
        headUnits_ = most;
        headChecked_ = true;
    }
    return cut_ ? &*head_ : nullptr;
}

AttributedString Label::textAtScale(double scale) const {
    const AttributedString* head = shownHead();
    if (attributedText_) {
        const AttributedString& source = head ? *head : *attributedText_;
        if (scale == 1) return source;
        AttributedString scaled = source;
        for (const auto& run : source.runs()) {
            if (!run.attributes.font) continue;
            TextAttributes smaller;
            smaller.font = run.attributes.font->withSize(run.attributes.font->pointSize() * scale);
            scaled.addAttributes(smaller, run.range);
        }
        return scaled;
    }
    TextAttributes attrs;
    attrs.font = scale == 1 ? font_ : font_.withSize(font_.pointSize() * scale);
    attrs.foregroundColor = textColor_;
    return AttributedString(head ? head->string() : text_, attrs);
}

std::string Label::listRowText(std::string_view text) {
    // A UTF-8 byte holds at most one UTF-16 unit: a text this short is whole.
    if (text.size() <= kMostListRowUnits) return std::string(text);
    // Two units more than the bound keep a character that begins at the bound, one unit or two.
    return utf16SubstringTo(text, kMostListRowUnits + 2);
}

bool Label::inListRow() const {
    for (auto up = superview(); up; up = up->superview())
        if (up->isListRow()) return true;
    return false;
}

size_t Label::screenfulOfLines() const {
    // A line is at least as high as the smallest font's size.
    return static_cast<size_t>(std::ceil(Screen::height() / std::max(1.0, smallestDrawnSize())));
}

size_t Label::effectiveNumberOfLines() const {
    const size_t limit = static_cast<size_t>(numberOfLines_);
    if (!shownHead()) return limit;
    // The head of a longer text fills more lines than these: the last of them ends in "…".
    const size_t screenful = screenfulOfLines();
    return limit > 0 ? std::min(limit, screenful) : screenful;
}

double Label::smallestDrawnSize() const {
    double smallest = font_.pointSize();
    if (attributedText_)
        for (const auto& run : attributedText_->runs())
            if (run.attributes.font) smallest = std::min(smallest, run.attributes.font->pointSize());
    if (adjustsFontSizeToFitWidth_ && numberOfLines_ == 1)
        smallest *= minimumScaleFactor_ > 0 ? minimumScaleFactor_ : kSmallestScale;
    return smallest;
}

size_t Label::shownUnitsAtMost() const {
    constexpr size_t all = std::string_view::npos;
    if (lineBreakMode_ == LineBreakMode::TruncatingHead || lineBreakMode_ == LineBreakMode::TruncatingMiddle)
        return all;
    // Its line limit, but never more lines than fill the screen's height.
    const size_t screenful = screenfulOfLines();
    const size_t lines =
        numberOfLines_ > 0 ? std::min(static_cast<size_t>(numberOfLines_), screenful) : screenful;
    // Each line as wide as the screen, or as the label when it is wider, at the narrowest advance of
    // the smallest font drawn; two units more keep a character that begins at the bound, one unit or
    // two.
    const double width = std::max(Screen::width(), bounds().width());
    const double perLine = std::ceil(width / (std::max(0.01, smallestDrawnSize()) * kNarrowestAdvance));
    const double units = static_cast<double>(lines) * perLine + 2;
    const size_t most = units >= static_cast<double>(all) / 2 ? all : static_cast<size_t>(units);
    // A list row's label without a limit of its own lays out no more than a row does in bounded time.
    if (numberOfLines_ == 0 && most > kMostListRowUnits && inListRow()) return kMostListRowUnits;
    return most;
}

TextLayoutOptions Label::optionsAtScale(double width, double scale) const {
    TextLayoutOptions o;
    o.width = width > 0 ? width : TextLayoutOptions::kUnlimited;
    o.maximumNumberOfLines = effectiveNumberOfLines();
    o.font = scale == 1 ? font_ : font_.withSize(font_.pointSize() * scale);
    o.alignment = alignment_;
    o.lineBreakMode = lineBreakMode_;
    return o;
}

double Label::fontScale() const {
    const double width = bounds().width();
    if (!adjustsFontSizeToFitWidth_ || numberOfLines_ != 1 || width <= 0 || text().empty()) return 1;
    auto widthAt = [this](double scale) {
        return TextMeasurer::shared().boundingSize(textAtScale(scale), optionsAtScale(0, scale)).width;
    };
    const double natural = widthAt(1);
    if (natural <= width) return 1;
    const double smallest = minimumScaleFactor_ > 0 ? minimumScaleFactor_ : kSmallestScale;
    // Widths do not shrink exactly with the font (glyphs snap to pixels): step down until it fits.
    double scale = std::max(smallest, width / natural);
    for (int i = 0; i < kShrinkSteps && scale > smallest && widthAt(scale) > width; ++i)
        scale = std::max(smallest, scale * kShrinkStep);
    return scale;
}

AttributedString Label::displayedText() const {
    return textAtScale(fontScale());
}

TextLayoutOptions Label::layoutOptions(double width) const {
    const double scale = fontScale();
    TextLayoutOptions o = optionsAtScale(width, scale);
    const double height = bounds().height();
    if (numberOfLines_ == 1 || height <= 0 || text().empty()) return o;
    // Only the lines the bounds are high enough for (the line spacing under a line may reach past
    // them); the last of them is truncated.
    const AttributedString text = textAtScale(scale);
    const auto paragraph = text.attributesAt(0).paragraphStyle;
    const double spacing = paragraph ? std::max(0.0, paragraph->lineSpacing) : 0;
    // Text that fits whole needs no line count (the common case costs one measure, no layout).
    if (TextMeasurer::shared().boundingSize(text, o).height - spacing <= height + kLineFitTolerance) return o;
    const TextLayout full = TextMeasurer::shared().layout(text, o);
    size_t fit = 0;
    while (fit < full.lines.size() && full.lines[fit].rect.maxY() - spacing <= height + kLineFitTolerance)
        ++fit;
    if (fit < full.lines.size()) o.maximumNumberOfLines = std::max<size_t>(1, fit);
    return o;
}

Size ceilToPixels(Size s) {
    double scale = Screen::scale() > 0 ? Screen::scale() : 1;
    auto up = [scale](double v) { return std::ceil(v * scale - 1e-6) / scale; };
    return {up(s.width), up(s.height)};
}

Size Label::shownTextSize(const AttributedString& text, const TextLayoutOptions& options) {
    auto label = View::create<Label>();
    label->setFont(options.font);
    label->setNumberOfLines(static_cast<int>(std::min<size_t>(options.maximumNumberOfLines, 1u << 30)));
    if (options.width > 0 && std::isfinite(options.width)) label->setFrame(Rect(0, 0, options.width, 0));
    label->setAttributedText(text);
    TextLayoutOptions shown = options;
    shown.maximumNumberOfLines = label->effectiveNumberOfLines();
    return TextMeasurer::shared().boundingSize(label->textAtScale(1), shown);
}

Size Label::shownTextSize(const std::string& text, const Font& font, double width) {
    TextLayoutOptions options;
    options.width = width;
    options.font = font;
    return shownTextSize(AttributedString(text), options);
}

Size Label::sizeThatFits(Size size) const {
    if (text().empty()) return {};
    // A single-line label doesn't wrap: its natural width is what it asks for.
    double width = numberOfLines_ == 1 ? 0 : size.width;
    return ceilToPixels(TextMeasurer::shared().boundingSize(textAtScale(1), optionsAtScale(width, 1)));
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
