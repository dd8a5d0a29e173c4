/*
 * Draws images and attributed text on a cairo context and turns a finished surface back into an
 * image. Pictures go through ImageSurfaces, which converts straight RGBA to cairo's premultiplied
 * pixels once and keeps the result; imageFromSurface makes the opposite conversion. Pango lays out
 * the text and leaves boxes for attachments, whose pictures then take the same drawImage path.
 * Image and text drawing sits between save and restore, so the caller's transform, clip and source
 * return unchanged, while setColor and roundedRectPath leave their source and path for the caller
 * to use.
 */
#include "platform/render/canvas.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "platform/image/image_loader.h"
#include "platform/ui/text/pango_text.h"

namespace platform::renderdetail {

void setColor(cairo_t* cr, const Color& c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void roundedRectPath(cairo_t* cr, const Rect& r, double radius) {
    // No corner can take more than half the shorter side: a radius of 30 on a 100 by 40 rectangle
    // becomes 20, which makes both ends half circles.
    radius = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    if (radius <= 0) {
        cairo_rectangle(cr, r.minX(), r.minY(), r.width(), r.height());
        return;
    }
    // Without a new sub-path cairo would draw a line from the current point to the start of the
    // first arc.
    cairo_new_sub_path(cr);
    // y grows downwards, so rising angles run clockwise: top right, bottom right, bottom left, top
    // left. cairo_arc joins each arc to the last with a straight line, and those lines are the
    // sides.
    cairo_arc(cr, r.maxX() - radius, r.minY() + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, r.maxX() - radius, r.maxY() - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, r.minX() + radius, r.maxY() - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, r.minX() + radius, r.minY() + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

ImageSurfaces::~ImageSurfaces() {
    for (auto& [key, entry] : surfaces_) cairo_surface_destroy(entry.second);
}

// The surface returned belongs to this cache, so callers must not destroy it. Null means no image,
// an image without pixels, or a surface that could not be made; a failure is not stored, so the
// next call tries again.
cairo_surface_t* ImageSurfaces::surfaceFor(const ImagePtr& image) {
    if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0) return nullptr;
    auto found = surfaces_.find(image.get());
    if (found != surfaces_.end()) return found->second.second;

    const int w = image->pixelWidth(), h = image->pixelHeight();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // cairo returns an error surface here, never null, so the status is what tells a failure.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const std::vector<uint8_t>& rgba = image->rgba();
    for (int y = 0; y < h; ++y) {
        // Surface rows are stride bytes apart, which may be more than w * 4, while the source rows
        // are packed; each side needs its own row start.
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        const uint8_t* src = rgba.data() + static_cast<size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x, src += 4) {
            const uint32_t a = src[3];
            // Premultiplies with rounding: 200 at alpha 128 gives (25600 + 127) / 255 = 100, and
            // at alpha 255 a value stays as it is.
            auto pre = [a](uint32_t v) { return (v * a + 127) / 255; };
            // ARGB32 is a 32-bit word in the machine's byte order with alpha on top, so whole
            // words are written, not single bytes.
            row[x] = (a << 24) | (pre(src[0]) << 16) | (pre(src[1]) << 8) | pre(src[2]);
        }
    }
    // Tells cairo that the pixels were changed directly, so that it does not go on using anything
    // it derived from them.
    cairo_surface_mark_dirty(surface);
    // The key is a bare address, so the entry also holds the image: were it freed, another image
    // could get the same address and be drawn with these pixels.
    surfaces_.emplace(image.get(), std::make_pair(image, surface));
    return surface;
}

namespace {

// One stretch of a resizable image along one axis: where it lies in the source (pixels) and where
// it is drawn (points).
struct NinePartSpan {
    int from = 0, length = 0;
    double at = 0, size = 0;
};

// The three spans of one axis: the two caps at their own size (shrunk alike when the destination
// is shorter than both together) and the middle stretched over the rest. A middle of no pixels is
// drawn from the pixel next to the first cap.
std::array<NinePartSpan, 3> ninePartSpans(int pixels, double scale, double capStart, double capEnd,
                                          double destAt, double destSize) {
    // The first cap may take all the pixels and the second only what is left, so no span leaves
    // the image. With 10 pixels at scale 2 and caps of 3 and 3, the first takes 6 and the second
    // 4.
    const int startPixels = std::clamp(static_cast<int>(std::lround(capStart * scale)), 0, pixels);
    const int endPixels = std::clamp(static_cast<int>(std::lround(capEnd * scale)), 0, pixels - startPixels);
    double start = capStart, end = capEnd;
    if (start + end > destSize && start + end > 0) {
        // Caps of 10 and 30 in a destination of 20 shrink by 0.5 to 5 and 15. Their source pixels
        // stay whole and the middle gets size 0, which drawImagePart skips.
        const double shrink = destSize / (start + end);
        start *= shrink;
        end *= shrink;
    }
    NinePartSpan middle{startPixels, pixels - startPixels - endPixels, destAt + start,
                        destSize - start - end};
    if (middle.length == 0) {
        // In the example of 6 and 4 pixels this picks pixel 5. The upper bound needs at least one
        // pixel, which surfaceFor has made sure of before drawing gets here.
        middle.from = std::clamp(startPixels - 1, 0, pixels - 1);
        middle.length = 1;
    }
    return {NinePartSpan{0, startPixels, destAt, start}, middle,
            NinePartSpan{pixels - endPixels, endPixels, destAt + destSize - end, end}};
}

// Draws the source pixels of `column` x `row` into their destination, scaled to fit it exactly;
// the pixels around them never bleed in.
void drawImagePart(cairo_t* cr, cairo_surface_t* surface, const NinePartSpan& column, const NinePartSpan& row,
                   double alpha) {
    if (column.length <= 0 || row.length <= 0 || column.size <= 0 || row.size <= 0) return;
    // Cut out as a surface of its own, so that smoothing at its edges repeats the part's own edge
    // pixels and not those of the neighbouring part.
    cairo_surface_t* part =
        cairo_surface_create_for_rectangle(surface, column.from, row.from, column.length, row.length);
    cairo_save(cr);
    cairo_rectangle(cr, column.at, row.at, column.size, row.size);
    // Padding goes on without end and paint fills the whole clip, so the clip is what bounds the
    // part.
    cairo_clip(cr);
    cairo_translate(cr, column.at, row.at);
    // From here one unit is one source pixel. This has to precede setting the source, because
    // cairo fixes a pattern to the transform in force at that moment.
    cairo_scale(cr, column.size / column.length, row.size / row.length);
    cairo_set_source_surface(cr, part, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
    // The context took its own reference to the part and restore has let it go; this drops the one
    // made here.
    cairo_surface_destroy(part);
}

// A resizable image: its caps at their own size, its middle stretched (never tiled).
void drawNinePartImage(cairo_t* cr, cairo_surface_t* surface, const Image& image, const Rect& dest,
                       double alpha) {
    const CapInsets& caps = image.capInsets();
    const auto columns =
        ninePartSpans(image.pixelWidth(), image.scale(), caps.left, caps.right, dest.minX(), dest.width());
    const auto rows =
        ninePartSpans(image.pixelHeight(), image.scale(), caps.top, caps.bottom, dest.minY(), dest.height());
    for (const NinePartSpan& row : rows)
        for (const NinePartSpan& column : columns) drawImagePart(cr, surface, column, row, alpha);
}

}  // namespace

// Stretches the image over dest without keeping its proportions, so a caller that wants them kept
// has to work out dest accordingly.
void drawImage(cairo_t* cr, ImageSurfaces& surfaces, const ImagePtr& image, const Rect& dest, double alpha) {
    cairo_surface_t* surface = surfaces.surfaceFor(image);
    if (!surface || dest.isEmpty() || alpha <= 0) return;
    if (image->isResizable()) {
        drawNinePartImage(cr, surface, *image, dest, alpha);
        return;
    }
    cairo_save(cr);
    cairo_rectangle(cr, dest.minX(), dest.minY(), dest.width(), dest.height());
    cairo_clip(cr);
    cairo_translate(cr, dest.minX(), dest.minY());
    // Divides by pixels, not points, as the surface is in pixels: an image 200 pixels wide in a
    // box of 100 is scaled by 0.5.
    cairo_scale(cr, dest.width() / image->pixelWidth(), dest.height() / image->pixelHeight());
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

namespace {

// An image set on the attachment wins over its name. When nothing is found the result is null,
// which drawImage skips, so the box in the text stays blank.
ImagePtr attachmentImage(const TextAttachment& attachment) {
    if (attachment.image) return std::static_pointer_cast<const Image>(attachment.image);
    const std::string& name = attachment.imageName;
    if (name.empty()) return nullptr;
    if (name.starts_with("http://") || name.starts_with("https://"))
        return ImageLoader::shared().memoryImage(name);
    return Image::named(name);
}

// Draws the images of the attachments over the boxes Pango left for them.
void drawAttachments(cairo_t* cr, ImageSurfaces& surfaces, const AttributedString& text,
                     PangoLayout* layout) {
    // Keyed by byte offset into the UTF-8 text, since that is what the Pango iterator reports.
    std::map<int, const TextAttachment*> byByte;
    const std::string& s = text.string();
    const std::string_view marker = AttributedString::kAttachmentCharacter;
    for (const AttributedString::Run& run : text.runs()) {
        if (!run.attributes.attachment) continue;
        const size_t start = text.utf8Offset(run.range.location), end = text.utf8Offset(run.range.end());
        // One run can cover several markers, so each one between its start and end gets an entry.
        for (size_t at = s.find(marker, start); at != std::string::npos && at < end;
             at = s.find(marker, at + 1))
            byByte[static_cast<int>(at)] = &*run.attributes.attachment;
    }
    if (byByte.empty()) return;
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
        auto found = byByte.find(pango_layout_iter_get_index(it));
        // In a do-while loop, continue jumps to the condition, so the iterator still moves on to
        // the next character.
        if (found == byByte.end()) continue;
        PangoRectangle box;
        pango_layout_iter_get_char_extents(it, &box);
        const double baseline = static_cast<double>(pango_layout_iter_get_baseline(it)) / PANGO_SCALE;
        const Rect& b = found->second->bounds;
        // The bounds count upwards from the baseline. With the baseline at 20, a y of -4 and a
        // height of 16, the top is 20 - 12 = 8 and the bottom is 24, which is 4 below the
        // baseline.
        const Rect dest(static_cast<double>(box.x) / PANGO_SCALE, baseline - (b.minY() + b.height()),
                        b.width(), b.height());
        drawImage(cr, surfaces, attachmentImage(*found->second), dest);
    } while (pango_layout_iter_next_char(it));
    pango_layout_iter_free(it);
}

}  // namespace

void drawText(cairo_t* cr, ImageSurfaces& surfaces, const AttributedString& text,
              const TextLayoutOptions& options, Point origin, const Color& defaultColor) {
    if (text.empty()) return;
    PangoLayoutPtr layout = makePangoLayout(text, options);
    cairo_save(cr);
    cairo_translate(cr, origin.x + pangoLayoutShift(layout.get()), origin.y);
    // A layout with a wrap width aligns inside it; without one Pango puts its lines at x 0.
    setColor(cr, defaultColor);
    cairo_move_to(cr, 0, 0);
    pango_cairo_show_layout(cr, layout.get());
    // Drawn inside the same translation as the text, so positions taken from the layout need no
    // further shift.
    drawAttachments(cr, surfaces, text, layout.get());
    cairo_restore(cr);
}

AttributedString recolored(const AttributedString& text, const Color& color) {
    AttributedString copy = text;
    TextAttributes attrs;
    attrs.foregroundColor = color;
    copy.addAttributes(attrs);
    return copy;
}

// Expects an ARGB32 image surface, since each pixel is read as one 32-bit word with alpha on top.
// The surface stays the caller's.
ImagePtr imageFromSurface(cairo_surface_t* surface, double scale) {
    // Drawing may still be pending; it has to reach the pixels before they are read.
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    uint8_t* out = rgba.data();
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x, out += 4) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            if (a == 255) {  // most of a screen: nothing to undo
                out[0] = static_cast<uint8_t>(p >> 16);
                out[1] = static_cast<uint8_t>(p >> 8);
                out[2] = static_cast<uint8_t>(p);
                out[3] = 255;
                continue;
            }
            // Undoes the premultiplying with rounding: 100 at alpha 128 gives 25564 / 128 = 199.
            // Alpha 0 has no colour to recover and would divide by zero, and the cap at 255 holds
            // a value larger than its alpha, such as 130 at 128, which would give 259.
            auto straight = [a](uint32_t v) { return a == 0 ? 0u : std::min(255u, (v * 255 + a / 2) / a); };
            out[0] = static_cast<uint8_t>(straight((p >> 16) & 0xFF));
            out[1] = static_cast<uint8_t>(straight((p >> 8) & 0xFF));
            out[2] = static_cast<uint8_t>(straight(p & 0xFF));
            out[3] = static_cast<uint8_t>(a);
        }
    }
    return Image::fromPixels(w, h, std::move(rgba), scale);
}

}  // namespace platform::renderdetail
