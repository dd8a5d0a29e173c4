#include "platform/ui/text/text_measurer.h"

#include <algorithm>

#include "platform/ui/text/pango_measurer.h"

namespace platform {

namespace {

// nullptr stands for the default Pango measurer, made on first use.
std::shared_ptr<TextMeasurer>& installedMeasurer() {
    static std::shared_ptr<TextMeasurer> measurer;
    return measurer;
}

// Never destroyed: a label laid out while the process ends (a static's destructor) still measures.
TextMeasurer& defaultMeasurer() {
    static PangoMeasurer* pango = new PangoMeasurer;
    return *pango;
}

// The line whose fragment holds height y (fragments tile the layout from 0 to size.height).
const TextLine* lineAt(const TextLayout& layout, double y) {
    if (y < 0) return nullptr;
    for (const TextLine& line : layout.lines)
        if (y < line.rect.maxY()) return &line;
    return nullptr;
}

}  // namespace

TextMeasurer& TextMeasurer::shared() {
    auto& installed = installedMeasurer();
    return installed ? *installed : defaultMeasurer();
}

Size TextMeasurer::boundingSize(const std::string& text, const Font& font, double width) {
    TextLayoutOptions options;
    options.width = width;
    options.font = font;
    return boundingSize(AttributedString(text), options);
}

ScopedTextMeasurer::ScopedTextMeasurer(std::shared_ptr<TextMeasurer> measurer)
    : previous_(installedMeasurer()) {
    installedMeasurer() = std::move(measurer);
}

ScopedTextMeasurer::~ScopedTextMeasurer() {
    installedMeasurer() = std::move(previous_);
}

std::optional<size_t> TextLayout::characterIndexAt(Point p) const {
    const TextLine* line = lineAt(*this, p.y);
    if (!line) return std::nullopt;
    for (const CharacterBox& box : line->characters)
        if (box.width > 0 && p.x >= box.x && p.x < box.x + box.width) return box.index;
    return std::nullopt;
}

std::optional<size_t> TextLayout::caretIndexAt(Point p) const {
    const TextLine* line = lineAt(*this, p.y);
    if (!line) return std::nullopt;
    size_t caret = line->range.location;
    for (const CharacterBox& box : line->characters) {
        if (box.width <= 0) continue;  // a line break: the caret stays before it
        if (p.x < box.x + box.width / 2) return box.index;
        caret = box.index + box.length;
    }
    return caret;
}

std::optional<Rect> TextLayout::characterRect(size_t index) const {
    for (const TextLine& line : lines) {
        if (!line.range.contains(index)) continue;
        for (const CharacterBox& box : line.characters)
            if (index >= box.index && index < box.index + box.length)
                return Rect(box.x, line.rect.minY(), box.width, line.rect.height());
    }
    return std::nullopt;
}

}  // namespace platform
