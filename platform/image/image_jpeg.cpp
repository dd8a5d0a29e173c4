// JPEG through libjpeg(-turbo). libjpeg reports a fatal error by calling error_exit, which must not
// return; ours longjmps back to the setjmp of the one function that drives the codec. Everything
// that function touches lives in a job struct owned by its caller (reached through a pointer), so
// nothing local is left indeterminate by the jump, and the caller's destructors run as usual.

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <new>

// clang-format off
#include <cstdio>  // before jpeglib.h, which uses FILE and size_t without including them
#include <jpeglib.h>
#include <jerror.h>  // message codes: we recognise a premature end of data
// clang-format on

#include "platform/image/image.h"
#include "platform/image/image_orientation.h"

namespace platform {
namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    bool sawEndOfData = false;
};

[[noreturn]] void exitByJump(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::longjmp(err->jump, 1);
}

// Warnings are not printed; a premature end of data is remembered, since libjpeg would otherwise
// hand back a half-grey picture for a truncated file.
void noteMessage(j_common_ptr cinfo, int level) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (level < 0) {
        ++err->pub.num_warnings;
        if (err->pub.msg_code == JWRN_JPEG_EOF) err->sawEndOfData = true;
    }
}

void printNothing(j_common_ptr) {}

void installErrorManager(ErrorManager& err) {
    jpeg_std_error(&err.pub);
    err.pub.error_exit = exitByJump;
    err.pub.emit_message = noteMessage;
    err.pub.output_message = printNothing;
}

// --- decoding ---

// The scan limit, checked by libjpeg's progress monitor (called as each scan and row of blocks is
// read): past it the decode stops as on an error.
struct ScanLimit {
    jpeg_progress_mgr pub;
    int maxScans = Image::kMaxScans;
};

void stopPastScanLimit(j_common_ptr cinfo) {
    const auto* limit = reinterpret_cast<ScanLimit*>(cinfo->progress);
    if (cinfo->is_decompressor &&
        reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > limit->maxScans)
        (*cinfo->err->error_exit)(cinfo);
}

struct DecodeJob {
    const unsigned char* data = nullptr;
    size_t size = 0;
    // The smallest output wanted (0: full size): the decoder picks the smallest scale of its own
    // that still covers it.
    int coverWidth = 0, coverHeight = 0;
    // Or the box the picture is to fit in (0: none): it covers the picture's size fitted into it.
    int fitWidth = 0, fitHeight = 0;
    // Only read the header and tell what decoding would take (memory), decoding nothing.
    bool measureOnly = false;
    int64_t memory = 0;
    // Bytes received so far of a download: the memory source ends them with a fake end-of-image
    // marker, so rows not yet received come out grey instead of failing the decode.
    bool allowTruncated = false;
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    ScanLimit scanLimit;
    std::vector<uint8_t> pixels;
    // Here and not in runDecode: an error jump out of libjpeg would skip a local's destructor.
    std::vector<uint8_t> cmykRow;
    int width = 0, height = 0;
    int fullWidth = 0;    // of the picture itself, upright
    int orientation = 1;  // EXIF: how the stored pixels turn upright
};

// libjpeg-turbo decodes at n/8 of the full size for n = 1…8, without decoding the pixels it drops.
// The smallest n whose output still covers the wanted size.
// A picture decoded at full size comes out as without a wanted size.
void chooseScale(jpeg_decompress_struct* cinfo, int coverWidth, int coverHeight) {
    if (coverWidth <= 0 && coverHeight <= 0) return;
    cinfo->scale_denom = 8;
    for (unsigned n = 1; n <= 8; ++n) {
        cinfo->scale_num = n;
        jpeg_calc_output_dimensions(cinfo);
        if (int(cinfo->output_width) >= coverWidth && int(cinfo->output_height) >= coverHeight) break;
    }
    if (cinfo->scale_num < 8) {
        // A picture that is about to be scaled down further needs neither the exact transform nor
        // smooth chroma upsampling.
        cinfo->dct_method = JDCT_IFAST;
        cinfo->do_fancy_upsampling = FALSE;
    }
}

// A picture with a side over Image::kMaxSide (a panorama) is decoded at the largest of the decoder's
// scales that brings both sides within it; false when even 1/8 does not.
bool keepSidesWithinLimit(jpeg_decompress_struct* cinfo) {
    const auto fits = [cinfo] {
        return cinfo->output_width <= unsigned(Image::kMaxSide) &&
               cinfo->output_height <= unsigned(Image::kMaxSide);
    };
    jpeg_calc_output_dimensions(cinfo);
    if (fits()) return true;
    cinfo->scale_denom = 8;
    for (unsigned n = 7; n >= 1; --n) {
        cinfo->scale_num = n;
        jpeg_calc_output_dimensions(cinfo);
        if (fits()) break;
    }
    cinfo->dct_method = JDCT_IFAST;
    cinfo->do_fancy_upsampling = FALSE;
    return fits();
}

// The orientation of the first EXIF segment among the markers kept (APP1).
int orientationOf(const jpeg_decompress_struct* cinfo) {
    for (auto* m = cinfo->marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 1 && m->data_length > 6 && std::memcmp(m->data, "Exif", 4) == 0)
            return exifOrientation(m->data, m->data_length);
    return 1;
}

// The memory a decode of the picture at its output size holds at its height: the pixels, and, for a
// progressive picture (or one that must be read whole before its first row), the coefficients of
// every block of every component, which libjpeg keeps whatever the output size; a picture turned
// upright holds its pixels twice while it turns.
int64_t decodeMemoryOf(const jpeg_decompress_struct* cinfo, int orientation) {
    int64_t bytes = int64_t(cinfo->output_width) * cinfo->output_height * 4;
    if (orientation != 1) bytes *= 2;
    if (cinfo->progressive_mode || cinfo->buffered_image)
        for (int c = 0; c < cinfo->num_components; ++c)
            bytes += int64_t(cinfo->comp_info[c].width_in_blocks) * cinfo->comp_info[c].height_in_blocks *
                     DCTSIZE2 * int64_t(sizeof(JCOEF));
    return bytes;
}

// Adobe writes CMYK JPEGs inverted; libjpeg hands the values over as stored.
void cmykRowToRgba(const uint8_t* in, uint8_t* out, int width, bool inverted) {
    for (int x = 0; x < width; ++x, in += 4, out += 4) {
        int c = in[0], m = in[1], y = in[2], k = in[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        out[0] = uint8_t(c * k / 255);
        out[1] = uint8_t(m * k / 255);
        out[2] = uint8_t(y * k / 255);
        out[3] = 255;
    }
}

// A decode of `bytes` at the smallest of the decoder's scales that still covers width × height
// pixels (0 × 0: the whole picture).
std::unique_ptr<DecodeJob> coveringJob(std::string_view bytes, int width, int height) {
    auto job = std::make_unique<DecodeJob>();
    job->data = reinterpret_cast<const unsigned char*>(bytes.data());
    job->size = bytes.size();
    job->coverWidth = width;
    job->coverHeight = height;
    return job;
}

bool runDecode(DecodeJob* job) {
    jpeg_decompress_struct* cinfo = &job->cinfo;
    cinfo->err = &job->err.pub;
    installErrorManager(job->err);
    if (setjmp(job->err.jump)) {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    jpeg_create_decompress(cinfo);
    jpeg_mem_src(cinfo, job->data, static_cast<unsigned long>(job->size));
    jpeg_save_markers(cinfo, JPEG_APP0 + 1, 0xFFFF);  // EXIF, for the orientation
    jpeg_read_header(cinfo, TRUE);
    job->orientation = orientationOf(cinfo);
    const bool swaps = orientationSwapsSides(job->orientation);

    // Out of proportion to its bytes: refused before any pixel is decoded, or once it has more scans
    // than its size allows. A side past kMaxSide is decoded smaller (see keepSidesWithinLimit).
    const auto w = cinfo->image_width, h = cinfo->image_height;
    if (w == 0 || h == 0 || int64_t(w) * h > Image::pixelsAllowed(job->size)) {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    job->scanLimit.pub.progress_monitor = stopPastScanLimit;
    job->scanLimit.maxScans = Image::scansAllowed(job->size, int64_t(w) * h);
    cinfo->progress = &job->scanLimit.pub;
    if (cinfo->input_scan_number > job->scanLimit.maxScans) {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    const bool adobeInverted = cmyk && cinfo->saw_Adobe_marker;
    cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    if (job->fitWidth > 0 && job->fitHeight > 0) {
        const double uprightW = swaps ? h : w, uprightH = swaps ? w : h;
        const double factor = std::min({1.0, job->fitWidth / uprightW, job->fitHeight / uprightH});
        job->coverWidth = std::max(1, int(uprightW * factor));
        job->coverHeight = std::max(1, int(uprightH * factor));
    }
    // The size wanted is the upright picture's; the decoder scales the stored one.
    chooseScale(cinfo, swaps ? job->coverHeight : job->coverWidth,
                swaps ? job->coverWidth : job->coverHeight);
    if (!keepSidesWithinLimit(cinfo)) {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    if (job->measureOnly) {
        job->memory = decodeMemoryOf(cinfo, job->orientation);
        jpeg_destroy_decompress(cinfo);
        return true;
    }
    jpeg_start_decompress(cinfo);
    job->fullWidth = int(swaps ? h : w);

    job->width = int(cinfo->output_width);
    job->height = int(cinfo->output_height);
    const size_t stride = size_t(job->width) * 4;
    try {
        job->pixels.resize(stride * job->height);
        if (cmyk) job->cmykRow.resize(stride);
    } catch (const std::bad_alloc&) {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    while (cinfo->output_scanline < cinfo->output_height) {
        uint8_t* dest = &job->pixels[stride * cinfo->output_scanline];
        JSAMPROW row = cmyk ? job->cmykRow.data() : dest;
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1) break;
        if (cmyk) cmykRowToRgba(job->cmykRow.data(), dest, job->width, adobeInverted);
    }
    jpeg_finish_decompress(cinfo);
    jpeg_destroy_decompress(cinfo);
    if (!job->allowTruncated && job->err.sawEndOfData) return false;
    try {
        turnUpright(job->pixels, job->width, job->height, job->orientation);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// --- encoding ---

// A growing malloc'd buffer: libjpeg's own memory destination leaks its buffer when encoding
// aborts, this one is freed by its owner whatever happens.
struct BufferDestination {
    jpeg_destination_mgr pub;
    unsigned char* buffer = nullptr;
    size_t capacity = 0;
    size_t used = 0;
};

void startBuffer(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<BufferDestination*>(cinfo->dest);
    dest->capacity = 64 * 1024;
    dest->buffer = static_cast<unsigned char*>(std::malloc(dest->capacity));
    if (!dest->buffer) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = dest->capacity;
}

boolean growBuffer(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<BufferDestination*>(cinfo->dest);
    size_t newCapacity = dest->capacity * 2;
    auto* grown = static_cast<unsigned char*>(std::realloc(dest->buffer, newCapacity));
    if (!grown) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 1);
    dest->buffer = grown;
    // libjpeg calls this only with the buffer full.
    dest->pub.next_output_byte = grown + dest->capacity;
    dest->pub.free_in_buffer = newCapacity - dest->capacity;
    dest->capacity = newCapacity;
    return TRUE;
}

void finishBuffer(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<BufferDestination*>(cinfo->dest);
    dest->used = dest->capacity - dest->pub.free_in_buffer;
}

struct EncodeJob {
    const uint8_t* rgba = nullptr;
    int width = 0, height = 0;
    int quality = 75;
    jpeg_compress_struct cinfo;
    ErrorManager err;
    BufferDestination dest;
    std::vector<uint8_t> row;
};

bool runEncode(EncodeJob* job) {
    jpeg_compress_struct* cinfo = &job->cinfo;
    cinfo->err = &job->err.pub;
    installErrorManager(job->err);
    if (setjmp(job->err.jump)) {
        jpeg_destroy_compress(cinfo);
        return false;
    }
    jpeg_create_compress(cinfo);
    job->dest.pub.init_destination = startBuffer;
    job->dest.pub.empty_output_buffer = growBuffer;
    job->dest.pub.term_destination = finishBuffer;
    cinfo->dest = &job->dest.pub;

    cinfo->image_width = JDIMENSION(job->width);
    cinfo->image_height = JDIMENSION(job->height);
    cinfo->input_components = 3;
    cinfo->in_color_space = JCS_RGB;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, job->quality, TRUE);
    jpeg_start_compress(cinfo, TRUE);
    while (cinfo->next_scanline < cinfo->image_height) {
        const uint8_t* src = job->rgba + size_t(cinfo->next_scanline) * job->width * 4;
        uint8_t* out = job->row.data();
        for (int x = 0; x < job->width; ++x, src += 4, out += 3) {
            // Over black: what is left of premultiplied pixels once alpha is dropped.
            const unsigned a = src[3];
            out[0] = uint8_t((src[0] * a + 127) / 255);
            out[1] = uint8_t((src[1] * a + 127) / 255);
            out[2] = uint8_t((src[2] * a + 127) / 255);
        }
        JSAMPROW row = job->row.data();
        jpeg_write_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_compress(cinfo);
    jpeg_destroy_compress(cinfo);
    return true;
}

}  // namespace

ImagePtr Image::decodeJPEG(std::string_view bytes, double scale, std::string name) {
    return decodeJPEGCovering(bytes, 0, 0, scale, std::move(name));
}

ImagePtr Image::decodeJPEGCovering(std::string_view bytes, int width, int height, double scale,
                                   std::string name) {
    if (bytes.empty()) return nullptr;
    auto job = coveringJob(bytes, width, height);
    if (!runDecode(job.get())) return nullptr;
    return fromPixels(job->width, job->height, std::move(job->pixels), scale, std::move(name));
}

ImagePtr Image::decodeShownJPEG(std::string_view bytes, int width, int height) {
    if (bytes.empty()) return nullptr;
    auto job = coveringJob(bytes, width, height);
    if (!runDecode(job.get())) return nullptr;
    // Its size in points stays the picture's: fewer pixels to the point.
    const double scale = job->width < job->fullWidth ? double(job->width) / job->fullWidth : 1.0;
    return fromPixels(job->width, job->height, std::move(job->pixels), scale);
}

ImagePtr Image::decodeFitting(std::string_view bytes, int maxWidth, int maxHeight) {
    if (bytes.empty() || maxWidth <= 0 || maxHeight <= 0) return nullptr;
    ImagePtr image;
    if (bytes.size() >= 3 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xD8) {
        auto job = coveringJob(bytes, 0, 0);
        job->fitWidth = maxWidth;
        job->fitHeight = maxHeight;
        if (!runDecode(job.get())) return nullptr;
        image = fromPixels(job->width, job->height, std::move(job->pixels));
    } else {
        image = decode(bytes);
    }
    if (!image) return nullptr;
    const int w = image->pixelWidth(), h = image->pixelHeight();
    if (w <= maxWidth && h <= maxHeight) return image;
    const double factor = std::min(double(maxWidth) / w, double(maxHeight) / h);
    const int fw = std::clamp(int(w * factor + 0.5), 1, maxWidth),
              fh = std::clamp(int(h * factor + 0.5), 1, maxHeight);
    return image->scaledTo(fw, fh);
}

int64_t Image::decodeMemoryJPEG(std::string_view bytes, int width, int height) {
    if (bytes.empty()) return 0;
    auto job = coveringJob(bytes, width, height);
    job->measureOnly = true;
    return runDecode(job.get()) ? job->memory : 0;
}

ImagePtr Image::decodePartialJPEG(std::string_view bytes, double scale) {
    if (bytes.empty()) return nullptr;
    auto job = coveringJob(bytes, 0, 0);
    job->allowTruncated = true;
    if (!runDecode(job.get())) return nullptr;
    return fromPixels(job->width, job->height, std::move(job->pixels), scale);
}

std::string Image::encodeJPEG(double quality) const {
    auto job = std::make_unique<EncodeJob>();
    job->rgba = pixels_.data();
    job->width = width_;
    job->height = height_;
    if (!(quality >= 0)) quality = 0;  // also NaN
    job->quality = std::clamp(int(std::lround(std::min(quality, 1.0) * 100)), 1, 100);
    job->row.resize(size_t(width_) * 3);
    const bool ok = runEncode(job.get());
    std::string out;
    if (ok && job->dest.buffer) out.assign(reinterpret_cast<const char*>(job->dest.buffer), job->dest.used);
    std::free(job->dest.buffer);
    return out;
}

}  // namespace platform
