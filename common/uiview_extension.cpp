/*
 * Centres a view in its superview along one axis, leaving the other coordinate alone.
 */
#include "common/uiview_extension.h"

void UIViewExtension::alignHorizontal(platform::View& v) {
    if (auto super = v.superview()) v.setX((super->width() - v.width()) / 2);
}

void UIViewExtension::alignVertical(platform::View& v) {
    if (auto super = v.superview()) v.setY((super->height() - v.height()) / 2);
}
