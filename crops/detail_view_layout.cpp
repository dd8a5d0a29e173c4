/*
 * Builds, stacks and styles the text labels of the detail views; a caller chains placeFit calls,
 * feeding the bottom it gets back into the next label's top.
 */
#include "crops/detail_view_layout.h"

#include "common/uilabel_attribute_text.h"
#include "platform/foundation/text.h"

namespace detailview {

using namespace platform;

std::shared_ptr<Label> bodyLabel(const Color& colour) {
    auto label = View::create<Label>();
    label->setNumberOfLines(0);
    label->setFont(Font::systemFont(14));
    label->setTextColor(colour);
    return label;
}

// The frame comes first because its width is what the text wraps to; the returned bottom therefore
// reflects the fitted height, not the one passed in.
double placeFit(Label& label, double x, double y, double width, double height) {
    label.setFrame(Rect(x, y, width, height));
    label.sizeToFit();
    return label.frame().maxY();
}

AttributedString labelledLine(const std::string& label, const std::string& content, size_t length) {
    return UILabelAttributeText::addAttributedStringWith_withContentText_withLength(label, content, length);
}

AttributedString tabText(const std::string& text) {
    return UILabelAttributeText::addAttributedStringWithLineSpace_WithText_withFontSize_withLength_withType(
        5, text, 14, utf16Length(text), "");
}

}  // namespace detailview
