// PNG through libpng. Decoding, of a whole file and of the start of one alike, uses libpng's
// progressive reader, and encoding the full API for its compression settings; their error jumps land
// in frames that hold nothing to clean up but libpng's own structures (what the reader fills lives in
// a job owned by the caller).

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <new>

#include "platform/image/image.h"
#include "platform/image/image_orientation.h"

namespace platform {

namespace {

// A PNG read row by row as far as its bytes go, by libpng's progressive reader: the whole file for
// decodePNG(), the start of one for decodePartialPNG(). One reader, so that a picture and its part
// have the same colours.
struct PngReadJob {
    std::string_view bytes;
    int width = 0, height = 0;
    bool interlaced = false;
    // The last row of the image (of its last pass) has been read.
    bool complete = false;
    std::vector<uint8_t> pixels;  // clear where no row arrived
    int orientation = 1;          // from an eXIf chunk before the image data (pngExifOrientation)
};

void ignorePngWarning(png_structp, png_const_charp) {}

// Damaged bytes are expected from a download in progress: no message, just the jump back.
[[noreturn]] void jumpOnPngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// The header is complete: every format becomes 8-bit RGBA in sRGB, interlaced passes are combined.
// A side past kMaxSide (a panorama, a long screenshot) is read whole when the bytes are in proportion
// to the pixels, and made smaller once read (see finishPngPixels).
// Samples are scaled (not cut) from 16 bits, and a file's gamma turned into sRGB's; a file without
// one is taken as sRGB whatever its depth, as phones and browsers show it (libpng's simplified reader
// would take untagged 16-bit samples as linear, and wash them out).
void onPngInfo(png_structp png, png_infop info) {
    auto* job = static_cast<PngReadJob*>(png_get_progressive_ptr(png));
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (w == 0 || h == 0 || int64_t(w) * h > Image::pixelsAllowed(job->bytes.size()))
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
    job->interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    const int colorType = png_get_color_type(png, info);
    double fileGamma = 0;
    if (!png_get_gAMA(png, info, &fileGamma)) fileGamma = PNG_DEFAULT_sRGB;
    png_set_gamma(png, PNG_DEFAULT_sRGB, fileGamma);
    png_set_expand(png);
    png_set_scale_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(w) * 4) png_error(png, "unexpected row format");
}

// With interlace handling, libpng calls this for every row of every pass, without a row for those a
// pass leaves alone; the last pass of an interlaced image is the seventh.
void onPngRow(png_structp png, png_bytep row, png_uint_32 rowNumber, int pass) {
    auto* job = static_cast<PngReadJob*>(png_get_progressive_ptr(png));
    if (rowNumber >= png_uint_32(job->height)) return;
    if (row) png_progressive_combine_row(png, job->pixels.data() + size_t(rowNumber) * job->width * 4, row);
    if (rowNumber + 1 == png_uint_32(job->height) && pass == (job->interlaced ? 6 : 0)) job->complete = true;
}

void onPngEnd(png_structp png, png_infop) {
    static_cast<PngReadJob*>(png_get_progressive_ptr(png))->complete = true;
}

// Where the image data (the IDAT chunks) ends: the start of the first chunk after it, or the end of
// the bytes right after it; npos when the bytes end inside it (or hold none).
size_t imageDataEnd(std::string_view bytes) {
    size_t at = 8;  // past the signature
    bool seen = false;
    while (at + 8 <= bytes.size()) {
        const auto byte = [&](size_t i) { return uint32_t(static_cast<unsigned char>(bytes[at + i])); };
        const uint32_t length = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
        if (bytes.substr(at + 4, 4) == "IDAT")
            seen = true;
        else if (seen)
            return at;
        if (length > bytes.size()) return std::string_view::npos;
        at += 12 + size_t(length);
    }
    return seen && at == bytes.size() ? at : std::string_view::npos;
}

// The chunks besides the image that libpng would read: text is never shown, yet a file may hold a
// thousand compressed text chunks (zTXt, iTXt) of a few kB that each inflate to megabytes, and libpng
// would inflate and keep them all. They are skipped unread (tEXt alike), no ancillary chunk of which
// a file may hold many (text, suggested palettes, unknown kinds) is kept, and one chunk may take at
// most kPngChunkMemory when read (a colour profile, the largest chunk left, is far smaller).
constexpr png_alloc_size_t kPngChunkMemory = 1024 * 1024;

void limitPngChunks(png_structp png) {
    static constexpr png_byte kTextChunks[] = "tEXt\0zTXt\0iTXt";  // five bytes a name, the last's end
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kTextChunks, 3);
    png_set_chunk_cache_max(png, 1);  // libpng's "keep none" (0 would mean no limit)
    png_set_chunk_malloc_max(png, kPngChunkMemory);
}

enum class PngRead {
    Failed,      // no PNG, or damaged before the end of its image data
    Unfinished,  // the bytes end before the image data does
    Whole,       // every row read and every check of the image data passed
};

// Feeds the bytes to the progressive reader: the image data first (up to `dataEnd`, see
// imageDataEnd()), so that its checks (each IDAT chunk's CRC) are known to have passed, then what
// follows it, whose damage changes nothing.
PngRead feedPng(PngReadJob* job, size_t dataEnd) {
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpOnPngError, ignorePngWarning);
    if (!png) return PngRead::Failed;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return PngRead::Failed;
    }
    limitPngChunks(png);
    auto* data = reinterpret_cast<png_bytep>(const_cast<char*>(job->bytes.data()));
    volatile bool pastImageData = false;  // changed between setjmp and a jump back
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return pastImageData && job->complete ? PngRead::Whole : PngRead::Failed;
    }
    png_set_progressive_read_fn(png, job, onPngInfo, onPngRow, onPngEnd);
    png_process_data(png, info, data, std::min(dataEnd, job->bytes.size()));
    PngRead read = PngRead::Unfinished;
    if (dataEnd != std::string_view::npos) {
        pastImageData = true;
        read = job->complete ? PngRead::Whole : PngRead::Failed;
        png_process_data(png, info, data + dataEnd, job->bytes.size() - dataEnd);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return read;
}

// The orientation in an eXIf chunk before the image data (libpng's progressive reader passes eXIf
// over as a chunk it does not know); 1 without one.
int pngExifOrientation(std::string_view bytes) {
    size_t at = 8;  // past the signature
    while (at + 8 <= bytes.size()) {
        const auto byte = [&](size_t i) { return uint32_t(static_cast<unsigned char>(bytes[at + i])); };
        const uint32_t length = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
        const std::string_view name = bytes.substr(at + 4, 4);
        if (name == "IDAT" || length > bytes.size() - at - 8) return 1;
        if (name == "eXIf")
            return tiffOrientation(reinterpret_cast<const uint8_t*>(bytes.data() + at + 8), length);
        at += 12 + size_t(length);
    }
    return 1;
}

PngRead readPng(PngReadJob* job) {
    job->orientation = pngExifOrientation(job->bytes);
    return feedPng(job, imageDataEnd(job->bytes));
}

// Pixels past the side limit made smaller by the least whole factor that brings both sides within
// it, each new pixel the mean of the block it stands for (weighted by alpha, so clear pixels lend no
// colour).
bool shrinkPngPixelsWithinSideLimit(PngReadJob* job) {
    const int w = job->width, h = job->height;
    const int longest = std::max(w, h);
    if (longest <= Image::kMaxSide) return true;
    const int n = (longest + Image::kMaxSide - 1) / Image::kMaxSide;
    const int ow = (w + n - 1) / n, oh = (h + n - 1) / n;
    std::vector<uint8_t> out;
    std::vector<uint64_t> sums;
    try {
        out.resize(size_t(ow) * oh * 4);
        sums.resize(size_t(ow) * 4);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int oy = 0; oy < oh; ++oy) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int y = oy * n; y < std::min(h, (oy + 1) * n); ++y) {
            const uint8_t* row = job->pixels.data() + size_t(y) * w * 4;
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = row + size_t(x) * 4;
                uint64_t* sum = &sums[size_t(x / n) * 4];
                sum[0] += uint64_t(p[0]) * p[3], sum[1] += uint64_t(p[1]) * p[3];
                sum[2] += uint64_t(p[2]) * p[3], sum[3] += p[3];
            }
        }
        for (int ox = 0; ox < ow; ++ox) {
            const uint64_t* sum = &sums[size_t(ox) * 4];
            const uint64_t count =
                uint64_t(std::min(w, (ox + 1) * n) - ox * n) * uint64_t(std::min(h, (oy + 1) * n) - oy * n);
            uint8_t* q = &out[(size_t(oy) * ow + ox) * 4];
            for (int c = 0; c < 3; ++c) q[c] = sum[3] ? uint8_t((sum[c] + sum[3] / 2) / sum[3]) : 0;
            q[3] = uint8_t((sum[3] + count / 2) / count);
        }
    }
    job->pixels = std::move(out);
    job->width = ow;
    job->height = oh;
    return true;
}

// What every read picture goes through once its rows are in: within the side limit, then upright.
bool finishPngPixels(PngReadJob* job) {
    if (!shrinkPngPixelsWithinSideLimit(job)) return false;
    try {
        turnUpright(job->pixels, job->width, job->height, job->orientation);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace

// A picture whose image data is whole and sound, even when something after it is damaged.
ImagePtr Image::decodePNG(std::string_view bytes, double scale, std::string name) {
    PngReadJob job;
    job.bytes = bytes;
    if (readPng(&job) != PngRead::Whole || !finishPngPixels(&job)) return nullptr;
    return fromPixels(job.width, job.height, std::move(job.pixels), scale, std::move(name));
}

ImagePtr Image::decodePartialPNG(std::string_view bytes, double scale) {
    PngReadJob job;
    job.bytes = bytes;
    // A reader that failed (a damaged file) shows nothing rather than a part; whole bytes show as
    // decodePNG() shows them.
    if (readPng(&job) == PngRead::Failed || job.pixels.empty() || !finishPngPixels(&job)) return nullptr;
    return fromPixels(job.width, job.height, std::move(job.pixels), scale);
}

namespace {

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
bool writePngRows(std::string& out, png_uint_32 width, png_uint_32 height, bool alpha, png_bytepp rows,
                  Image::PngContent content) {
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
    // One filter rather than a search among five, and zlib's fastest level: a file a little larger
    // than the default settings make, in a fraction of their time. A screen's flat runs repeat
    // whole pixels and rows, which zlib finds unfiltered; a smaller match index (memory level 7 of
    // 9) stays in the processor's cache. On the demo's screens this writes 2% fewer bytes in 15%
    // less time than a photo's settings.
    if (content == Image::PngContent::screen) {
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_compression_mem_level(png, 7);
    } else {
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    }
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

std::string Image::encodePNG(PngContent content) const {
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
    if (!writePngRows(out, png_uint_32(width_), png_uint_32(height_), hasAlpha(), rows.data(), content))
        return {};
    return out;
}

}  // namespace platform
