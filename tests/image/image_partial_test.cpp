// Decoding the start of a PNG or JPEG, as a download's bytes arrive: the rows received so far, nothing
// before the header is complete, never a crash on bytes cut anywhere or damaged.

#include <gtest/gtest.h>

#include "platform/image/image.h"
#include "tests/image/image_samples.h"
#include "tests/image/jpeg_samples.h"

using platform::Image;
using platform::ImagePtr;
using platform::Rgba;

namespace {

constexpr int kPartialW = 160, kPartialH = 240;

// A gradient with noise, so that every row costs about as many bytes as the next.
ImagePtr noisyGradient() {
    ImagePtr base = imagetest::gradient(kPartialW, kPartialH);
    std::vector<uint8_t> px = base->rgba();
    uint32_t seed = 4242;
    for (size_t i = 0; i < px.size(); ++i) {
        if (i % 4 == 3) continue;
        seed = seed * 1103515245u + 12345u;
        px[i] = uint8_t(std::clamp(int(px[i]) + int((seed >> 24) % 41) - 20, 0, 255));
    }
    return Image::fromPixels(kPartialW, kPartialH, std::move(px));
}

// Where the first marker `code` starts in a JPEG (npos when there is none).
size_t jpegMarkerAt(const std::string& jpeg, uint8_t code) {
    for (size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (uint8_t(jpeg[i]) == 0xFF && uint8_t(jpeg[i + 1]) == code) return i;
    return std::string::npos;
}

// Mean colour error over rows [from, to) of two same-sized images.
double rowsError(const Image& a, const Image& b, int from, int to) {
    double sum = 0;
    int n = 0;
    for (int y = from; y < to; ++y)
        for (int x = 0; x < a.pixelWidth(); ++x) {
            const Rgba p = a.pixelAt(x, y), q = b.pixelAt(x, y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
            n += 3;
        }
    return n ? sum / n : 0;
}

// Whether every pixel of rows [from, to) is `color`.
bool rowsAre(const Image& image, int from, int to, Rgba color) {
    for (int y = from; y < to; ++y)
        for (int x = 0; x < image.pixelWidth(); ++x)
            if (image.pixelAt(x, y) != color) return false;
    return true;
}

struct Encoded {
    const char* what;
    std::string bytes;
    bool progressive;
};

std::vector<Encoded> partialSamples() {
    ImagePtr picture = noisyGradient();
    return {
        {"png", picture->encodePNG(), false},
        {"baseline jpeg", picture->encodeJPEG(0.9), false},
        {"progressive jpeg", imagetest::progressiveJpeg(*picture, 85), true},
    };
}

TEST(ImagePartialDecode, CutsGiveNothingBeforeTheHeaderThenTheRowsReceived) {
    for (const Encoded& sample : partialSamples()) {
        SCOPED_TRACE(sample.what);
        const std::string& bytes = sample.bytes;
        ImagePtr full = Image::decode(bytes);
        ASSERT_TRUE(full);
        const bool png = !sample.bytes.starts_with("\xFF\xD8");

        // Too little for the header and the size: nothing.
        const size_t headerEnd = png ? 33 : jpegMarkerAt(bytes, 0xDA);  // after IHDR / before the scan
        ASSERT_NE(headerEnd, std::string::npos);
        for (size_t cut : {size_t(0), size_t(3), size_t(8), headerEnd})
            EXPECT_FALSE(Image::decodePartial(bytes.substr(0, cut))) << "cut at " << cut;

        // Half: the top quarter as in the whole picture, the bottom quarter not received.
        ImagePtr half = Image::decodePartial(bytes.substr(0, bytes.size() / 2));
        ASSERT_TRUE(half);
        ASSERT_EQ(half->pixelWidth(), kPartialW);
        ASSERT_EQ(half->pixelHeight(), kPartialH);
        const int quarter = kPartialH / 4;
        if (sample.progressive) {
            // Every row, at the detail of the scans received: close to the picture, not grey.
            EXPECT_LT(rowsError(*half, *full, 0, kPartialH), 12);
            EXPECT_LT(rowsError(*half, *full, kPartialH - quarter, kPartialH), 12);
            EXPECT_NE(half->rgba(), full->rgba());
        } else {
            EXPECT_EQ(rowsError(*half, *full, 0, quarter), 0);
            const Rgba missing = png ? Rgba{0, 0, 0, 0} : Rgba{128, 128, 128, 255};
            EXPECT_TRUE(rowsAre(*half, kPartialH - quarter, kPartialH, missing));
            EXPECT_FALSE(rowsAre(*full, kPartialH - quarter, kPartialH, missing));
        }

        // Whole: the full decode.
        ImagePtr whole = Image::decodePartial(bytes);
        ASSERT_TRUE(whole);
        EXPECT_EQ(whole->rgba(), full->rgba());
        EXPECT_EQ(Image::decodePartial(bytes, 2.0)->scale(), 2.0);
    }
}

TEST(ImagePartialDecode, CutsAnywhereAndDamagedBytesNeverCrash) {
    for (const Encoded& sample : partialSamples()) {
        SCOPED_TRACE(sample.what);
        const std::string& bytes = sample.bytes;
        // Every few bytes, so that cuts land inside markers, chunk headers and lengths.
        for (size_t cut = 0; cut <= bytes.size(); cut += 37) {
            ImagePtr part = Image::decodePartial(bytes.substr(0, cut));
            if (part) {
                EXPECT_EQ(part->pixelWidth() * part->pixelHeight(), kPartialW * kPartialH) << cut;
            }
        }
        // Damaged in a few places: whatever comes out, nothing is read past the bytes.
        for (size_t at : {size_t(20), bytes.size() / 3, bytes.size() / 2}) {
            std::string damaged = bytes.substr(0, bytes.size() * 3 / 4);
            for (size_t i = at; i < std::min(damaged.size(), at + 16); ++i) damaged[i] = char(0xFF - i);
            ImagePtr part = Image::decodePartial(damaged);
            if (part) {
                EXPECT_LE(part->pixelWidth() * part->pixelHeight(), kPartialW * kPartialH) << at;
            }
        }
    }

    // A frame header claiming 65000 x 65000 pixels keeps the decoders' limit.
    std::string huge = noisyGradient()->encodeJPEG(0.5);
    const size_t frame = jpegMarkerAt(huge, 0xC0);
    ASSERT_NE(frame, std::string::npos);
    for (size_t i : {5, 6, 7, 8}) huge[frame + i] = char(i % 2 ? 0xFD : 0xE8);
    EXPECT_FALSE(Image::decodePartial(huge.substr(0, huge.size() / 2)));

    const std::string garbage[] = {"", "<html>not found</html>",
                                   std::string("\x89PNG\r\n\x1a\n", 8) + "garbage",
                                   std::string("\xFF\xD8\xFF", 3) + std::string(300, '\xFF')};
    for (const std::string& bytes : garbage) EXPECT_FALSE(Image::decodePartial(bytes)) << bytes.size();
}

}  // namespace
