// Photos come out of every decoder upright, as the phone's photo app shows them: the EXIF
// orientation (all eight, in either byte order) turns the stored pixels, and a size asked for is
// the upright picture's. A panorama past the decoders' side limit decodes smaller instead of not at
// all.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

// clang-format off
#include <cstdio>  // before jpeglib.h
#include <jpeglib.h>
// clang-format on

#include "platform/image/image.h"
#include "platform/image/image_orientation.h"
#include "tests/image/image_samples.h"
#include "tests/image/jpeg_samples.h"

using platform::Image;
using platform::ImagePtr;
using platform::Rgba;

namespace {

// Stored quadrants: a red, b green / c blue, d yellow.
const Rgba kQuadrant[4] = {{220, 30, 30, 255}, {30, 200, 30, 255}, {30, 30, 220, 255}, {230, 230, 30, 255}};

ImagePtr quadrants(int w, int h) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba c = kQuadrant[(y >= h / 2 ? 2 : 0) + (x >= w / 2 ? 1 : 0)];
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
        }
    return Image::fromPixels(w, h, std::move(px));
}

// An EXIF APP1 segment (marker, length and all) whose first IFD holds the orientation, and a make
// entry before it, as cameras write.
std::string exifSegment(int orientation, bool bigEndian) {
    std::string tiff;
    const auto u16 = [&](unsigned v) {
        if (bigEndian)
            tiff += {char(v >> 8), char(v & 255)};
        else
            tiff += {char(v & 255), char(v >> 8)};
    };
    const auto u32 = [&](unsigned v) {
        if (bigEndian) {
            u16(v >> 16), u16(v & 0xFFFF);
        } else {
            u16(v & 0xFFFF), u16(v >> 16);
        }
    };
    tiff += bigEndian ? "MM" : "II";
    u16(42);
    u32(8);
    u16(2);                                      // entries
    u16(0x010F), u16(2), u32(4), tiff += "Cam";  // make, ASCII "Cam\0" in the entry
    tiff += '\0';
    u16(0x0112), u16(3), u32(1), u16(unsigned(orientation)), u16(0);
    u32(0);  // no next IFD
    const std::string body = std::string("Exif\0\0", 6) + tiff;
    const size_t length = body.size() + 2;
    return std::string("\xFF\xE1", 2) + char(length >> 8) + char(length & 255) + body;
}

// The JPEG with the segment right after its start marker.
std::string withExif(const std::string& jpeg, int orientation, bool bigEndian = false) {
    return jpeg.substr(0, 2) + exifSegment(orientation, bigEndian) + jpeg.substr(2);
}

bool closeColour(Rgba a, Rgba b) {
    return std::abs(a.r - b.r) < 24 && std::abs(a.g - b.g) < 24 && std::abs(a.b - b.b) < 24;
}

// The colours at the middles of the upright picture's four quadrants.
void expectUpright(const ImagePtr& image, const int (&shown)[4]) {
    ASSERT_TRUE(image);
    const int w = image->pixelWidth(), h = image->pixelHeight();
    const int xs[2] = {w / 4, w * 3 / 4}, ys[2] = {h / 4, h * 3 / 4};
    for (int q = 0; q < 4; ++q) {
        const Rgba got = image->pixelAt(xs[q % 2], ys[q / 2]);
        EXPECT_TRUE(closeColour(got, kQuadrant[shown[q]]))
            << "quadrant " << q << ": " << int(got.r) << "," << int(got.g) << "," << int(got.b);
    }
}

struct OrientationCase {
    int orientation;
    int shown[4];  // stored quadrant (0 a, 1 b, 2 c, 3 d) seen top left, top right, bottom left, bottom right
    bool swaps;
};

const OrientationCase kOrientations[] = {
    {1, {0, 1, 2, 3}, false},  // as stored
    {2, {1, 0, 3, 2}, false},  // mirrored
    {3, {3, 2, 1, 0}, false},  // upside down
    {4, {2, 3, 0, 1}, false},  // mirrored upside down
    {5, {0, 2, 1, 3}, true},   // transposed
    {6, {2, 0, 3, 1}, true},   // phone held upright: stored turned left
    {7, {3, 1, 2, 0}, true},   // transversed
    {8, {1, 3, 0, 2}, true},   // phone held upright the other way
};

TEST(ImageOrientation, EveryDecoderTurnsAllEightOrientationsUpright) {
    const std::string stored = quadrants(128, 64)->encodeJPEG(0.95);
    for (const bool bigEndian : {false, true}) {
        for (const auto& c : kOrientations) {
            SCOPED_TRACE("orientation " + std::to_string(c.orientation) + (bigEndian ? " MM" : " II"));
            const std::string jpeg = withExif(stored, c.orientation, bigEndian);
            const int w = c.swaps ? 64 : 128, h = c.swaps ? 128 : 64;

            ImagePtr whole = Image::decode(jpeg);
            expectUpright(whole, c.shown);
            EXPECT_EQ(whole->pixelWidth(), w);
            EXPECT_EQ(whole->pixelHeight(), h);
            expectUpright(Image::decodePartial(jpeg), c.shown);

            // A size asked for is the upright picture's: half of it in each direction.
            ImagePtr covering = Image::decodeJPEGCovering(jpeg, w / 2, h / 2);
            expectUpright(covering, c.shown);
            EXPECT_EQ(covering->pixelWidth(), w / 2);
            EXPECT_EQ(covering->pixelHeight(), h / 2);
            ImagePtr shown = Image::decodeShown(jpeg, w / 2, h / 2);
            expectUpright(shown, c.shown);
            EXPECT_DOUBLE_EQ(shown->width(), w);
            EXPECT_DOUBLE_EQ(shown->height(), h);

            ImagePtr thumb = Image::thumbnail(jpeg, w / 4, h / 4);
            expectUpright(thumb, c.shown);
        }
    }
}

TEST(ImageOrientation, UnreadableOrForeignExifLeavesThePictureAsStored) {
    const std::string stored = quadrants(64, 32)->encodeJPEG(0.95);
    const int asStored[4] = {0, 1, 2, 3};
    std::string badValue = withExif(stored, 9);
    std::string cutIfd = withExif(stored, 6);
    // The first IFD's offset points past the segment.
    cutIfd[cutIfd.find("II") + 4] = char(0xF0);
    std::string notExif = withExif(stored, 6);
    notExif.replace(notExif.find("Exif"), 4, "Exiv");
    for (const std::string& jpeg : {badValue, cutIfd, notExif}) {
        ImagePtr image = Image::decode(jpeg);
        expectUpright(image, asStored);
        EXPECT_EQ(image->pixelWidth(), 64);
    }
    EXPECT_EQ(platform::exifOrientation(nullptr, 0), 1);
    const std::string segment = exifSegment(8, true).substr(4);
    // Cut anywhere before the end of the orientation's entry (the next IFD's offset, 4 bytes, ends it).
    for (size_t cut = 0; cut < segment.size() - 4; ++cut)
        EXPECT_EQ(platform::exifOrientation(reinterpret_cast<const uint8_t*>(segment.data()), cut), 1)
            << "cut at " << cut;
    EXPECT_EQ(platform::exifOrientation(reinterpret_cast<const uint8_t*>(segment.data()), segment.size()), 8);
}

// A 20000 x 1000 panorama whose bytes are in proportion to its pixels decodes at the largest of the
// decoder's scales within the side limit (6/8: 15000 x 750), upright and whole; one whose bytes are
// far fewer than its pixels (a flat picture a few kB long) is still refused.
TEST(ImageOrientation, APanoramaPastTheSideLimitDecodesSmaller) {
    constexpr int w = 20000, h = 1000;
    std::vector<uint8_t> grey(size_t(w) * h);
    std::mt19937 random(7);
    for (size_t i = 0; i < grey.size(); ++i) grey[i] = uint8_t(random() & 0x3F) + uint8_t((i % w) * 128 / w);
    const std::string noisy = imagetest::rawJpeg(w, h, 1, JCS_GRAYSCALE, grey.data(), {.quality = 90});
    ASSERT_GT(int64_t(noisy.size()) * Image::kPixelsPerEncodedByte, int64_t(w) * h);

    ImagePtr image = Image::decode(noisy);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), w * 6 / 8);
    EXPECT_EQ(image->pixelHeight(), h * 6 / 8);
    EXPECT_GT(Image::decodeMemory(noisy), 0);
    // Upright too: held upright, the panorama stands tall.
    ImagePtr turned = Image::decode(withExif(noisy, 6));
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->pixelWidth(), h * 6 / 8);
    EXPECT_EQ(turned->pixelHeight(), w * 6 / 8);
    // The grey rises left to right in the stored picture: top to bottom once turned.
    EXPECT_LT(turned->pixelAt(400, 100).r + 40, turned->pixelAt(400, turned->pixelHeight() - 100).r);

    std::vector<uint8_t> flat(size_t(w) * h, 128);
    EXPECT_FALSE(Image::decode(imagetest::rawJpeg(w, h, 1, JCS_GRAYSCALE, flat.data(), {.quality = 50})));
}

// The PNG with an eXIf chunk (an EXIF segment's TIFF data, as phones and editors write it) right
// after its header.
std::string withExifChunk(const std::string& png, int orientation, bool bigEndian = false) {
    const std::string chunk = "eXIf" + exifSegment(orientation, bigEndian).substr(4 + 6);
    const auto be32 = [](uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16 & 255), char(v >> 8 & 255), char(v & 255)};
    };
    const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), uInt(chunk.size())));
    constexpr size_t kPastHeader = 8 + 25;  // the signature, then IHDR's length, name, 13 bytes and CRC
    return png.substr(0, kPastHeader) + be32(uint32_t(chunk.size() - 4)) + chunk + be32(crc) +
           png.substr(kPastHeader);
}

TEST(ImageOrientation, APngTurnsUprightByItsExifChunkAsAJpegDoes) {
    const std::string stored = quadrants(128, 64)->encodePNG();
    for (const bool bigEndian : {false, true}) {
        for (const auto& c : kOrientations) {
            SCOPED_TRACE("orientation " + std::to_string(c.orientation) + (bigEndian ? " MM" : " II"));
            const std::string png = withExifChunk(stored, c.orientation, bigEndian);
            const int w = c.swaps ? 64 : 128, h = c.swaps ? 128 : 64;
            ImagePtr whole = Image::decode(png);
            expectUpright(whole, c.shown);
            EXPECT_EQ(whole->pixelWidth(), w);
            EXPECT_EQ(whole->pixelHeight(), h);
            expectUpright(Image::decodePartial(png), c.shown);
            expectUpright(Image::decodeShown(png, w / 2, h / 2), c.shown);
            expectUpright(Image::thumbnail(png, w / 4, h / 4), c.shown);
            ImagePtr fitted = Image::decodeFitting(png, w / 2, h / 2);
            expectUpright(fitted, c.shown);
            EXPECT_EQ(fitted->pixelWidth(), w / 2);
            EXPECT_EQ(fitted->pixelHeight(), h / 2);
        }
    }
    // A chunk that holds no orientation leaves the picture as stored.
    std::string foreign = withExifChunk(stored, 6);
    foreign[foreign.find("eXIf") + 4] = 'X';  // neither "II" nor "MM"
    const int asStored[4] = {0, 1, 2, 3};
    expectUpright(Image::decode(foreign), asStored);
}

// A grey w x h PNG whose grey rises left to right under noise: bytes in proportion to its pixels.
std::string noisyGreyPng(int w, int h) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, imagetest::detail::appendPngBytes, imagetest::detail::flushNoPngBytes);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    std::mt19937 random(11);
    std::vector<png_byte> row(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            row[size_t(x)] = png_byte((random() & 0x3F) + int64_t(w > 1 ? x : y) * 128 / (w > 1 ? w : h));
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A PNG panorama or long screenshot past the side limit, its bytes in proportion to its pixels, is
// taken smaller (by the least whole factor that brings it within), upright; a 1-pixel strip too. One
// whose bytes are far fewer than its pixels is still refused.
TEST(ImageOrientation, APngPastTheSideLimitDecodesSmaller) {
    constexpr int w = 20000, h = 1000;
    const std::string panorama = noisyGreyPng(w, h);
    ASSERT_GT(int64_t(panorama.size()) * Image::kPixelsPerEncodedByte, int64_t(w) * h);
    ImagePtr image = Image::decode(panorama);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), w / 2);
    EXPECT_EQ(image->pixelHeight(), h / 2);
    EXPECT_LT(image->pixelAt(200, 250).r + 40, image->pixelAt(w / 2 - 200, 250).r);
    EXPECT_GT(Image::decodeMemory(panorama), 0);
    ImagePtr tile = Image::decodeFitting(panorama, 256, 256);
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->pixelWidth(), 256);
    ImagePtr turned = Image::decode(withExifChunk(panorama, 6));
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->pixelWidth(), h / 2);
    EXPECT_EQ(turned->pixelHeight(), w / 2);
    EXPECT_LT(turned->pixelAt(250, 200).r + 40, turned->pixelAt(250, w / 2 - 200).r);

    ImagePtr strip = Image::decode(noisyGreyPng(1, 40000));
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->pixelWidth(), 1);
    EXPECT_EQ(strip->pixelHeight(), 40000 / 3 + 1);
    EXPECT_LT(strip->pixelAt(0, 100).r + 40, strip->pixelAt(0, strip->pixelHeight() - 100).r);

    EXPECT_FALSE(Image::decode(imagetest::flatPng(w, h)));
}

}  // namespace
