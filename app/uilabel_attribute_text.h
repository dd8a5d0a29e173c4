#pragma once
// UILabel(AttributeText): the line-spaced texts of the detail views and cells.

#include <cstddef>
#include <string>

#include "platform/ui/text/attributed_string.h"

struct UILabelAttributeText {
    // The text in the system font of `fontSize` with `lineSpace` below each line, over its whole
    // length. The length does not change the result. The type "html" asks for the text read as an
    // HTML document, which the platform cannot read yet: it is given as plain, unstyled text.
    static platform::AttributedString addAttributedStringWithLineSpace_WithText_withFontSize_withLength_withType(
        unsigned lineSpace, const std::string& text, unsigned fontSize, size_t length, const std::string& type);
    // Title followed by content; the first `length` characters black in the 15-point system font.
    static platform::AttributedString addAttributedStringWith_withContentText_withLength(const std::string& title,
                                                                                         const std::string& content,
                                                                                         size_t length);
};
