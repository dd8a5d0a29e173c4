/*
 * Keeps the origin the base class computes for the caret and replaces only its size.
 */
#include "common/vk_super_text_view.h"

#include "platform/ui/text/font.h"

platform::Rect VKSuperTextView::caretRectForPosition(size_t position) const {
    platform::Rect caret = TextView::caretRectForPosition(position);
    caret.size.width = 2;
    caret.size.height = font().lineHeight() - 1;
    return caret;
}
