/*
 * Builds attributed strings for labels, either styled evenly, imported from HTML, or with a black
 * 15-point head.
 */
#include "common/uilabel_attribute_text.h"

#include "platform/ui/text/html_import.h"

using platform::AttributedString;
using platform::TextAttributes;

AttributedString
UILabelAttributeText::addAttributedStringWithLineSpace_WithText_withFontSize_withLength_withType(
    unsigned lineSpace, const std::string& text, unsigned fontSize, size_t /*length*/,
    const std::string& type) {
    platform::ParagraphStyle paragraph;
    paragraph.lineSpacing = lineSpace;
    TextAttributes attributes;
    attributes.font = platform::Font::systemFont(fontSize);
    attributes.paragraphStyle = paragraph;
    // Imported text comes back as the importer styled it; `lineSpace` and `fontSize` affect only
    // the other types.
    if (type == "html") return platform::importHTML(text).text;
    return AttributedString(text, attributes);
}

AttributedString UILabelAttributeText::addAttributedStringWith_withContentText_withLength(
    const std::string& title, const std::string& content, size_t length) {
    AttributedString result(title + content);
    TextAttributes head;
    head.foregroundColor = platform::Color::black();
    head.font = platform::Font::systemFont(15);
    // The range counts from the start of title and content joined, so a length beyond the title
    // styles content too; clamping fits it to the text.
    result.addAttributes(head, result.clampRange({0, length}));
    return result;
}
