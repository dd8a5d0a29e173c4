#pragma once
// What a view draws of its own between its background and its subviews: a label's text, an image
// view's image, a text field's text, a switch's track, a web view's frame, … Internal to
// platform/render.

#include <cairo.h>

#include "platform/render/canvas.h"
#include "platform/ui/view.h"

namespace platform::renderdetail {

// Draws in the view's own coordinates (its bounds).
void paintContent(cairo_t* cr, ImageSurfaces& surfaces, View& view);

}  // namespace platform::renderdetail
