#pragma once
// A photo's EXIF orientation: how its stored pixels are turned for the picture to stand as the camera
// saw it. Phones store a photo taken upright as landscape pixels tagged 6; the decoders turn every
// picture upright with these, so whoever shows, keeps or sends a decoded picture has it upright.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// The orientation (1…8) in the TIFF data of an EXIF APP1 segment (the segment's bytes after its
// length, starting with "Exif\0\0"); 1 when it holds none or cannot be read.
int exifOrientation(const uint8_t* segment, size_t size);
// The same, of the TIFF data alone (from "II" or "MM" on), as a PNG's eXIf chunk holds it.
int tiffOrientation(const uint8_t* tiff, size_t length);

// Whether the orientation swaps width and height (5…8).
inline bool orientationSwapsSides(int orientation) {
    return orientation >= 5 && orientation <= 8;
}

// RGBA pixels (width x height) turned from their stored orientation to upright; width and height
// become the upright picture's. Orientation 1 (or any unknown value) leaves them as they are.
void turnUpright(std::vector<uint8_t>& rgba, int& width, int& height, int orientation);

}  // namespace platform
