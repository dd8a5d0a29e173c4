// PNG through libpng's simplified API, which keeps its own error recovery inside libpng: a bad
// file makes the calls return 0 and never jumps through our frames.

#include <png.h>

#include <cstring>
#include <new>

#include "platform/image/image.h"

namespace platform {

ImagePtr Image::decodePNG(std::string_view bytes, double scale) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return nullptr;
    if (image.width == 0 || image.height == 0 || image.width > unsigned(kMaxSide) ||
        image.height > unsigned(kMaxSide) || int64_t(image.width) * image.height > kMaxPixels) {
        png_image_free(&image);
        return nullptr;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels;
    try {
        pixels.resize(PNG_IMAGE_SIZE(image));
    } catch (const std::bad_alloc&) {
        png_image_free(&image);
        return nullptr;
    }
    // finish_read frees the control structure itself, on success and on failure.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return nullptr;
    return fromPixels(int(image.width), int(image.height), std::move(pixels), scale);
}

std::string Image::encodePNG() const {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width_);
    image.height = png_uint_32(height_);

    // Opaque images go out as RGB: a quarter smaller, same pixels.
    std::vector<uint8_t> rgb;
    const void* buffer = pixels_.data();
    if (hasAlpha()) {
        image.format = PNG_FORMAT_RGBA;
    } else {
        image.format = PNG_FORMAT_RGB;
        rgb.resize(size_t(width_) * height_ * 3);
        for (size_t i = 0, j = 0; i < pixels_.size(); i += 4, j += 3) std::memcpy(&rgb[j], &pixels_[i], 3);
        buffer = rgb.data();
    }

    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, buffer, 0, nullptr) || size == 0) return {};
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, buffer, 0, nullptr)) return {};
    out.resize(size);
    return out;
}

}  // namespace platform
