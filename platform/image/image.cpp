/*
 * Makes images from RGBA pixels, four bytes each and row after row, and picks the decoder for
 * encoded bytes by their signature, not by a file name. Pixels handed in pass the checks of
 * fromPixels(), and filled() goes through it too. Input that is refused gives a null image, or 0
 * where memory is asked for. pixelsAllowed() and scansAllowed() derive limits from the encoded
 * size, so that a small input cannot claim unlimited work.
 */
#include "platform/image/image.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <new>

namespace platform {

Image::Image(Key, int width, int height, std::vector<uint8_t> rgba, double scale, std::string name)
    : width_(width), height_(height), scale_(scale), pixels_(std::move(rgba)), name_(std::move(name)) {}

ImagePtr Image::fromPixels(int width, int height, std::vector<uint8_t> rgba, double scale, std::string name) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
    // Widened before multiplying, so the product is not computed in int.
    if (int64_t(width) * height > kMaxPixels) return nullptr;
    // pixelAt() indexes by width and height without looking at the buffer's size, so the two must
    // match exactly.
    if (rgba.size() != size_t(width) * size_t(height) * 4) return nullptr;
    // Written as a negation so that NaN is replaced by 1 as well, along with zero and negative
    // scales.
    if (!(scale > 0)) scale = 1.0;
    return std::make_shared<const Image>(Key{}, width, height, std::move(rgba), scale, std::move(name));
}

ImagePtr Image::filled(int width, int height, Rgba color) {
    // The same limits as in fromPixels(), tested here first because the buffer is allocated before
    // that call.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
    if (int64_t(width) * height > kMaxPixels) return nullptr;
    std::vector<uint8_t> px(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = color.r;
        px[i + 1] = color.g;
        px[i + 2] = color.b;
        px[i + 3] = color.a;
    }
    return fromPixels(width, height, std::move(px));
}

int64_t Image::pixelsAllowed(size_t encodedBytes) {
    // Comparing with the quotient first keeps the multiplication from overflowing for a huge
    // `encodedBytes`.
    const int64_t proportional = encodedBytes > size_t(kMaxPixels / kPixelsPerEncodedByte)
                                     ? kMaxPixels
                                     : int64_t(encodedBytes) * kPixelsPerEncodedByte;
    // Small inputs still get kShownPixels; kMaxPixels is applied last and so has the final word.
    return std::min(kMaxPixels, std::max(kShownPixels, proportional));
}

int Image::scansAllowed(size_t encodedBytes, int64_t pixels) {
    // Also keeps the division below from dividing by zero.
    if (pixels <= 0) return kMaxScans;
    constexpr int64_t kMostScanPixels = int64_t(kMaxScans) * kMaxPixels;
    const int64_t proportional = encodedBytes > size_t(kMostScanPixels / kScanPixelsPerEncodedByte)
                                     ? kMostScanPixels
                                     : int64_t(encodedBytes) * kScanPixelsPerEncodedByte;
    const int64_t scanPixels = std::max(kShownPictureScans * kShownPixels, proportional);
    // The budget counts pixels over all scans, so a larger picture gets fewer of them, and 0 if
    // one scan exceeds the budget. The minimum is taken in 64 bits, before narrowing to int.
    return int(std::min<int64_t>(kMaxScans, scanPixels / pixels));
}

Rgba Image::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    // In an image 10 wide, x = 3 and y = 2 give (2 * 10 + 3) * 4 = byte 92.
    const uint8_t* p = &pixels_[(size_t(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

ImagePtr Image::resizableWithCapInsets(CapInsets insets) const {
    auto clamp = [](double value, double limit) { return std::clamp(value, 0.0, limit); };
    auto copy = std::make_shared<Image>(Key{}, width_, height_, pixels_, scale_, name_);
    // Top and left are settled first, and the opposite side gets at most what remains, so the
    // insets never overlap: with height() 20, a top of 15 and a bottom of 10 become 15 and 5.
    copy->capInsets_.top = clamp(insets.top, height());
    copy->capInsets_.bottom = clamp(insets.bottom, height() - copy->capInsets_.top);
    copy->capInsets_.left = clamp(insets.left, width());
    copy->capInsets_.right = clamp(insets.right, width() - copy->capInsets_.left);
    // Not a constructor argument, so it has to be carried over by hand.
    copy->missingPlaceholder_ = missingPlaceholder_;
    return copy;
}

bool Image::hasAlpha() const {
    // Starts at 3, the alpha byte of the first pixel, and stops at the first one that is not
    // opaque.
    for (size_t i = 3; i < pixels_.size(); i += 4)
        if (pixels_[i] != 255) return true;
    return false;
}

namespace {

bool isPngStart(std::string_view bytes) {
    static constexpr std::string_view kPng("\x89PNG\r\n\x1a\n", 8);
    // substr() shortens itself to what is there, so input under 8 bytes simply compares unequal.
    return bytes.substr(0, kPng.size()) == kPng;
}

bool isJpegStart(std::string_view bytes) {
    // The casts matter where char is signed: there the byte 0xFF would read as -1.
    return bytes.size() >= 3 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xD8 &&
           uint8_t(bytes[2]) == 0xFF;
}

}  // namespace

ImagePtr Image::decode(std::string_view bytes, double scale, std::string name) {
    if (isPngStart(bytes)) return decodePNG(bytes, scale, std::move(name));
    if (isJpegStart(bytes)) return decodeJPEG(bytes, scale, std::move(name));
    return nullptr;
}

ImagePtr Image::decodeShown(std::string_view bytes, int width, int height) {
    // The PNG branch takes no account of the wanted size; the JPEG one passes it on.
    if (isPngStart(bytes)) return decodePNG(bytes);
    if (isJpegStart(bytes)) return decodeShownJPEG(bytes, width, height);
    return nullptr;
}

int64_t Image::decodeMemory(std::string_view bytes, int width, int height) {
    if (isJpegStart(bytes)) return decodeMemoryJPEG(bytes, width, height);
    // A PNG's size stands in its header, the first chunk: after the signature, a length and "IHDR".
    if (!isPngStart(bytes) || bytes.size() < 24 || bytes.substr(12, 4) != "IHDR") return 0;
    const auto word = [&](size_t at) {
        uint32_t value = 0;
        // Big-endian: the bytes 0, 0, 1, 44 give 300. The cast keeps a byte of 0x80 or more from
        // being sign-extended over the higher bits.
        for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    // A side past kMaxSide is read whole and made smaller after (see image_png.cpp).
    const uint32_t w = word(16), h = word(20);
    if (w == 0 || h == 0 || int64_t(w) * h > pixelsAllowed(bytes.size())) return 0;
    // Four bytes a pixel: 100 by 50 takes 20000.
    return int64_t(w) * h * 4;
}

ImagePtr Image::decodePartial(std::string_view bytes, double scale) {
    if (isPngStart(bytes)) return decodePartialPNG(bytes, scale);
    if (isJpegStart(bytes)) return decodePartialJPEG(bytes, scale);
    return nullptr;
}

ImagePtr Image::thumbnail(std::string_view bytes, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    const bool jpeg = bytes.size() >= 3 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xD8;
    // Covering the thumbnail on both sides, the decoded picture is only ever scaled down.
    ImagePtr image = jpeg ? decodeJPEGCovering(bytes, width, height) : decode(bytes);
    if (!image) return nullptr;
    return image->aspectFill(width, height);
}

ImagePtr Image::readFile(const std::filesystem::path& path, double scale, std::string name) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    // Covers the reading and the decoding, so running out of memory in either gives null, like a
    // file that does not open.
    try {
        // The extra parentheses round the first argument keep this from being parsed as a function
        // declaration.
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return decode(bytes, scale, std::move(name));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace platform
