// PNG through libpng. Decoding uses the simplified API, which keeps its own error recovery inside
// libpng: a bad file makes the calls return 0 and never jumps through our frames. Encoding uses the
// full API for its compression settings, and decoding the start of a file libpng's progressive
// reader; their error jumps land in frames that hold nothing to clean up but libpng's own
// structures (what the reader fills lives in a job owned by the caller).

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <new>

#include "platform/image/image.h"

namespace platform {

ImagePtr Image::decodePNG(std::string_view bytes, double scale, std::string name) {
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
    return fromPixels(int(image.width), int(image.height), std::move(pixels), scale, std::move(name));
}

namespace {

// The start of a PNG read row by row as far as it goes.
struct PartialPngJob {
    std::string_view bytes;
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // clear where no row arrived
};

void ignorePngWarning(png_structp, png_const_charp) {}

// Damaged bytes are expected from a download in progress: no message, just the jump back.
[[noreturn]] void jumpOnPngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// The header is complete: every format becomes 8-bit RGBA, interlaced passes are combined.
void onPartialPngInfo(png_structp png, png_infop info) {
    auto* job = static_cast<PartialPngJob*>(png_get_progressive_ptr(png));
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (w == 0 || h == 0 || w > png_uint_32(Image::kMaxSide) || h > png_uint_32(Image::kMaxSide) ||
        int64_t(w) * h > Image::kMaxPixels)
        png_error(png, "image too large");
    bool allocated = true;
    try {
        job->pixels.assign(size_t(w) * h * 4, 0);
    } catch (const std::bad_alloc&) {
        allocated = false;
    }
    if (!allocated) png_error(png, "out of memory");  // jumps: no object of this frame is alive
    job->width = int(w);
    job->height = int(h);
    const int colorType = png_get_color_type(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(w) * 4) png_error(png, "unexpected row format");
}

void onPartialPngRow(png_structp png, png_bytep row, png_uint_32 rowNumber, int) {
    auto* job = static_cast<PartialPngJob*>(png_get_progressive_ptr(png));
    if (!row || rowNumber >= png_uint_32(job->height)) return;
    png_progressive_combine_row(png, job->pixels.data() + size_t(rowNumber) * job->width * 4, row);
}

void onPartialPngEnd(png_structp, png_infop) {}

// Feeds the bytes to the progressive reader; false when they are no PNG or it failed.
bool readPartialPng(PartialPngJob* job) {
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpOnPngError, ignorePngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_progressive_read_fn(png, job, onPartialPngInfo, onPartialPngRow, onPartialPngEnd);
    png_process_data(png, info, reinterpret_cast<png_bytep>(const_cast<char*>(job->bytes.data())),
                     job->bytes.size());
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

struct PngOutput {
    std::string* bytes;
};

void appendPngBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<PngOutput*>(png_get_io_ptr(png));
    bool appended = true;
    try {
        out->bytes->append(reinterpret_cast<const char*>(data), size);
    } catch (const std::bad_alloc&) {
        appended = false;
    }
    if (!appended) png_error(png, "out of memory");  // jumps: no object of this frame is alive
}

void flushPngBytes(png_structp) {}

// Writes the PNG into `out`; false on any failure. Nothing in this frame needs unwinding after
// setjmp: the rows and the output were made by the caller.
bool writePngRows(std::string& out, png_uint_32 width, png_uint_32 height, bool alpha, png_bytepp rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, ignorePngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    PngOutput output{&out};
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &output, appendPngBytes, flushPngBytes);
    // Screens are mostly flat colour: one filter (each pixel less its left neighbour) and zlib's
    // fastest level keep the file small at a fraction of the default settings' time.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_IHDR(png, info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    // Opaque pixels go out as RGB: the fourth byte of each is dropped on the way.
    if (!alpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

ImagePtr Image::decodePartialPNG(std::string_view bytes, double scale) {
    PartialPngJob job;
    job.bytes = bytes;
    // A reader that failed after the header (a damaged file) shows nothing rather than a part.
    if (!readPartialPng(&job) || job.pixels.empty()) return nullptr;
    return fromPixels(job.width, job.height, std::move(job.pixels), scale);
}

std::string Image::encodePNG() const {
    if (width_ <= 0 || height_ <= 0) return {};
    std::string out;
    std::vector<png_bytep> rows;
    try {
        out.reserve(pixels_.size() / 8);
        rows.resize(static_cast<size_t>(height_));
        for (int y = 0; y < height_; ++y)
            rows[static_cast<size_t>(y)] = const_cast<png_bytep>(pixels_.data() + size_t(y) * width_ * 4);
    } catch (const std::bad_alloc&) {
        return {};
    }
    if (!writePngRows(out, png_uint_32(width_), png_uint_32(height_), hasAlpha(), rows.data())) return {};
    return out;
}

}  // namespace platform
