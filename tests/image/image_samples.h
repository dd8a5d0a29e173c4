#pragma once
// Small pictures made in code for the image tests.

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/image/image.h"

namespace imagetest {

// A smooth opaque picture: red rises left to right, green top to bottom, blue constant.
inline platform::ImagePtr gradient(int w, int h) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(x * 255 / std::max(1, w - 1));
            p[1] = uint8_t(y * 255 / std::max(1, h - 1));
            p[2] = 90;
            p[3] = 255;
        }
    return platform::Image::fromPixels(w, h, std::move(px));
}

// Vertical bands of the given colours, equally wide (w must divide evenly).
inline platform::ImagePtr bands(int w, int h, const std::vector<platform::Rgba>& colors) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    const int band = w / int(colors.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const platform::Rgba c = colors[std::min(size_t(x / band), colors.size() - 1)];
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    return platform::Image::fromPixels(w, h, std::move(px));
}

// Mean absolute difference per channel over two same-sized images (colour channels only).
inline double meanColorError(const platform::Image& a, const platform::Image& b) {
    double sum = 0;
    const auto& pa = a.rgba();
    const auto& pb = b.rgba();
    size_t n = 0;
    for (size_t i = 0; i < pa.size(); ++i) {
        if (i % 4 == 3) continue;
        sum += std::abs(int(pa[i]) - int(pb[i]));
        ++n;
    }
    return n ? sum / n : 0;
}

namespace detail {
inline void appendPngBytes(png_structp png, png_bytep data, png_size_t size) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}
inline void flushNoPngBytes(png_structp) {}
}  // namespace detail

// A w x h grey PNG at zlib's best compression, written a row at a time: a few bytes per row, so a
// large one is a few kB that decode to many MB.
inline std::string flatPng(int w, int h) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, detail::appendPngBytes, detail::flushNoPngBytes);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    std::vector<png_byte> row(size_t(w) * 3, 128);
    for (int y = 0; y < h; ++y) png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The PNG with `count` compressed text chunks (zTXt, or iTXt when `international`) put right after
// its header, each the zlib stream of `inflatedBytes` letters "a" at best compression: about a
// thousandth of that in the file (7.7 kB for 7.9 MB).
inline std::string withCompressedText(const std::string& png, int count, size_t inflatedBytes,
                                      bool international = false) {
    const std::vector<uint8_t> text(inflatedBytes, 'a');
    uLongf packedSize = compressBound(uLong(text.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, text.data(), uLong(text.size()), 9);
    packed.resize(packedSize);
    const std::string type = international ? "iTXt" : "zTXt";
    // keyword, its end, then (iTXt) compressed flag, method, empty language and translated keyword,
    // or (zTXt) the method alone
    std::string data = std::string("Comment") + '\0';
    data += international ? std::string("\1\0\0\0", 4) : std::string(1, '\0');
    data += packed;
    std::string chunk;
    for (int shift = 24; shift >= 0; shift -= 8) chunk += char((data.size() >> shift) & 0xFF);
    chunk += type + data;
    const uLong crc =
        crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(chunk.data() + 4), uInt(chunk.size() - 4));
    for (int shift = 24; shift >= 0; shift -= 8) chunk += char((crc >> shift) & 0xFF);
    const size_t afterHeader = 8 + 25;  // signature, then IHDR (13 bytes of data, its frame 12)
    std::string out = png.substr(0, afterHeader);
    for (int i = 0; i < count; ++i) out += chunk;
    return out + png.substr(afterHeader);
}

}  // namespace imagetest
