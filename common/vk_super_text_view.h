#pragma once
// VKSuperTextView: a text view with a caret 2 points wide and one point shorter than the font's line
// height; otherwise a plain text view (the caller sets its font, border, inset and delegate).

#include "platform/ui/text_view.h"

class VKSuperTextView : public platform::TextView {
  public:
    using TextView::TextView;
    std::string className() const override { return "VKSuperTextView"; }

    platform::Rect caretRectForPosition(size_t position) const override;
};
