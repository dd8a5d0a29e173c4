#pragma once
// The screenshot of a screen: draws a view tree with Cairo and Pango into an image, the way the phone
// composites it — each view's background (rounded by its corner radius), its own content (text,
// image, a text field's text, a bar's background image, …), its subviews in order (clipped when it
// clips to bounds, scrolled by its bounds' origin, transformed and faded by its alpha), then its
// border on top. Hidden views and views with alpha at or below 0.01 are skipped with their subtree.
//
//   auto window = Window::keyWindow();
//   ImagePtr shot = renderView(*window);                 // at the main screen's scale
//   writePNG(*shot, "out/home.png");
//
// Text is laid out by the text engine's Pango layouts (the CJK fonts), so what is drawn is what the
// views measured. An attachment in attributed text draws its image: the attachment's `image` is taken
// to be a platform Image, else `imageName` is a named app image or the address of an image already
// in the image loader's memory.
//
// Main thread (it lays out the tree before drawing, as the phone does).

#include <filesystem>
#include <optional>
#include <string>

#include "platform/foundation/color.h"
#include "platform/foundation/result.h"
#include "platform/image/image.h"
#include "platform/ui/view.h"

namespace platform {

struct RenderOptions {
    // Pixels per point; 0 takes the main screen's scale.
    double scale = 0;
    // What shows where no view paints.
    Color background = Color::white();
};

// A picture of `root` and its subtree covering root's bounds (root's own position, transform and
// alpha are not applied). Null when the size is empty or too large for an image.
ImagePtr renderView(View& root, const RenderOptions& options = {});

// Failures of writePNG.
inline constexpr const char* kRenderErrorDomain = "RenderErrorDomain";
enum class RenderErrorCode : long {
    EncodeFailed = 1,  // the picture could not be encoded as PNG
    WriteFailed = 2,   // the file or its folder could not be written
};
constexpr const char* errorDomain(RenderErrorCode) {
    return kRenderErrorDomain;
}

// Writes the image (a drawn screen) as PNG, creating missing parent folders; the error says why it
// could not.
Result<void> writePNG(const Image& image, const std::filesystem::path& file);

}  // namespace platform
