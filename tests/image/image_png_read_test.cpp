// A PNG decoded whole and the same PNG decoded as it arrives have the same colours: one reader for
// both, whatever the file's depth, gamma and format, and whatever follows its image data. Its colours
// are libpng's own simplified reader's, but for a file without gamma, which is sRGB whatever its depth.

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/image/image.h"

using platform::Image;
using platform::ImagePtr;

namespace {

struct PngShape {
    const char* what;
    int colorType;
    int depth;
    double gamma;  // 0: no gAMA chunk
    bool interlaced = false;
    bool transparentPalette = false;
};

void appendBytes(png_structp png, png_bytep data, png_size_t size) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}
void flushNothing(png_structp) {}

// A 48 x 40 picture of the shape: samples rise across and down the picture, each channel its own way.
std::string encodeShape(const PngShape& shape) {
    constexpr int w = 48, h = 40;
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendBytes, flushNothing);
    png_set_IHDR(png, info, w, h, shape.depth, shape.colorType,
                 shape.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    if (shape.gamma > 0) png_set_gAMA(png, info, shape.gamma);
    std::vector<png_color> palette;
    if (shape.colorType == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < 256; ++i)
            palette.push_back({png_byte(i), png_byte(255 - i), png_byte((i * 7) & 255)});
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
        if (shape.transparentPalette) {
            std::vector<png_byte> alpha(256);
            for (int i = 0; i < 256; ++i) alpha[i] = png_byte(i < 64 ? i * 4 : 255);
            png_set_tRNS(png, info, alpha.data(), 256, nullptr);
        }
    }
    png_write_info(png, info);
    const int channels = png_get_channels(png, info);
    const int bytesPerSample = shape.depth == 16 ? 2 : 1;
    const int maxSample = (1 << shape.depth) - 1;
    std::vector<std::vector<png_byte>> rows(h);
    std::vector<png_bytep> rowPointers(h);
    for (int y = 0; y < h; ++y) {
        // Samples packed to the depth, most significant first, as PNG stores them.
        std::vector<uint32_t> samples;
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) {
                const int rise = (x * 37 + y * 53 + c * 101) % 997;
                samples.push_back(uint32_t(rise * maxSample / 996));
            }
        std::vector<png_byte>& row = rows[y];
        if (shape.depth >= 8) {
            for (uint32_t v : samples) {
                if (bytesPerSample == 2) row.push_back(png_byte(v >> 8));
                row.push_back(png_byte(v & 255));
            }
        } else {
            row.assign((samples.size() * shape.depth + 7) / 8, 0);
            for (size_t i = 0; i < samples.size(); ++i) {
                const size_t bit = i * shape.depth;
                row[bit / 8] |= png_byte(samples[i] << (8 - shape.depth - bit % 8));
            }
        }
        rowPointers[y] = row.data();
    }
    png_write_image(png, rowPointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// libpng's simplified reader, as 8-bit RGBA: the colours a PNG decodes to.
std::vector<uint8_t> readBySimplifiedApi(const std::string& bytes) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    return pixels;
}

// The file with the check value of its last chunk (IEND) damaged: its image data is whole.
std::string withDamagedEnd(std::string bytes) {
    bytes[bytes.size() - 1] = char(bytes.back() ^ 0x5A);
    return bytes;
}

// Where the first IDAT chunk's data starts.
size_t imageDataStart(const std::string& bytes) {
    return bytes.find("IDAT") + 4;
}

TEST(ImagePngRead, WholeAndPartialDecodesShareOneColourConversion) {
    const PngShape shapes[] = {
        {"rgb 8", PNG_COLOR_TYPE_RGB, 8, 0},
        {"rgb 8, linear gamma", PNG_COLOR_TYPE_RGB, 8, 1.0},
        {"rgb 16, linear gamma", PNG_COLOR_TYPE_RGB, 16, 1.0},
        {"rgb 16, sRGB gamma", PNG_COLOR_TYPE_RGB, 16, 0.45455},
        {"rgb 16, no gamma", PNG_COLOR_TYPE_RGB, 16, 0},
        {"rgba 16, gamma 0.8", PNG_COLOR_TYPE_RGB_ALPHA, 16, 0.8},
        {"rgba 8, linear gamma", PNG_COLOR_TYPE_RGB_ALPHA, 8, 1.0},
        {"grey 16, linear gamma", PNG_COLOR_TYPE_GRAY, 16, 1.0},
        {"grey and alpha 16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, 0.6},
        {"grey 2", PNG_COLOR_TYPE_GRAY, 2, 0},
        {"palette with transparency, linear gamma", PNG_COLOR_TYPE_PALETTE, 8, 1.0, false, true},
        {"rgb 16 interlaced, linear gamma", PNG_COLOR_TYPE_RGB, 16, 1.0, true},
    };
    for (const PngShape& shape : shapes) {
        SCOPED_TRACE(shape.what);
        const std::string bytes = encodeShape(shape);
        // The same pixels written without interlacing (libpng's simplified reader is a few levels off
        // for a 16-bit interlaced file, and its own plain reading of the pixels is the one to match).
        PngShape plain = shape;
        plain.interlaced = false;
        // An untagged 16-bit file is sRGB, as an 8-bit one is (the simplified reader alone would take
        // it as linear): its reference is the same file tagged with sRGB's gamma.
        if (shape.depth == 16 && shape.gamma == 0) plain.gamma = 0.45455;
        const std::vector<uint8_t> reference = readBySimplifiedApi(encodeShape(plain));
        ASSERT_FALSE(reference.empty());
        for (const auto& [variant, file] : {std::pair<const char*, std::string>{"as written", bytes},
                                            {"damaged after the image data", withDamagedEnd(bytes)}}) {
            SCOPED_TRACE(variant);
            ImagePtr whole = Image::decode(file);
            ImagePtr partWhole = Image::decodePartial(file);
            ASSERT_TRUE(whole);
            ASSERT_TRUE(partWhole);
            EXPECT_EQ(whole->rgba(), reference);
            EXPECT_EQ(partWhole->rgba(), reference);
        }
        if (shape.interlaced) continue;
        // The rows that a part of the file holds have the colours of the whole picture's rows.
        const size_t cut = imageDataStart(bytes) + (bytes.size() - imageDataStart(bytes)) / 2;
        ImagePtr part = Image::decodePartial(bytes.substr(0, cut));
        ASSERT_TRUE(part);
        EXPECT_FALSE(Image::decode(bytes.substr(0, cut)));
        const size_t rowBytes = size_t(part->pixelWidth()) * 4;
        size_t rowsCompared = 0;
        for (int y = 0; y < part->pixelHeight(); ++y) {
            const auto* row = part->rgba().data() + y * rowBytes;
            if (std::all_of(row, row + rowBytes, [](uint8_t b) { return b == 0; })) break;
            EXPECT_TRUE(std::equal(row, row + rowBytes, reference.data() + y * rowBytes)) << "row " << y;
            ++rowsCompared;
        }
        EXPECT_GT(rowsCompared, 4u);
    }
}

// A screenshot saved as 16-bit without gamma shows the colours an 8-bit one does, not washed out.
TEST(ImagePngRead, UntaggedSixteenBitIsSrgbAsEightBitIs) {
    const uint16_t red[3] = {220 * 257, 30 * 257, 30 * 257};
    constexpr int w = 4, h = 2;
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendBytes, flushNothing);
    png_set_IHDR(png, info, w, h, 16, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    std::vector<png_byte> row;
    for (int x = 0; x < w; ++x)
        for (uint16_t v : red) row.insert(row.end(), {png_byte(v >> 8), png_byte(v & 255)});
    for (int y = 0; y < h; ++y) png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);

    for (ImagePtr image : {Image::decode(out), Image::decodePartial(out)}) {
        ASSERT_TRUE(image);
        const platform::Rgba expected{220, 30, 30, 255};
        EXPECT_EQ(image->pixelAt(0, 0), expected);
        EXPECT_EQ(image->pixelAt(w - 1, h - 1), expected);
    }
}

}  // namespace
