/*
 * Makes images by two routes. Tints, circle and frame cuts and upright turning fill an RGBA buffer
 * straight from the source's pixels, while watermarks and snapshots of views render a view tree at
 * a chosen scale. The watermark calls place their mark by rectangle arithmetic in the canvas's own
 * coordinates and then render image and mark together. Nothing is kept between calls, and a null
 * source gives a null image or a zero size.
 */
#include "common/uiimage_extend.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/render.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

using platform::Color;
using platform::Image;
using platform::ImagePtr;
using platform::Point;
using platform::Rect;
using platform::Rgba;
using platform::Size;

namespace {

// Straight-alpha pixel in 0...1.
struct Px {
    double r = 0, g = 0, b = 0, a = 0;
};

Px pixel(const Image& image, int x, int y) {
    Rgba p = image.pixelAt(x, y);
    return {p.r / 255.0, p.g / 255.0, p.b / 255.0, p.a / 255.0};
}

// Clamped before scaling, so a value slightly outside 0...1 from the blend arithmetic cannot wrap
// around when narrowed to eight bits; 0.5 becomes 128.
uint8_t byte(double v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

// `i` counts pixels, not bytes; the buffer must already hold four bytes for each.
void put(std::vector<uint8_t>& rgba, size_t i, const Px& p) {
    rgba[i * 4] = byte(p.r);
    rgba[i * 4 + 1] = byte(p.g);
    rgba[i * 4 + 2] = byte(p.b);
    rgba[i * 4 + 3] = byte(p.a);
}

// `source` picks the branch: with a backdrop of 0.8, a source of 0.25 darkens it to 0.4 and one of
// 0.75 lightens it to 0.9. Both branches give the backdrop itself at 0.5, so there is no jump
// between them.
double hardLight(double backdrop, double source) {
    return source <= 0.5 ? 2 * source * backdrop : 1 - 2 * (1 - source) * (1 - backdrop);
}

// `source` composited onto `backdrop` (both straight alpha).
Px composite(const Px& backdrop, const Px& source, ImageBlendMode mode) {
    if (mode == ImageBlendMode::DestinationIn)
        return {backdrop.r, backdrop.g, backdrop.b, backdrop.a * source.a};
    double as = source.a, ab = backdrop.a;
    double ao = as + ab * (1 - as);
    // With both pixels fully transparent there is no colour to recover, and the division by `ao`
    // below would be by zero.
    if (ao <= 0) return {};
    auto channel = [&](double cs, double cb) {
        // Overlay is hard light with backdrop and image swapped.
        double mixed = mode == ImageBlendMode::Overlay ? hardLight(cs, cb) : cs;
        // Three shares of the pixel: the source alone, the backdrop alone, and their overlap, the
        // only place where the blend mode counts. Dividing by `ao` turns the sum back into
        // straight alpha. A source of 0.6 at half alpha over an opaque 0.2 gives 0.1 + 0.3 = 0.4.
        double premultiplied = as * (1 - ab) * cs + ab * (1 - as) * cb + as * ab * mixed;
        return premultiplied / ao;
    };
    return {channel(source.r, backdrop.r), channel(source.g, backdrop.g), channel(source.b, backdrop.b), ao};
}

bool insideEllipse(double px, double py, double cx, double cy, double rx, double ry) {
    // Keeps the divisions below away from a zero radius; an empty ellipse contains nothing.
    if (rx <= 0 || ry <= 0) return false;
    double dx = (px - cx) / rx, dy = (py - cy) / ry;
    return dx * dx + dy * dy <= 1;
}

// Draws `root` (laid out already) into an image of its bounds at `scale` over a clear background.
ImagePtr draw(platform::View& root, double scale) {
    platform::RenderOptions options;
    options.scale = scale;
    options.background = Color::clear();
    return platform::renderView(root, options);
}

// A view of the image's size showing the image, to draw marks over.
std::shared_ptr<platform::View> canvasWith(const ImagePtr& image) {
    // Sized by width() and height(), not by pixels, so the callers render at the image's own scale
    // to get its resolution back.
    Rect bounds(0, 0, image->width(), image->height());
    auto root = platform::View::create(bounds);
    auto picture = platform::View::create<platform::ImageView>(bounds);
    picture->setImage(image);
    root->addSubview(picture);
    return root;
}

}  // namespace

// --- UIImage(Color) ---

ImagePtr UIImageColor::imageFromContextWithColor_size(const Color& color, Size size) {
    int w = static_cast<int>(std::lround(size.width)), h = static_cast<int>(std::lround(size.height));
    // Tested after rounding, so a side of 0.4 also gives no image.
    if (w <= 0 || h <= 0) return nullptr;
    return Image::filled(w, h, Rgba{byte(color.r), byte(color.g), byte(color.b), byte(color.a)});
}

ImagePtr UIImageColor::imageFromContextWithColor(const Color& color) {
    return imageFromContextWithColor_size(color, Size(1, 1));
}

ImagePtr UIImageColor::imageWithTintColor_blendMode(const ImagePtr& image, const Color& tint,
                                                    ImageBlendMode mode) {
    if (!image) return nullptr;
    int w = image->pixelWidth(), h = image->pixelHeight();
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    // The tint is the backdrop here and the image is the source drawn onto it, which is why the
    // image's alpha can cut the tint to shape.
    Px fill{tint.r, tint.g, tint.b, tint.a};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Px source = pixel(*image, x, y);
            Px result = composite(fill, source, mode);
            // An opaque tint leaves every pixel opaque after the first pass, even where the image
            // is clear, so a second pass multiplies the image's alpha in. Destination-in has done
            // that already; repeating it would turn an alpha of 0.5 into 0.25.
            if (mode != ImageBlendMode::DestinationIn)
                result = composite(result, source, ImageBlendMode::DestinationIn);
            put(out, static_cast<size_t>(y) * w + x, result);
        }
    }
    return Image::fromPixels(w, h, std::move(out), image->scale(), image->name());
}

ImagePtr UIImageColor::imageWithTintColor(const ImagePtr& image, const Color& tint) {
    // Takes only the alpha from the image: its own colours are lost and each pixel gets the
    // tint's.
    return imageWithTintColor_blendMode(image, tint, ImageBlendMode::DestinationIn);
}

ImagePtr UIImageColor::imageWithGradientTintColor(const ImagePtr& image, const Color& tint) {
    // Keeps the image's light and dark: where both are opaque, a tint channel of 0.5 leaves the
    // image's channel unchanged, a lower one darkens it and a higher one lightens it.
    return imageWithTintColor_blendMode(image, tint, ImageBlendMode::Overlay);
}

// --- UIImage(Cut) ---

Size UIImageCut::sizeFromImage(const ImagePtr& image) {
    if (!image) return Size(0, 0);
    double side = std::min(image->width(), image->height());
    return Size(side, side);
}

ImagePtr UIImageCut::roundImage(const ImagePtr& image) {
    if (!image) return nullptr;
    int side = std::min(image->pixelWidth(), image->pixelHeight());
    if (side <= 0) return nullptr;
    // Starts all zero, so the pixels outside the circle, which the loop skips, stay transparent.
    std::vector<uint8_t> out(static_cast<size_t>(side) * side * 4, 0);
    // The loop tests pixel centres, hence the added 0.5. With a side of 4 the corner pixel lies
    // 1.5 from the centre on both axes and falls outside, while its neighbour at 0.5 and 1.5 is
    // inside. A pixel is kept whole or dropped, so the rim is not smoothed.
    double r = side / 2.0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (insideEllipse(x + 0.5, y + 0.5, r, r, r, r))
                put(out, static_cast<size_t>(y) * side + x, pixel(*image, x, y));
    return Image::fromPixels(side, side, std::move(out), image->scale());
}

ImagePtr UIImageCut::cutScreen() {
    auto window = platform::Window::keyWindow();
    return window ? cutFromView(*window) : nullptr;
}

ImagePtr UIImageCut::cutFromView(platform::View& view) {
    return draw(view, platform::Screen::scale());
}

ImagePtr UIImageCut::cutWithFrame(const ImagePtr& image, const Rect& frame) {
    if (!image) return nullptr;
    // Rounds outwards, so a pixel the frame only touches is kept: 1.5 to 3.2 becomes columns 1 to
    // 3. Clamping to the image makes the result smaller than a frame that reaches past the edge,
    // and keeps the row copies below within the buffer.
    int x0 = std::max(0, static_cast<int>(std::floor(frame.minX())));
    int y0 = std::max(0, static_cast<int>(std::floor(frame.minY())));
    int x1 = std::min(image->pixelWidth(), static_cast<int>(std::ceil(frame.maxX())));
    int y1 = std::min(image->pixelHeight(), static_cast<int>(std::ceil(frame.maxY())));
    if (x1 <= x0 || y1 <= y0) return nullptr;
    int w = x1 - x0, h = y1 - y0;
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    const auto& src = image->rgba();
    for (int y = 0; y < h; ++y) {
        // Rows are packed without padding, four bytes a pixel: in an image 100 pixels wide, column
        // 10 of row 2 starts at byte (200 + 10) * 4 = 840.
        auto from = src.begin() + (static_cast<size_t>(y0 + y) * image->pixelWidth() + x0) * 4;
        std::copy(from, from + static_cast<ptrdiff_t>(w) * 4,
                  out.begin() + static_cast<ptrdiff_t>(y) * w * 4);
    }
    return Image::fromPixels(w, h, std::move(out), image->scale());
}

// --- UIImage(Water) ---

Rect UIImageWater::rectWithRect_size_direction_marginXY(const Rect& rect, Size size, int direction,
                                                        Point margin) {
    // The far edges give up the mark's size as well as the margin: in a rect 100 wide from 0, a
    // mark 20 wide with margin 5 starts at 5 on the left or at 75 on the right. A mark too large
    // for the rect is not shrunk and hangs over its edge.
    double left = rect.minX() + margin.x, right = rect.maxX() - size.width - margin.x;
    double top = rect.minY() + margin.y, bottom = rect.maxY() - size.height - margin.y;
    switch (direction) {
        case 1:
            return Rect(right, top, size.width, size.height);
        case 2:
            return Rect(left, bottom, size.width, size.height);
        case 3:
            return Rect(right, bottom, size.width, size.height);
        case 4:
            // Centred without regard to the margin.
            return Rect(rect.minX() + (rect.width() - size.width) / 2,
                        rect.minY() + (rect.height() - size.height) / 2, size.width, size.height);
        default:
            return Rect(left, top, size.width, size.height);
    }
}

Rect UIImageWater::calWidth_attr_direction_rect_marginXY(const std::string& text, double fontPoint,
                                                         int direction, const Rect& rect, Point margin) {
    // Measured with no width limit, so long text is not fitted to `rect`. The font must be the one
    // the label draws with, or the box will not suit the text.
    Size size = platform::TextMeasurer::shared().boundingSize(text, platform::Font::systemFont(fontPoint));
    return rectWithRect_size_direction_marginXY(rect, size, direction, margin);
}

ImagePtr UIImageWater::waterWithText_direction_fontColor_fontPoint_marginXY(const ImagePtr& image,
                                                                            const std::string& text,
                                                                            int direction,
                                                                            const Color& fontColor,
                                                                            double fontPoint, Point margin) {
    if (!image) return nullptr;
    auto root = canvasWith(image);
    auto label = platform::View::create<platform::Label>();
    label->setText(text);
    label->setFont(platform::Font::systemFont(fontPoint));
    label->setTextColor(fontColor);
    label->setFrame(
        calWidth_attr_direction_rect_marginXY(text, fontPoint, direction, root->bounds(), margin));
    root->addSubview(label);
    // The image's own scale, not the screen's, keeps the result at the source's resolution.
    return draw(*root, image->scale());
}

ImagePtr UIImageWater::waterWithWaterImage_direction_waterSize_marginXY(const ImagePtr& image,
                                                                        const ImagePtr& waterImage,
                                                                        int direction, Size waterSize,
                                                                        Point margin) {
    if (!image) return nullptr;
    auto root = canvasWith(image);
    auto mark = platform::View::create<platform::ImageView>(
        rectWithRect_size_direction_marginXY(root->bounds(), waterSize, direction, margin));
    mark->setImage(waterImage);
    root->addSubview(mark);
    return draw(*root, image->scale());
}

// --- UIImage(FixOrientation) ---

ImagePtr UIImageFixOrientation::fixOrientation(const ImagePtr& image, ImageOrientation orientation) {
    if (!image || orientation == ImageOrientation::Up) return image;
    const int w = image->pixelWidth(), h = image->pixelHeight();
    // Relies on the order of the enum: four plain values, then their mirrored forms in the same
    // order. LeftMirrored is 6, and 6 % 4 = 2 is Left, so a reordering would break both this test
    // and the remainder.
    bool mirrored = orientation >= ImageOrientation::UpMirrored;
    auto plain = static_cast<ImageOrientation>(static_cast<int>(orientation) % 4);
    bool turned = plain == ImageOrientation::Left || plain == ImageOrientation::Right;
    const int ow = turned ? h : w, oh = turned ? w : h;
    std::vector<uint8_t> out(static_cast<size_t>(ow) * oh * 4);
    const auto& src = image->rgba();
    for (int y = 0; y < oh; ++y) {
        for (int x = 0; x < ow; ++x) {
            // Works backwards from each output pixel to the stored pixel it shows, so every output
            // pixel is written exactly once.
            int sx = x, sy = y;  // in the (possibly flipped) stored picture
            switch (plain) {
                case ImageOrientation::Down:
                    sx = w - 1 - x, sy = h - 1 - y;
                    break;
                case ImageOrientation::Left:
                    // In a picture 3 wide and 2 high, output (0, 0) reads stored (2, 0): the top
                    // right corner moves to the top left.
                    sx = w - 1 - y, sy = x;
                    break;  // turned a quarter anticlockwise
                case ImageOrientation::Right:
                    // In the same 3 by 2 picture, output (0, 0) reads stored (0, 1): the bottom
                    // left corner moves to the top left.
                    sx = y, sy = h - 1 - x;
                    break;  // turned a quarter clockwise
                default:
                    break;
            }
            // Comes last because the lookup runs backwards: `sx` is a column of the flipped
            // picture until this line maps it to the stored one.
            if (mirrored) sx = w - 1 - sx;
            std::copy_n(src.begin() + (static_cast<size_t>(sy) * w + sx) * 4, 4,
                        out.begin() + (static_cast<size_t>(y) * ow + x) * 4);
        }
    }
    return Image::fromPixels(ow, oh, std::move(out), image->scale(), image->name());
}
