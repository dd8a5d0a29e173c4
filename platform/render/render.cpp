/*
 * Turns a view tree into an image and writes images out as PNG files. After layout, a Cairo
 * surface is set over a pixel buffer kept between calls, filled with the background and scaled
 * from points to pixels. A painter then walks the tree depth first, saving the Cairo state around
 * each view it draws so that transform, clip and fading reach the subtree and end with it. The
 * pixels become an image only if the context, which holds on to its first error, reports success
 * at the end.
 */
#include "platform/render/render.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/render/canvas.h"
#include "platform/render/view_content.h"
#include "platform/ui/screen.h"

namespace platform {

using namespace renderdetail;

namespace {

constexpr double kMinimumAlpha = 0.01;

// Tests that the determinant is not practically zero. Cairo refuses a singular matrix and leaves
// the context in a lasting error state, so a single view scaled to zero width (0 × 1 − 0 × 0 = 0)
// would cost the whole picture.
bool invertible(const Transform& t) {
    return std::abs(t.a * t.d - t.b * t.c) > 1e-9;
}

class TreePainter {
  public:
    explicit TreePainter(cairo_t* cr) : cr_(cr) {}

    void paint(View& view, bool isRoot) {
        if (view.isHidden() || (!isRoot && view.alpha() <= kMinimumAlpha)) return;
        const Transform t = view.transform();
        if (!isRoot && !invertible(t)) return;  // squeezed to nothing: nothing shows
        const Rect b = view.bounds();
        cairo_save(cr_);
        if (isRoot) {
            cairo_translate(cr_, -b.minX(), -b.minY());
        } else {
            // Superview space ← centre + transform × (point − middle of the bounds).
            cairo_translate(cr_, view.center().x, view.center().y);
            cairo_matrix_t m;
            cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
            cairo_transform(cr_, &m);
            // Cairo applies the latest call to a point first, so this shift is written last:
            // bounds (0, 100, 200, 50) have their middle (100, 125) moved to zero, then
            // transformed, then set on the centre.
            cairo_translate(cr_, -b.midX(), -b.midY());
        }
        const bool faded = !isRoot && view.alpha() < 1;
        // The group gathers the view and its subtree so that alpha applies once to the finished
        // result; fading each piece alone would let the background show through the subviews.
        if (faded) cairo_push_group(cr_);

        if (auto bg = view.backgroundColor(); bg && bg->a > 0) {
            roundedRectPath(cr_, b, view.cornerRadius());
            setColor(cr_, *bg);
            cairo_fill(cr_);
        }
        // Cairo can only narrow a clip until a restore, so this inner state keeps it off the
        // border.
        cairo_save(cr_);
        if (view.clipsToBounds()) {
            roundedRectPath(cr_, b, view.cornerRadius());
            cairo_clip(cr_);
        }
        paintContent(cr_, surfaces_, view);
        // A copy: drawing lays nothing out, but a subview list must not change under the loop.
        const std::vector<std::shared_ptr<View>> subviews = view.subviews();
        for (const auto& sub : subviews) paint(*sub, false);
        cairo_restore(cr_);

        // The border lies over the content and the subviews, inside the bounds.
        if (view.borderWidth() > 0) {
            const double w = view.borderWidth();
            // A stroke is centred on its path: with radius 8 and width 2 the path runs 1 point
            // inside with radius 7, and its outer edge meets the bounds.
            roundedRectPath(cr_, b.insetBy(w / 2, w / 2), std::max(0.0, view.cornerRadius() - w / 2));
            setColor(cr_, view.borderColor().value_or(Color::black()));
            cairo_set_line_width(cr_, w);
            cairo_stroke(cr_);
        }

        if (faded) {
            cairo_pop_group_to_source(cr_);
            cairo_paint_with_alpha(cr_, view.alpha());
        }
        cairo_restore(cr_);
    }

  private:
    cairo_t* cr_;
    ImageSurfaces surfaces_;
};

}  // namespace

ImagePtr renderView(View& root, const RenderOptions& options) {
    const double scale = options.scale > 0 ? options.scale : (Screen::scale() > 0 ? Screen::scale() : 1);
    root.layoutIfNeeded();
    const Rect b = root.bounds();
    // Part pixels round up, but the small margin absorbs rounding noise: 100.0000001 stays 100,
    // while 100.5 becomes 101.
    const double pw = std::ceil(b.width() * scale - 1e-6), ph = std::ceil(b.height() * scale - 1e-6);
    if (pw < 1 || ph < 1 || pw > Image::kMaxSide || ph > Image::kMaxSide ||
        pw * ph > static_cast<double>(Image::kMaxPixels))
        return nullptr;

    // The pixels are drawn into a buffer kept from one picture to the next: a screen's worth of fresh
    // memory each time costs more to clear and fault in than the drawing. The background below
    // covers every pixel, so what the buffer held before does not show.
    static std::vector<unsigned char> pixels;
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, static_cast<int>(pw));
    const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(ph);
    if (pixels.size() < bytes) pixels.assign(bytes, 0);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        pixels.data(), CAIRO_FORMAT_ARGB32, static_cast<int>(pw), static_cast<int>(ph), stride);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_t* cr = cairo_create(surface);
    setColor(cr, options.background);
    // SOURCE replaces the old pixels even when the background is translucent; OVER would blend it
    // with the previous picture.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_scale(cr, scale, scale);
    {
        TreePainter painter(cr);
        painter.paint(root, true);
    }
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    ImagePtr image = ok ? imageFromSurface(surface, scale) : nullptr;
    cairo_surface_destroy(surface);
    return image;
}

Result<void> writePNG(const Image& image, const std::filesystem::path& file) {
    auto fail = [](std::string why) { return Error(RenderErrorCode::WriteFailed, std::move(why)); };
    const std::string bytes = image.encodePNG(Image::PngContent::screen);
    if (bytes.empty()) return Error(RenderErrorCode::EncodeFailed, "the picture could not be encoded as PNG");
    std::error_code ec;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec) return fail("cannot create " + file.parent_path().string() + ": " + ec.message());
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return fail("cannot write " + file.string());
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a write that fails late, as on a full disk, shows
    // in the check after it.
    out.close();
    if (!out) return fail("cannot write " + file.string());
    return {};
}

}  // namespace platform
