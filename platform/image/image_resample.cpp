// Scaling, aspect-fill crop and aspect fit. One separable resampler does all three: a rectangle of
// the source (fractional edges allowed) is drawn into a rectangle of a clear canvas. The filter is
// a tent as wide as one source step, so downscaling averages every covered pixel and upscaling is
// bilinear. Filtering runs on premultiplied values, so clear pixels bleed no colour into edges.

#include <algorithm>
#include <cmath>
#include <new>

#include "platform/image/image.h"

namespace platform {
namespace {

// Taps of one output coordinate: first source index and normalised weights.
struct Taps {
    int first = 0;
    int count = 0;
    int offset = 0;  // into the shared weight array
};

struct AxisFilter {
    std::vector<Taps> taps;
    std::vector<float> weights;
};

// `outLen` outputs covering [srcStart, srcStart + srcLen) of a source axis of `srcSize` pixels.
AxisFilter makeAxisFilter(double srcStart, double srcLen, int outLen, int srcSize) {
    AxisFilter f;
    f.taps.resize(outLen);
    const double step = srcLen / outLen;
    const double radius = std::max(1.0, step);
    for (int i = 0; i < outLen; ++i) {
        const double centre = srcStart + (i + 0.5) * step;
        int lo = int(std::floor(centre - radius - 0.5));
        int hi = int(std::ceil(centre + radius - 0.5));
        lo = std::max(lo, 0);
        hi = std::min(hi, srcSize - 1);
        Taps& t = f.taps[i];
        t.offset = int(f.weights.size());
        double sum = 0;
        int first = -1;
        for (int k = lo; k <= hi; ++k) {
            double w = 1.0 - std::abs(k + 0.5 - centre) / radius;
            if (w <= 0) {
                if (first < 0) continue;
                break;
            }
            if (first < 0) first = k;
            f.weights.push_back(float(w));
            sum += w;
        }
        if (first < 0) {
            // Centre outside the source: take the nearest edge pixel.
            first = std::clamp(int(std::floor(centre)), 0, srcSize - 1);
            f.weights.push_back(1.0f);
            sum = 1.0;
        }
        t.first = first;
        t.count = int(f.weights.size()) - t.offset;
        for (int k = 0; k < t.count; ++k) f.weights[t.offset + k] = float(f.weights[t.offset + k] / sum);
    }
    return f;
}

struct SourceRect {
    double x, y, w, h;
};

struct DestRect {
    int x, y, w, h;
};

// Draws `src` (a part of `image`) into `dst` of a clear canvasW x canvasH canvas.
ImagePtr draw(const Image& image, SourceRect src, int canvasW, int canvasH, DestRect dst) {
    if (canvasW <= 0 || canvasH <= 0 || canvasW > Image::kMaxSide || canvasH > Image::kMaxSide)
        return nullptr;
    if (int64_t(canvasW) * canvasH > Image::kMaxPixels) return nullptr;
    try {
        std::vector<uint8_t> out(size_t(canvasW) * canvasH * 4, 0);
        if (dst.w > 0 && dst.h > 0) {
            const int sw = image.pixelWidth();
            const std::vector<uint8_t>& in = image.rgba();
            const AxisFilter fx = makeAxisFilter(src.x, src.w, dst.w, sw);
            const AxisFilter fy = makeAxisFilter(src.y, src.h, dst.h, image.pixelHeight());

            // Horizontal pass over just the source rows the vertical taps reach.
            int rowLo = fy.taps.front().first, rowHi = rowLo;
            for (const Taps& t : fy.taps) {
                rowLo = std::min(rowLo, t.first);
                rowHi = std::max(rowHi, t.first + t.count - 1);
            }
            const int rows = rowHi - rowLo + 1;
            const int colLo = fx.taps.front().first;
            const int colHi = fx.taps.back().first + fx.taps.back().count - 1;
            // Each source row is premultiplied into floats once; the taps then only multiply and add.
            std::vector<float> line(size_t(colHi - colLo + 1) * 4);
            std::vector<float> mid(size_t(rows) * dst.w * 4);
            for (int r = 0; r < rows; ++r) {
                const uint8_t* p = &in[(size_t(rowLo + r) * sw + colLo) * 4];
                for (size_t i = 0; i < line.size(); i += 4, p += 4) {
                    const float a = p[3];
                    line[i] = p[0] * a;
                    line[i + 1] = p[1] * a;
                    line[i + 2] = p[2] * a;
                    line[i + 3] = a;
                }
                float* o = &mid[size_t(r) * dst.w * 4];
                for (int i = 0; i < dst.w; ++i, o += 4) {
                    const Taps& t = fx.taps[i];
                    const float* w = &fx.weights[t.offset];
                    const float* q = &line[size_t(t.first - colLo) * 4];
                    float acc[4] = {0, 0, 0, 0};
                    for (int k = 0; k < t.count; ++k, q += 4)
                        for (int c = 0; c < 4; ++c) acc[c] += w[k] * q[c];
                    for (int c = 0; c < 4; ++c) o[c] = acc[c];
                }
            }

            // Vertical pass, then back to straight alpha.
            for (int j = 0; j < dst.h; ++j) {
                const Taps& t = fy.taps[j];
                const float* w = &fy.weights[t.offset];
                uint8_t* o = &out[(size_t(dst.y + j) * canvasW + dst.x) * 4];
                for (int i = 0; i < dst.w; ++i, o += 4) {
                    float cr = 0, cg = 0, cb = 0, ca = 0;
                    const float* m = &mid[(size_t(t.first - rowLo) * dst.w + i) * 4];
                    const size_t rowStep = size_t(dst.w) * 4;
                    for (int k = 0; k < t.count; ++k, m += rowStep) {
                        cr += w[k] * m[0];
                        cg += w[k] * m[1];
                        cb += w[k] * m[2];
                        ca += w[k] * m[3];
                    }
                    if (ca < 0.5f) continue;  // stays clear
                    const float inv = 1.0f / ca;
                    o[0] = uint8_t(std::clamp(cr * inv + 0.5f, 0.0f, 255.0f));
                    o[1] = uint8_t(std::clamp(cg * inv + 0.5f, 0.0f, 255.0f));
                    o[2] = uint8_t(std::clamp(cb * inv + 0.5f, 0.0f, 255.0f));
                    o[3] = uint8_t(std::clamp(ca + 0.5f, 0.0f, 255.0f));
                }
            }
        }
        return Image::fromPixels(canvasW, canvasH, std::move(out), 1.0, image.name());
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool validSize(int w, int h) {
    return w > 0 && h > 0;
}

}  // namespace

ImagePtr Image::scaledTo(int width, int height) const {
    if (!validSize(width, height)) return nullptr;
    return draw(*this, {0, 0, double(width_), double(height_)}, width, height, {0, 0, width, height});
}

ImagePtr Image::aspectFill(int width, int height) const {
    if (!validSize(width, height)) return nullptr;
    const double factor = std::max(double(width) / width_, double(height) / height_);
    // The part of the source that lands inside the target, centred.
    const double srcW = width / factor, srcH = height / factor;
    return draw(*this, {(width_ - srcW) / 2, (height_ - srcH) / 2, srcW, srcH}, width, height,
                {0, 0, width, height});
}

ImagePtr Image::fittedInside(int width, int height) const {
    if (!validSize(width, height)) return nullptr;
    const double factor = std::min(double(width) / width_, double(height) / height_);
    const int w = std::clamp(int(std::lround(width_ * factor)), 1, width);
    const int h = std::clamp(int(std::lround(height_ * factor)), 1, height);
    return draw(*this, {0, 0, double(width_), double(height_)}, width, height,
                {(width - w) / 2, (height - h) / 2, w, h});
}

}  // namespace platform
