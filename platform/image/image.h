#pragma once
// An image: immutable RGBA pixels (8 bits a channel, straight alpha, rows top to bottom) with a
// scale (pixels per point) and an optional name for diagnostics. Images are shared and never
// change, so one may be handed between threads freely.
//
// Decoders take bytes from anywhere (a server, the disk cache); anything they cannot read, or that
// would cost out of proportion to its bytes (see kPixelsPerEncodedByte), gives null, never a crash.
// A JPEG comes out upright: its EXIF orientation turns it (see image_orientation.h), and every size
// asked of a decoder is the upright picture's. A JPEG with a side past kMaxSide (a panorama) is
// decoded at the largest of the decoder's scales that brings it within.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Image;
using ImagePtr = std::shared_ptr<const Image>;

// The edges of a resizable image, in points, that keep their size when it is drawn larger or
// smaller; the part between them is stretched.
struct CapInsets {
    double top = 0, left = 0, bottom = 0, right = 0;
    bool isZero() const { return top <= 0 && left <= 0 && bottom <= 0 && right <= 0; }
    friend bool operator==(const CapInsets&, const CapInsets&) = default;
};

// One pixel, straight (not premultiplied) alpha.
struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

class Image {
  public:
    // Larger images are refused by the decoders: a few header bytes must not make us allocate
    // gigabytes.
    static constexpr int kMaxSide = 16384;
    static constexpr int64_t kMaxPixels = 64LL * 1024 * 1024;
    // The decoders also refuse a picture whose memory or work is out of proportion both to its bytes
    // and to the size a screen shows it at (a few bytes of a hostile file must not hold a worker for
    // minutes). Its pixels may number kPixelsPerEncodedByte for each of its bytes, and kShownPixels
    // (more than the largest screen shows at full scale) whatever its bytes. Each scan of a JPEG is
    // a pass over its pixels: the scans times the pixels may come to kScanPixelsPerEncodedByte for
    // each byte, and to kShownPictureScans passes over kShownPixels whatever its bytes; and a JPEG has
    // at most kMaxScans scans, the limit libjpeg-turbo's own tools set for files from outside.
    static constexpr int64_t kShownPixels = 2048LL * 2048;
    static constexpr int64_t kPixelsPerEncodedByte = 64;
    static constexpr int64_t kShownPictureScans = 32;
    static constexpr int64_t kScanPixelsPerEncodedByte = 256;
    static constexpr int kMaxScans = 500;
    // The pixels a picture of `encodedBytes` may have (kMaxPixels at most).
    static int64_t pixelsAllowed(size_t encodedBytes);
    // The scans a JPEG of `encodedBytes` and `pixels` (its full size) may have.
    static int scansAllowed(size_t encodedBytes, int64_t pixels);

    // An image over `rgba` (width * height * 4 bytes). Null when the sizes don't match or are
    // out of range.
    static ImagePtr fromPixels(int width, int height, std::vector<uint8_t> rgba, double scale = 1.0,
                               std::string name = {});
    // A width x height image of one colour.
    static ImagePtr filled(int width, int height, Rgba color);

    // --- decoding ---
    // PNG or JPEG, told apart by their signatures; `name` becomes the image's name().
    static ImagePtr decode(std::string_view bytes, double scale = 1.0, std::string name = {});
    static ImagePtr decodePNG(std::string_view bytes, double scale = 1.0, std::string name = {});
    static ImagePtr decodeJPEG(std::string_view bytes, double scale = 1.0, std::string name = {});
    static ImagePtr readFile(const std::filesystem::path& path, double scale = 1.0, std::string name = {});
    // The start of a PNG or JPEG (the bytes of a download so far) decoded as far as it goes: rows
    // not yet received are clear (PNG) or grey (JPEG; a progressive JPEG shows all its rows at the
    // detail of the scans received). Null until the header and the size are complete, and for
    // bytes that are no picture. Whole bytes decode as decode() does.
    static ImagePtr decodePartial(std::string_view bytes, double scale = 1.0);
    static ImagePtr decodePartialPNG(std::string_view bytes, double scale = 1.0);
    static ImagePtr decodePartialJPEG(std::string_view bytes, double scale = 1.0);
    // A JPEG decoded at the smallest of the decoder's own scales (n/8 of full size) that is still
    // at least width x height pixels, without decoding the pixels it drops; full size when it is
    // smaller than that.
    static ImagePtr decodeJPEGCovering(std::string_view bytes, int width, int height, double scale = 1.0,
                                       std::string name = {});
    // PNG or JPEG bytes decoded to be shown at width x height pixels or less (0 x 0: any size): a
    // JPEG at the smallest of its decoder's own scales that still covers that size, a PNG whole. The
    // image keeps the picture's size in points: one decoded smaller has a scale below 1 (its pixels
    // over the picture's), so it lays out and draws where the whole picture would.
    static ImagePtr decodeShown(std::string_view bytes, int width, int height);
    static ImagePtr decodeShownJPEG(std::string_view bytes, int width, int height);
    // The bytes of memory that decoding (as decodeShown() does) would hold at its height, read from
    // the header alone: the pixels, and a progressive JPEG's coefficients. 0 for bytes whose header
    // is no picture, or one the decoders refuse.
    static int64_t decodeMemory(std::string_view bytes, int width = 0, int height = 0);
    static int64_t decodeMemoryJPEG(std::string_view bytes, int width, int height);
    // PNG or JPEG bytes scaled down (never up), keeping their proportions, to fit maxWidth x
    // maxHeight pixels: a JPEG is decoded at the smallest of its decoder's scales that still covers
    // the fitted size, so a small picture of a large photo never holds the whole photo's pixels.
    static ImagePtr decodeFitting(std::string_view bytes, int maxWidth, int maxHeight);
    // A width x height aspect-fill thumbnail of PNG or JPEG bytes; a JPEG decodes only at the scale
    // the thumbnail needs.
    static ImagePtr thumbnail(std::string_view bytes, int width, int height);

    // --- encoding (empty on failure) ---
    // What a PNG holds picks the encoder's settings, never its pixels.
    enum class PngContent {
        picture,  // a photo: each pixel less its left neighbour compresses it best
        screen,   // a drawn screen, mostly flat colour: unfiltered rows are smaller and quicker
    };
    std::string encodePNG(PngContent content = PngContent::picture) const;
    // quality 0...1 (0.3 and 1.0 are what the app uses). JPEG has no alpha: pixels are drawn
    // over black, as the phone does when it drops the alpha of premultiplied pixels.
    std::string encodeJPEG(double quality) const;

    // --- new images from this one; sizes in pixels, results at scale 1 ---
    // Stretched to exactly width x height.
    ImagePtr scaledTo(int width, int height) const;
    // Aspect fill and centred crop: scaled by the larger of the two factors so that it covers
    // width x height, the overflow cut equally from both sides.
    ImagePtr aspectFill(int width, int height) const;
    ImagePtr aspectFillSquare(int side) const { return aspectFill(side, side); }
    // Aspect fit: scaled by the smaller factor and centred in width x height; the rest is clear.
    ImagePtr fittedInside(int width, int height) const;
    // The same picture (pixels, scale, name) made resizable: drawn into any rectangle, its edges
    // keep their size and only its middle is stretched (nine parts, never tiled). Insets are clamped
    // to the image and to non-negative values.
    ImagePtr resizableWithCapInsets(CapInsets insets) const;

    // --- reading ---
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    double scale() const { return scale_; }
    // Size in points: pixels / scale.
    double width() const { return width_ / scale_; }
    double height() const { return height_ / scale_; }
    const std::vector<uint8_t>& rgba() const { return pixels_; }
    Rgba pixelAt(int x, int y) const;
    bool hasAlpha() const;
    const std::string& name() const { return name_; }
    // Zero for an image drawn stretched whole.
    const CapInsets& capInsets() const { return capInsets_; }
    bool isResizable() const { return !capInsets_.isZero(); }
    // True for the stand-in that named() returns for a name with no resource.
    bool isMissingPlaceholder() const { return missingPlaceholder_; }

    // --- named app images ---
    // Resolves an app image name ("loading.png", "backAim", "组-40") in the resource folder:
    // "<name>@2x.png", "<name>.png", "<name>@3x.png" in that order, ".png" optional in the name
    // (".jpg" names are looked up as given). Results are cached. A name without a resource gives a
    // visible checkerboard placeholder and is recorded in missingNames(). Callable on any thread.
    static ImagePtr named(const std::string& name);
    // Whether a resource exists for the name (no placeholder, nothing recorded).
    static bool hasNamed(const std::string& name);
    // Names asked for that had no resource, in first-asked order, each once.
    static std::vector<std::string> missingNames();
    // The folder named images are read from (default: the app's resources folder + "images"; an
    // empty path goes back to it). Forgets cached named images and recorded missing names.
    static void setNamedImageFolder(const std::filesystem::path& folder);
    static std::filesystem::path namedImageFolder();
    // Forgets cached named images and recorded missing names.
    static void resetNamedImages();

    // Only Image makes images (through make_shared); use fromPixels().
    struct Key {
      private:
        Key() = default;
        friend class Image;
    };
    Image(Key, int width, int height, std::vector<uint8_t> rgba, double scale, std::string name);

  private:
    static ImagePtr makeMissingPlaceholder(const std::string& name);

    int width_;
    int height_;
    double scale_;
    std::vector<uint8_t> pixels_;
    std::string name_;
    CapInsets capInsets_;
    bool missingPlaceholder_ = false;
};

}  // namespace platform
