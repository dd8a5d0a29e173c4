#pragma once
// Loads images by URL for image views and buttons: a memory cache, a disk cache under
// Library/Caches/ImageCache/ (one file per URL, named by the MD5 hex of the URL, so no part of a
// URL ever reaches the file system), and downloads through HttpClient.
//
// Main thread only. Completions run on the main thread: a memory hit, an empty URL and an address
// that failed before complete before load() returns (so a cell shows a cached picture at once);
// everything else completes later. Disk reads and decoding run on the global queue, one worker at a
// time for each picture. A picture the decoders refuse (no picture, or one that would cost out of
// proportion to its bytes, see Image::kPixelsPerEncodedByte) fails as NotAnImage and is kept
// neither in memory nor on disk.
//
// Loads of one URL share one download. At most maxConcurrentDownloads() run at once; the rest
// wait, high-priority loads first, then normal ones, then low-priority ones.
//
// A load may tell the size it shows the picture at (ImageShownSize): a JPEG is then decoded only as
// large as that needs (Image::decodeShown), and a picture in memory serves it only when it is large
// enough. Decodes wait for room in one process-wide budget of memory (decodeBudget()): what the
// decodes running at once hold, as their headers tell, stays within it, except that one decode runs
// whatever it needs when no other does.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/error.h"
#include "platform/image/image.h"

namespace platform {

inline constexpr const char* kImageLoaderErrorDomain = "ImageLoaderErrorDomain";
enum class ImageLoaderErrorCode : long {
    EmptyURL = 1,      // nothing to load
    FailedBefore = 2,  // the address failed earlier this run; not asked again yet (hasFailed)
    NotAnImage = 3,    // the reply's bytes are no picture we can read (or would cost too much to)
};
constexpr const char* errorDomain(ImageLoaderErrorCode) {
    return kImageLoaderErrorDomain;
}

enum class ImageCacheType { None, Disk, Memory };

struct ImageLoadOptions {
    // Ask again for an address that failed earlier this run, at once (otherwise it is asked again
    // only once its wait has passed or the network has come back, see ImageLoader::kFirstRetryWait).
    bool retryFailed = false;
    // Start only after every waiting normal load.
    bool lowPriority = false;
    // Start ahead of every waiting normal and low-priority load (wins over lowPriority).
    bool highPriority = false;
    // Show the picture while it arrives: a load with a partial handler is handed the part decoded
    // so far, blurred, now and then as a download's bytes arrive (ImageLoadPartial).
    bool progressive = false;
    // An image view fades a picture that was not in memory in (ImageView::kFadeDuration).
    bool fadeIn = false;

    bool operator==(const ImageLoadOptions&) const = default;
};

// `image` is null exactly when `error` is set. `from` says where the image came from
// (None: downloaded now).
using ImageLoadCompletion = std::function<void(ImagePtr image, const std::optional<Error>& error,
                                               ImageCacheType from, const std::string& url)>;
// Told as a download's bytes arrive: those received so far and the announced length (-1 when
// unknown). Only a load that downloads reports progress, always before its completion.
using ImageLoadProgress = std::function<void(int64_t received, int64_t expected, const std::string& url)>;
// Told to a progressive load as a download's bytes arrive: the picture decoded from those so far,
// blurred to the full size of the picture. Told at most once per kPartialStepBytes received, never
// after the load's completion; a picture from memory or disk tells none.
using ImageLoadPartial = std::function<void(ImagePtr partial, const std::string& url)>;

// The size in pixels a picture is shown at; 0 x 0 when not known (it is then decoded whole).
struct ShownPixels {
    int width = 0, height = 0;
    bool isKnown() const { return width > 0 && height > 0; }
};
// Asked on the main thread as the picture is about to be decoded, so that a view laid out after
// its load began tells the size it has by then.
using ImageShownSize = std::function<ShownPixels()>;

// Cancels its load when asked; dropping it changes nothing.
class ImageLoadToken {
  public:
    explicit ImageLoadToken(uint64_t id) : id_(id) {}
    void cancel();
    bool isCancelled() const { return cancelled_; }

  private:
    uint64_t id_;
    bool cancelled_ = false;
};

class ImageLoader {
  public:
    // How many more bytes a download receives before its partial picture is decoded again.
    static constexpr int64_t kPartialStepBytes = 16 * 1024;
    // A partial picture is drawn through one this many times smaller on each side.
    static constexpr int kPartialBlurFactor = 8;

    static ImageLoader& shared();

    std::shared_ptr<ImageLoadToken> load(const std::string& url, ImageLoadOptions options,
                                         ImageLoadCompletion completion, ImageLoadProgress progress = {},
                                         ImageLoadPartial partial = {});
    // A load on behalf of `target` (any key, usually the view): it replaces the target's earlier
    // load, whose completion then never runs. A view cancels its load when it goes away. With
    // `shownSize`, the picture may come decoded only as large as the view shows it.
    void load(const void* target, const std::string& url, ImageLoadOptions options,
              ImageLoadCompletion completion, ImageLoadProgress progress = {}, ImageLoadPartial partial = {},
              ImageShownSize shownSize = {});
    void cancel(const void* target);
    bool isLoading(const void* target) const;

    // The image for `url` from memory, else from disk (kept in memory from then on), else null.
    ImagePtr cachedImage(const std::string& url);
    ImagePtr memoryImage(const std::string& url) const;
    void clearMemory();
    // Removes every file of the disk cache.
    void clearDisk();
    std::filesystem::path diskCacheFolder() const;
    std::filesystem::path diskCachePath(const std::string& url) const;

    // The options the latest load of `url` asked for (whatever became of it), none when it was not
    // asked for since the last reset().
    std::optional<ImageLoadOptions> lastOptions(const std::string& url) const;

    // Whether the address failed earlier this run (a status error or bytes that are no image, such as
    // a Wi-Fi's sign-in page; a transport error, such as no network, does not count) and has not come
    // since.
    bool hasFailed(const std::string& url) const;
    // A failed address is asked again by the next load that shows it once a wait has passed since
    // its last failure, or at once after the network has come back since then (Reachability): so a
    // picture a portal answered with a page comes once the network is sound, and a broken address
    // is asked at most once a wait, never in a loop. The wait is kFirstRetryWait seconds of elapsed
    // time after the first failure and doubles with each failure in a row, up to kLongestRetryWait.
    // Before that a load fails at once with FailedBefore, without a request.
    static constexpr double kFirstRetryWait = 10;
    static constexpr double kLongestRetryWait = 600;

    void setMaxConcurrentDownloads(int count);
    int maxConcurrentDownloads() const;
    // Memory cache budget in bytes of pixels (least recently used images go first).
    void setMemoryLimit(size_t bytes);
    size_t memoryUsage() const;

    // The memory that the decodes running at once may hold (bytes; see Image::decodeMemory()).
    static constexpr int64_t kDefaultDecodeBudget = 256LL * 1024 * 1024;
    void setDecodeBudget(int64_t bytes);
    int64_t decodeBudget() const;
    // What the decodes running now hold, as their headers told, and how many wait for room.
    int64_t decodingBytes() const;
    size_t decodesWaiting() const;
    // Work on picture bytes that is no load (a thumbnail cut from a download, say), kept off the main
    // thread and within the decode budget: `work` runs on a worker once the budget has room for
    // decoding `bytes` at `shown`, then `done` on the main thread. Main thread only.
    void decodeInBackground(std::string_view bytes, ShownPixels shown, std::function<void()> work,
                            std::function<void()> done);

    // Cancels every load and forgets cached images in memory and failed addresses (tests).
    void reset();

    class Impl;

  private:
    friend class ImageLoadToken;
    ImageLoader();
    ~ImageLoader();
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
