#pragma once
// Tagged text turned into attributed text through a style book. The app builds tagged text itself,
// e.g. "<u><help>黄叶病</help></u>", and passes user text through escapeMarkup() first. Only the
// book's own tag names are tags: any other '<' is text. "&lt;", "&gt;" and "&amp;" read as '<', '>'
// and '&'. The style "body", when the book has it, applies to the whole text; an inner tag overrides
// an outer one; a tag left open runs to the end; a closing tag that closes nothing is text.

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/text/attributed_string.h"

namespace platform {

// A style: attributes (font, colour, underline, … in one), a list of styles (merged in order) or a
// tap action id, all flattened into one set of attributes.
struct MarkupStyle {
    TextAttributes attributes;

    MarkupStyle() = default;
    MarkupStyle(const Font& font);
    MarkupStyle(const Color& color);
    MarkupStyle(const TextAttributes& attributes) : attributes(attributes) {}
    MarkupStyle(std::initializer_list<MarkupStyle> styles);
    static MarkupStyle tapAction(std::string actionId);
};

// Tag name → style.
using StyleBook = std::map<std::string, MarkupStyle, std::less<>>;

struct TapRange {
    TextRange range;
    std::string action;
    bool operator==(const TapRange&) const = default;
};

struct MarkupText {
    AttributedString text;
    // Ranges of tap-action styles, in the order they start.
    std::vector<TapRange> tapRanges;
};

MarkupText attributedStringFromMarkup(std::string_view markup, const StyleBook& styles);

// Text that reads back as itself: '&', '<' and '>' written as entities.
std::string escapeMarkup(std::string_view text);

}  // namespace platform
