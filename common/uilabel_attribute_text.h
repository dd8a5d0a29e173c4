#pragma once
// UILabel(AttributeText): the line-spaced texts of the detail views and cells.

#include <cstddef>
#include <string>

#include "platform/ui/text/attributed_string.h"

struct UILabelAttributeText {
    // The text in the system font of `fontSize` with `lineSpace` below each line, over its whole
    // length. The length does not change the result. With the type "html" the text is read as an
    // HTML document (the platform's importer) and neither spacing nor size applies.
    static platform::AttributedString
    addAttributedStringWithLineSpace_WithText_withFontSize_withLength_withType(unsigned lineSpace,
                                                                               const std::string& text,
                                                                               unsigned fontSize,
                                                                               size_t length,
                                                                               const std::string& type);
    // Title followed by content; the first `length` characters black in the 15-point system font.
    static platform::AttributedString addAttributedStringWith_withContentText_withLength(
        const std::string& title, const std::string& content, size_t length);
};
