/*
 * Finds the orientation tag in EXIF or TIFF bytes and rearranges RGBA pixels to match it.
 * exifOrientation() checks and strips the segment's prefix, then tiffOrientation() searches the
 * first directory for the tag. Malformed input yields 1, which turnUpright() treats as nothing to
 * do.
 */
#include "platform/image/image_orientation.h"

#include <cstring>
#include <utility>

namespace platform {

int exifOrientation(const uint8_t* segment, size_t size) {
    static constexpr uint8_t kExif[] = {'E', 'x', 'i', 'f', 0, 0};
    if (!segment || size < sizeof kExif + 8 || std::memcmp(segment, kExif, sizeof kExif) != 0) return 1;
    return tiffOrientation(segment + sizeof kExif, size - sizeof kExif);
}

int tiffOrientation(const uint8_t* tiff, size_t length) {
    if (!tiff || length < 8) return 1;
    bool bigEndian;
    if (tiff[0] == 'I' && tiff[1] == 'I')
        bigEndian = false;
    else if (tiff[0] == 'M' && tiff[1] == 'M')
        bigEndian = true;
    else
        return 1;
    // Neither reader checks bounds, so each call relies on a length check made before it.
    const auto u16 = [&](size_t at) -> uint32_t {
        return bigEndian ? uint32_t(tiff[at]) << 8 | tiff[at + 1] : uint32_t(tiff[at + 1]) << 8 | tiff[at];
    };
    const auto u32 = [&](size_t at) -> uint32_t {
        return bigEndian ? u16(at) << 16 | u16(at + 2) : u16(at + 2) << 16 | u16(at);
    };
    if (u16(2) != 42) return 1;
    const size_t ifd = u32(4);
    // Offsets count from the start of the TIFF data, whose header fills the first 8 bytes.
    // Subtracting after the comparison keeps the check from wrapping.
    if (ifd < 8 || ifd > length || length - ifd < 2) return 1;
    const size_t entries = u16(ifd);
    for (size_t i = 0; i < entries; ++i) {
        // Entries of 12 bytes follow a two-byte count: with ifd 8, entry 3 starts at 8 + 2 + 36 =
        // 46.
        const size_t entry = ifd + 2 + i * 12;
        if (entry > length || length - entry < 12) return 1;
        if (u16(entry) != 0x0112) continue;
        // A SHORT (type 3) of count 1, held in the entry itself.
        if (u16(entry + 2) != 3 || u32(entry + 4) != 1) return 1;
        const uint32_t value = u16(entry + 8);
        return value >= 1 && value <= 8 ? int(value) : 1;
    }
    return 1;
}

void turnUpright(std::vector<uint8_t>& rgba, int& width, int& height, int orientation) {
    if (orientation < 2 || orientation > 8) return;
    const int w = width, h = height;
    const bool swaps = orientationSwapsSides(orientation);
    const int outW = swaps ? h : w, outH = swaps ? w : h;
    // A second buffer, since writing in place would overwrite pixels still to be read.
    std::vector<uint8_t> out(rgba.size());
    // For each upright pixel (x, y), the stored pixel it shows.
    for (int y = 0; y < outH; ++y) {
        for (int x = 0; x < outW; ++x) {
            int sx = x, sy = y;
            // 2 mirrored, 3 upside down, 4 mirrored upside down, 5 transposed, 6 stored turned
            // left (a phone held upright), 7 transversed, 8 stored turned right.
            switch (orientation) {
                case 2:
                    sx = w - 1 - x;
                    break;
                case 3:
                    sx = w - 1 - x, sy = h - 1 - y;
                    break;
                case 4:
                    sy = h - 1 - y;
                    break;
                case 5:
                    sx = y, sy = x;
                    break;
                case 6:
                    // With 4 x 3 stored pixels the result is 3 x 4: upright (0, 0) reads stored
                    // (0, 2), and upright (2, 0) reads stored (0, 0).
                    sx = y, sy = h - 1 - x;
                    break;
                case 7:
                    sx = w - 1 - y, sy = h - 1 - x;
                    break;
                case 8:
                    sx = w - 1 - y, sy = x;
                    break;
            }
            // Rows are outW pixels long in the output but still w in the source.
            std::memcpy(&out[(size_t(y) * outW + x) * 4], &rgba[(size_t(sy) * w + sx) * 4], 4);
        }
    }
    rgba = std::move(out);
    width = outW;
    height = outH;
}

}  // namespace platform
