#pragma once
// JPEGs made straight with libjpeg for the image tests and benchmarks: kinds our encoder never writes
// (progressive), and pictures built to cost their decoder out of proportion to their bytes.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

// clang-format off
#include <cstdio>  // before jpeglib.h
#include <jpeglib.h>
// clang-format on

#include "platform/image/image.h"

namespace imagetest {

struct RawJpegOptions {
    int quality = 100;
    bool progressive = false;
    std::optional<bool> adobeMarker = true;  // nullopt: libjpeg's choice for the colour space
    // Progressive in four scans (the DC of all components, then each component's AC whole) instead
    // of libjpeg's ten, with chroma at full resolution: the fewest scans and the largest coefficient
    // buffer a decoder keeps for a progressive picture of its size.
    bool fewScansFullChroma = false;
};

// A w x h JPEG of `samples` (`components` bytes a pixel in `space`) straight from libjpeg.
inline std::string rawJpeg(int w, int h, int components, J_COLOR_SPACE space, const uint8_t* samples,
                           const RawJpegOptions& options = {}) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, options.quality, TRUE);
    if (options.adobeMarker) cinfo.write_Adobe_marker = *options.adobeMarker ? TRUE : FALSE;
    if (options.progressive) jpeg_simple_progression(&cinfo);
    jpeg_scan_info fewScans[4];  // read until jpeg_finish_compress
    if (options.fewScansFullChroma && cinfo.num_components == 3) {
        for (int c = 0; c < 3; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
        fewScans[0] = {3, {0, 1, 2, 0}, 0, 0, 0, 0};
        for (int c = 0; c < 3; ++c) fewScans[c + 1] = {1, {c, 0, 0, 0}, 1, 63, 0, 0};
        cinfo.scan_info = fewScans;
        cinfo.num_scans = 4;
    }
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(&samples[size_t(cinfo.next_scanline) * w * components]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string out(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return out;
}

// A progressive JPEG of `image` at `quality`, scans in libjpeg's own order.
inline std::string progressiveJpeg(const platform::Image& image, int quality) {
    return rawJpeg(image.pixelWidth(), image.pixelHeight(), 4, JCS_EXT_RGBA, image.rgba().data(),
                   {quality, true, std::nullopt});
}

// A progressive JPEG of `image` in four scans with full-resolution chroma (see RawJpegOptions).
inline std::string fewScanProgressiveJpeg(const platform::Image& image, int quality) {
    RawJpegOptions options{quality, true, std::nullopt};
    options.fewScansFullChroma = true;
    return rawJpeg(image.pixelWidth(), image.pixelHeight(), 4, JCS_EXT_RGBA, image.rgba().data(), options);
}

// The JPEG with its smallest scan (a few bytes: runs of empty blocks over the whole picture) repeated
// `times` more times before the end marker; each repeat makes the decoder pass over every block.
// Empty for bytes with no scan.
inline std::string withScanRepeated(const std::string& jpeg, int times) {
    std::vector<size_t> starts;
    for (size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (uint8_t(jpeg[i]) == 0xFF && uint8_t(jpeg[i + 1]) == 0xDA) starts.push_back(i);
    if (starts.empty()) return {};
    const size_t end = jpeg.size() - 2;  // the end marker
    size_t smallest = 0;
    for (size_t k = 0; k < starts.size(); ++k) {
        const size_t next = k + 1 < starts.size() ? starts[k + 1] : end;
        const size_t best = smallest + 1 < starts.size() ? starts[smallest + 1] : end;
        if (next - starts[k] < best - starts[smallest]) smallest = k;
    }
    const size_t next = smallest + 1 < starts.size() ? starts[smallest + 1] : end;
    const std::string scan = jpeg.substr(starts[smallest], next - starts[smallest]);
    std::string out = jpeg.substr(0, end);
    for (int i = 0; i < times; ++i) out += scan;
    return out + jpeg.substr(end);
}

}  // namespace imagetest
