#pragma once
// A web view's picture: there is no page engine, so the renderer draws a framed box with the page's
// address in a bar at the top and the page's title in the middle. Internal to platform/render.

#include <cairo.h>

#include <string>

#include "platform/render/canvas.h"
#include "platform/ui/view.h"

namespace platform::renderdetail {

// The framed box in `bounds`.
void paintWebBox(cairo_t* cr, ImageSurfaces& surfaces, const Rect& bounds, const std::string& address,
                 const std::string& title);

// Draws the box when `view` is a web view; does nothing for any other view.
void paintWebContent(cairo_t* cr, ImageSurfaces& surfaces, View& view);

}  // namespace platform::renderdetail
