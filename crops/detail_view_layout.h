#pragma once
// What the registration and pesticide detail views share: labels placed under one another and sized
// to fit their text, labelled lines, and the tab text under a segmented control.

#include <memory>
#include <string>

#include "platform/ui/label.h"
#include "platform/ui/text/attributed_string.h"

namespace detailview {

// A multi-line label in the 14-point system font and the given colour.
std::shared_ptr<platform::Label> bodyLabel(const platform::Color& colour);

// Puts the label at (x, y) with the width and `height` (0 for most lines), then sizes it to fit its
// text within that width. Returns the label's bottom.
double placeFit(platform::Label& label, double x, double y, double width, double height = 0);

// "label" + "content": the first `length` characters black in the 15-point system font, the content
// in the label view's own font and colour.
platform::AttributedString labelledLine(const std::string& label, const std::string& content, size_t length);

// A tab's text: the system font of 14 points with 5 points between lines.
platform::AttributedString tabText(const std::string& text);

}  // namespace detailview
