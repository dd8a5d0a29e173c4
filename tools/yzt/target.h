#pragma once
// What a script names on the screen, and how a shown text matches it.
//
//   首页          a view showing exactly that text
//   ~首页         a view whose text contains it
//   "  首页 "     quotes keep leading and trailing spaces (also ~"…")
//   首页#2        the second such view in reading order (top to bottom, then left to right)
//   #12           the view with tag 12
//   @search       the view with that identifier
//   [userDefaut]  an image view showing the image of that name (or address), as dumps show it
//
// Attachment characters (U+FFFC, a picture inside attributed text) are ignored on both sides.

#include <optional>
#include <string>
#include <string_view>

namespace yzt {

struct Target {
    enum class Kind { Text, Containing, Tag, Identifier, Image };
    Kind kind = Kind::Text;
    std::string text;  // Text, Containing, Identifier, Image
    int tag = 0;       // Tag
    // Counting from 1, in reading order; none: the front-most one a finger reaches.
    std::optional<int> index;

    // "view showing \"首页\"", "view with tag 12", …, with "#N" when an index was given.
    std::string describe() const;
    // Whether a view showing `shown` is named (Text and Containing only).
    bool matchesText(const std::string& shown) const;
};

// Nullopt, with `error` set, for an empty target, a quote left open, "#" without a whole number or
// an index below 1.
std::optional<Target> parseTarget(std::string_view text, std::string* error);

// The text with every attachment character taken out.
std::string withoutAttachments(std::string_view text);

}  // namespace yzt
