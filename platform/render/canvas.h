#pragma once
// Drawing helpers of the renderer on a Cairo context: colours, rounded rectangles, images and
// attributed text. Internal to platform/render.

#include <cairo.h>

#include <memory>
#include <unordered_map>

#include "platform/foundation/color.h"
#include "platform/image/image.h"
#include "platform/ui/geometry.h"
#include "platform/ui/text/attributed_string.h"
#include "platform/ui/text/text_measurer.h"

namespace platform::renderdetail {

void setColor(cairo_t* cr, const Color& color);
// A rectangle with its corners rounded by `radius` (clamped to half the shorter side) as the path.
void roundedRectPath(cairo_t* cr, const Rect& rect, double radius);

// Cairo surfaces of the images drawn in one picture, each converted once.
class ImageSurfaces {
  public:
    ImageSurfaces() = default;
    ~ImageSurfaces();
    ImageSurfaces(const ImageSurfaces&) = delete;
    ImageSurfaces& operator=(const ImageSurfaces&) = delete;
    // Premultiplied ARGB pixels of the image; null when Cairo can't hold it.
    cairo_surface_t* surfaceFor(const ImagePtr& image);

  private:
    // Keeps the images alive so that their addresses stay unique while cached.
    std::unordered_map<const Image*, std::pair<ImagePtr, cairo_surface_t*>> surfaces_;
};

// Draws the image stretched into `dest` (points), a resizable image by its caps, at `alpha`.
void drawImage(cairo_t* cr, ImageSurfaces& surfaces, const ImagePtr& image, const Rect& dest,
               double alpha = 1);

// Draws attributed text laid out as the Pango measurer lays it out, its top-left at `origin`;
// characters without a colour of their own take `defaultColor`. Attachments draw their images.
void drawText(cairo_t* cr, ImageSurfaces& surfaces, const AttributedString& text,
              const TextLayoutOptions& options, Point origin, const Color& defaultColor);

// The text with every character's colour replaced by `color`.
AttributedString recolored(const AttributedString& text, const Color& color);

// The picture of an ARGB32 Cairo surface as an image (straight alpha).
ImagePtr imageFromSurface(cairo_surface_t* surface, double scale);

}  // namespace platform::renderdetail
