#include "platform/image/image_loader.h"

#include <algorithm>
#include <array>
#include <deque>
#include <set>
#include <system_error>
#include <vector>

#include "platform/foundation/app_folders.h"
#include "platform/foundation/date_format.h"
#include "platform/foundation/digest.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/files.h"
#include "platform/foundation/main_thread.h"
#include "platform/foundation/run_loop.h"
#include "platform/image/image_disk_cache.h"
#include "platform/image/image_memory_cache.h"
#include "platform/net/http_client.h"
#include "platform/net/reachability.h"

namespace platform {
namespace {

constexpr int kDefaultMaxDownloads = 6;
constexpr size_t kDefaultMemoryLimit = 64u * 1024 * 1024;

}  // namespace

class ImageLoader::Impl {
  public:
    struct Request {
        std::string url;
        ImageLoadOptions options;
        ImageLoadCompletion completion;
        const void* target = nullptr;
        ImageLoadProgress progress;
        ImageLoadPartial partial;
        ImageShownSize shownSize;
        bool wantsPartial() const { return options.progressive && partial; }
    };

    // One URL being fetched for one or more requests.
    struct Job {
        enum class Stage { Disk, Queued, Downloading, Decoding };
        std::string url;
        Stage stage = Stage::Disk;
        // The highest priority any waiter asked for.
        enum class Priority { Low, Normal, High } priority = Priority::Low;
        std::vector<uint64_t> waiters;
        std::shared_ptr<HttpRequestHandle> download;
        // The partial picture: bytes received when it was last decoded, and whether a decode runs.
        int64_t partialAt = 0;
        bool decodingPartial = false;
        // The whole download, kept until the partial decode that runs is back: a picture is decoded
        // by one worker at a time, so that no picture holds more than one.
        std::optional<std::string> waitingBytes;
        // The latest progress told.
        int64_t received = 0, expected = -1;
    };
    using JobPtr = std::shared_ptr<Job>;

    // Starts a request; returns its id, or 0 when it completed at once.
    uint64_t start(const std::string& url, ImageLoadOptions options, ImageLoadCompletion completion,
                   const void* target, ImageLoadProgress progress = {}, ImageLoadPartial partial = {},
                   ImageShownSize shownSize = {}) {
        if (!url.empty()) lastOptions_[url] = options;
        if (url.empty()) {
            complete(completion, nullptr, Error(ImageLoaderErrorCode::EmptyURL, "no image address"),
                     ImageCacheType::None, url);
            return 0;
        }
        if (ImagePtr hit = memory_.get(url); hit && serves(*hit, shownSize)) {
            complete(completion, hit, std::nullopt, ImageCacheType::Memory, url);
            return 0;
        }
        if (!options.retryFailed && !mayAskAgain(url)) {
            complete(completion, nullptr,
                     Error(ImageLoaderErrorCode::FailedBefore, "the image address failed before"),
                     ImageCacheType::None, url);
            return 0;
        }

        const uint64_t id = nextId_++;
        requests_[id] = Request{url,
                                options,
                                std::move(completion),
                                target,
                                std::move(progress),
                                std::move(partial),
                                std::move(shownSize)};
        JobPtr& job = jobs_[url];
        if (!job) {
            job = std::make_shared<Job>();
            job->url = url;
            job->priority = priorityOf(options);
            job->waiters.push_back(id);
            readDisk(job);
        } else {
            job->waiters.push_back(id);
            if (priorityOf(options) > job->priority) raisePriority(job, priorityOf(options));
        }
        return id;
    }

    void cancelRequest(uint64_t id) {
        auto it = requests_.find(id);
        if (it == requests_.end()) return;
        const std::string url = it->second.url;
        forgetTarget(it->second.target, id);
        requests_.erase(it);

        auto jt = jobs_.find(url);
        if (jt == jobs_.end()) return;
        JobPtr job = jt->second;
        std::erase(job->waiters, id);
        if (!job->waiters.empty()) return;
        // Nobody wants this URL any more.
        jobs_.erase(jt);
        if (job->stage == Job::Stage::Downloading) {
            if (job->download) job->download->cancel();
            job->download.reset();
            --running_;
            pump();
        } else if (job->stage == Job::Stage::Queued) {
            for (auto& queue : queues_) std::erase(queue, job);
        }
        // Disk and Decoding: the background step finishes and its result is dropped.
    }

    void loadForTarget(const void* target, const std::string& url, ImageLoadOptions options,
                       ImageLoadCompletion completion, ImageLoadProgress progress, ImageLoadPartial partial,
                       ImageShownSize shownSize) {
        if (!target) {
            start(url, options, std::move(completion), nullptr, std::move(progress), std::move(partial),
                  std::move(shownSize));
            return;
        }
        cancelTarget(target);
        const uint64_t id = start(url, options, std::move(completion), target, std::move(progress),
                                  std::move(partial), std::move(shownSize));
        if (id != 0 && requests_.count(id)) targets_[target] = id;
    }

    void cancelTarget(const void* target) {
        auto it = targets_.find(target);
        if (it == targets_.end()) return;
        const uint64_t id = it->second;
        targets_.erase(it);
        cancelRequest(id);
    }

    bool isLoading(const void* target) const { return targets_.count(target) > 0; }

    ImagePtr cachedImage(const std::string& url) {
        if (url.empty()) return nullptr;
        if (ImagePtr hit = memory_.get(url)) return hit;
        ImagePtr fromDisk = Image::readFile(diskPath(url));
        if (fromDisk) {
            memory_.put(url, fromDisk);
            imagediskcache::touch(diskPath(url), now());
        }
        return fromDisk;
    }

    std::filesystem::path diskFolder() const { return AppFolders::caches() / "ImageCache"; }
    std::filesystem::path diskPath(const std::string& url) const { return diskFolder() / md5Hex(url); }

    void clearDisk() {
        std::error_code ec;
        std::filesystem::remove_all(diskFolder(), ec);
    }

    void reset() {
        ++epoch_;
        writesSinceTrim_ = 0;
        for (auto& [url, job] : jobs_)
            if (job->download) job->download->cancel();
        jobs_.clear();
        requests_.clear();
        targets_.clear();
        for (auto& queue : queues_) queue.clear();
        running_ = 0;
        failed_.clear();
        lastOptions_.clear();
        memory_.clear();
    }

    // Runs `work` on a worker once the decodes running leave room in the budget for `memory` bytes
    // (at once when none runs), then `done` on the main thread. Decodes start in the order asked for,
    // so that a large one is not passed over for ever by smaller ones.
    void decodeWithinBudget(int64_t memory, Task work, Task done) {
        waitingDecodes_.push_back(
            WaitingDecode{std::max<int64_t>(memory, 1), std::move(work), std::move(done)});
        startDecodes();
    }

    size_t waitingDecodes() const { return waitingDecodes_.size(); }

    ImageMemoryCache memory_{kDefaultMemoryLimit};
    int64_t decodeBudget_ = kDefaultDecodeBudget;
    int64_t decodingBytes_ = 0;
    // An address the server failed: how many asks of it failed in a row, from when (elapsed time)
    // a load asks again, and how often the network had come back when it last failed.
    struct Failure {
        int inARow = 0;
        double askAgainAt = 0;
        uint64_t networkReturns = 0;
    };
    std::map<std::string, Failure> failed_;

    void noteFailure(const std::string& url) {
        Failure& failure = failed_[url];
        ++failure.inARow;
        double wait = kFirstRetryWait;
        for (int i = 1; i < failure.inARow && wait < kLongestRetryWait; ++i) wait *= 2;
        failure.askAgainAt = RunLoop::main().uptime() + std::min(wait, kLongestRetryWait);
        failure.networkReturns = Reachability::timesReachableAgain();
    }

    bool mayAskAgain(const std::string& url) const {
        auto it = failed_.find(url);
        if (it == failed_.end()) return true;
        return RunLoop::main().uptime() >= it->second.askAgainAt ||
               Reachability::timesReachableAgain() != it->second.networkReturns;
    }
    std::map<std::string, ImageLoadOptions> lastOptions_;
    int maxRunning_ = kDefaultMaxDownloads;

  private:
    struct WaitingDecode {
        int64_t memory;
        Task work, done;
    };

    void startDecodes() {
        while (!waitingDecodes_.empty()) {
            if (decodingBytes_ > 0 && decodingBytes_ + waitingDecodes_.front().memory > decodeBudget_) return;
            WaitingDecode decode = std::move(waitingDecodes_.front());
            waitingDecodes_.pop_front();
            decodingBytes_ += decode.memory;
            dispatchGlobal([this, decode = std::move(decode)] {
                decode.work();
                dispatchMain([this, memory = decode.memory, done = decode.done] {
                    decodingBytes_ -= memory;
                    // Whatever `done` starts waits behind the decodes already waiting.
                    done();
                    startDecodes();
                });
            });
        }
    }

    // Whether a picture in memory serves a load: one decoded whole serves every load, one decoded
    // smaller only a load that shows it no larger (or that cannot tell its size yet).
    static bool serves(const Image& image, const ImageShownSize& shownSize) {
        if (image.scale() >= 1) return true;
        if (!shownSize) return false;
        const ShownPixels shown = shownSize();
        return !shown.isKnown() || (image.pixelWidth() >= shown.width && image.pixelHeight() >= shown.height);
    }

    // The size to decode the job's picture at: covering what every waiter shows, or whole when one
    // of them cannot tell.
    ShownPixels shownSizeOf(const Job& job) const {
        ShownPixels cover;
        for (uint64_t id : job.waiters) {
            auto it = requests_.find(id);
            if (it == requests_.end()) continue;
            if (!it->second.shownSize) return {};
            const ShownPixels shown = it->second.shownSize();
            if (!shown.isKnown()) return {};
            cover.width = std::max(cover.width, shown.width);
            cover.height = std::max(cover.height, shown.height);
        }
        return cover;
    }

    static void complete(const ImageLoadCompletion& completion, ImagePtr image,
                         const std::optional<Error>& error, ImageCacheType from, const std::string& url) {
        if (completion) completion(std::move(image), error, from, url);
    }

    // Whether `job` is still the live job of its URL (not cancelled, not replaced, not reset).
    bool isCurrent(const JobPtr& job, uint64_t epoch) const {
        if (epoch != epoch_) return false;
        auto it = jobs_.find(job->url);
        return it != jobs_.end() && it->second == job;
    }

    // The file is read on a worker; its picture is decoded at the size shown by then, within the
    // decode budget.
    void readDisk(const JobPtr& job) {
        job->stage = Job::Stage::Disk;
        const auto path = diskPath(job->url);
        const uint64_t epoch = epoch_;
        const double shownAt = now();
        dispatchGlobal([this, job, path, epoch, shownAt] {
            auto bytes = std::make_shared<const std::optional<std::string>>(readFile(path));
            // Shown again: the file stays among those the cache keeps.
            if (*bytes) imagediskcache::touch(path, shownAt);
            dispatchMain([this, job, bytes, epoch] {
                if (!*bytes || !isCurrent(job, epoch)) {
                    onDiskRead(job, nullptr, epoch);
                    return;
                }
                const ShownPixels shown = shownSizeOf(*job);
                auto image = std::make_shared<ImagePtr>();
                decodeWithinBudget(
                    Image::decodeMemory(**bytes, shown.width, shown.height),
                    [bytes, shown, image] {
                        *image = Image::decodeShown(**bytes, shown.width, shown.height);
                    },
                    [this, job, image, epoch] { onDiskRead(job, *image, epoch); });
            });
        });
    }

    void onDiskRead(const JobPtr& job, ImagePtr image, uint64_t epoch) {
        if (epoch != epoch_) return;
        if (image) memory_.put(job->url, image);
        if (!isCurrent(job, epoch)) return;
        if (image) {
            finish(job, image, std::nullopt, ImageCacheType::Disk);
            return;
        }
        job->stage = Job::Stage::Queued;
        queueOf(job->priority).push_back(job);
        pump();
    }

    static Job::Priority priorityOf(const ImageLoadOptions& options) {
        if (options.highPriority) return Job::Priority::High;
        return options.lowPriority ? Job::Priority::Low : Job::Priority::Normal;
    }
    std::deque<JobPtr>& queueOf(Job::Priority priority) { return queues_[static_cast<size_t>(priority)]; }

    void raisePriority(const JobPtr& job, Job::Priority priority) {
        const Job::Priority was = job->priority;
        job->priority = priority;
        if (job->stage != Job::Stage::Queued) return;
        auto& from = queueOf(was);
        if (std::find(from.begin(), from.end(), job) == from.end()) return;
        std::erase(from, job);
        queueOf(priority).push_back(job);
    }

    // Starts waiting downloads while there is room, the highest priority first.
    void pump() {
        while (running_ < maxRunning_) {
            auto queue =
                std::find_if(queues_.rbegin(), queues_.rend(), [](const auto& q) { return !q.empty(); });
            if (queue == queues_.rend()) return;
            JobPtr job = queue->front();
            queue->pop_front();
            download(job);
        }
    }

    void download(const JobPtr& job) {
        job->stage = Job::Stage::Downloading;
        ++running_;
        const uint64_t epoch = epoch_;
        job->download = HttpClient::shared().get(
            job->url, {},
            [this, job, epoch](const HttpResponse& response) { onDownloaded(job, response.body, epoch); },
            [this, job, epoch](const Error& error) { onDownloadFailed(job, error, epoch); },
            [this, job, epoch](int64_t received, int64_t expected) {
                onProgress(job, received, expected, epoch);
            });
    }

    // Tells every request still waiting on the download how far it is.
    void onProgress(const JobPtr& job, int64_t received, int64_t expected, uint64_t epoch) {
        if (!isCurrent(job, epoch)) return;
        job->received = received;
        job->expected = expected;
        std::vector<std::pair<ImageLoadProgress, std::string>> told;
        for (uint64_t id : job->waiters) {
            auto it = requests_.find(id);
            if (it != requests_.end() && it->second.progress)
                told.emplace_back(it->second.progress, it->second.url);
        }
        decodePartial(job, epoch);
        // Handlers may start or cancel loads; nothing of ours is touched after this point.
        for (const auto& [progress, url] : told) progress(received, expected, url);
    }

    bool anyWantsPartial(const Job& job) const {
        return std::any_of(job.waiters.begin(), job.waiters.end(), [this](uint64_t id) {
            auto it = requests_.find(id);
            return it != requests_.end() && it->second.wantsPartial();
        });
    }

    // Decodes the bytes so far in the background when a waiter shows them and enough arrived since
    // the last time; one decode at a time, and none for the last bytes (the whole picture follows).
    void decodePartial(const JobPtr& job, uint64_t epoch) {
        if (job->decodingPartial || !job->download || job->received == job->expected) return;
        if (job->received - job->partialAt < kPartialStepBytes || !anyWantsPartial(*job)) return;
        job->decodingPartial = true;
        job->partialAt = job->received;
        auto bytes = std::make_shared<const std::string>(job->download->bodySoFar());
        auto partial = std::make_shared<ImagePtr>();
        decodeWithinBudget(
            Image::decodeMemory(*bytes), [bytes, partial] { *partial = blurredPartial(*bytes); },
            [this, job, partial, epoch] { onPartialDecoded(job, *partial, epoch); });
    }

    // Drawn through a picture kPartialBlurFactor times smaller: a cheap blur that also hides the
    // blocks of a progressive JPEG's first scans.
    static ImagePtr blurredPartial(const std::string& bytes) {
        ImagePtr decoded = Image::decodePartial(bytes);
        if (!decoded) return nullptr;
        const int w = decoded->pixelWidth(), h = decoded->pixelHeight();
        ImagePtr small =
            decoded->scaledTo(std::max(1, w / kPartialBlurFactor), std::max(1, h / kPartialBlurFactor));
        return small ? small->scaledTo(w, h) : nullptr;
    }

    void onPartialDecoded(const JobPtr& job, ImagePtr partial, uint64_t epoch) {
        if (!isCurrent(job, epoch)) return;
        job->decodingPartial = false;
        // Once the download is over, the whole picture is on its way.
        if (job->waitingBytes) {
            std::string bytes = std::move(*job->waitingBytes);
            job->waitingBytes.reset();
            decodeWhole(job, std::move(bytes), epoch);
        }
        if (job->stage != Job::Stage::Downloading) return;
        // Bytes that arrived while this one decoded (a download may stall after them).
        decodePartial(job, epoch);
        if (!partial) return;
        std::vector<std::pair<ImageLoadPartial, std::string>> told;
        for (uint64_t id : job->waiters) {
            auto it = requests_.find(id);
            if (it != requests_.end() && it->second.wantsPartial())
                told.emplace_back(it->second.partial, it->second.url);
        }
        // Handlers may start or cancel loads; nothing of ours is touched after this point.
        for (const auto& [handler, url] : told) handler(partial, url);
    }

    void onDownloaded(const JobPtr& job, const std::string& bytes, uint64_t epoch) {
        if (!isCurrent(job, epoch)) return;
        job->download.reset();
        --running_;
        job->stage = Job::Stage::Decoding;
        if (job->decodingPartial)
            job->waitingBytes = bytes;
        else
            decodeWhole(job, bytes, epoch);
        pump();
    }

    // Decodes, and keeps the bytes on disk only when they are a picture (not when the decoder
    // refused them, for one, so that a refused picture is not decoded again at each showing).
    void decodeWhole(const JobPtr& job, std::string bytes, uint64_t epoch) {
        const auto path = diskPath(job->url);
        const ShownPixels shown = shownSizeOf(*job);
        const int64_t memory = Image::decodeMemory(bytes, shown.width, shown.height);
        auto image = std::make_shared<ImagePtr>();
        // The cache is bounded over time and size: trimmed at the first picture a run writes and
        // every kWritesBetweenTrims after it, on the worker, after the write.
        const double shownAt = now();
        const bool trimAfter = writesSinceTrim_++ % kWritesBetweenTrims == 0;
        decodeWithinBudget(
            memory,
            [bytes = std::move(bytes), path, shown, image, shownAt, trimAfter] {
                *image = Image::decodeShown(bytes, shown.width, shown.height);
                // The cache folder is private like every folder of the app, whatever the umask.
                if (*image && createPrivateDirectories(path.parent_path()) &&
                    writeFileAtomically(path, bytes, 0600))
                    imagediskcache::touch(path, shownAt);
                if (trimAfter) imagediskcache::trim(path.parent_path(), shownAt);
            },
            [this, job, image, epoch] { onDecoded(job, *image, epoch); });
    }

    void onDecoded(const JobPtr& job, ImagePtr image, uint64_t epoch) {
        if (epoch != epoch_) return;
        if (image) {
            memory_.put(job->url, image);
            failed_.erase(job->url);
        } else {
            noteFailure(job->url);
        }
        if (!isCurrent(job, epoch)) return;
        if (image)
            finish(job, image, std::nullopt, ImageCacheType::None);
        else
            finish(job, nullptr, Error(ImageLoaderErrorCode::NotAnImage, "the reply is not an image"),
                   ImageCacheType::None);
    }

    void onDownloadFailed(const JobPtr& job, const Error& error, uint64_t epoch) {
        if (!isCurrent(job, epoch)) return;
        job->download.reset();
        --running_;
        // The server said no (a status error): remember it. A transport error (code -1, e.g. no
        // network) may pass, so the address is asked again next time.
        if (error.code != -1) noteFailure(job->url);
        finish(job, nullptr, error, ImageCacheType::None);
        pump();
    }

    // Completes every request waiting on `job`, in the order they were made.
    void finish(const JobPtr& job, ImagePtr image, const std::optional<Error>& error, ImageCacheType from) {
        jobs_.erase(job->url);
        std::vector<Request> done;
        for (uint64_t id : job->waiters) {
            auto it = requests_.find(id);
            if (it == requests_.end()) continue;
            forgetTarget(it->second.target, id);
            done.push_back(std::move(it->second));
            requests_.erase(it);
        }
        // Completions may start or cancel loads; nothing of ours is touched after this point.
        for (const Request& r : done) complete(r.completion, image, error, from, r.url);
    }

    void forgetTarget(const void* target, uint64_t id) {
        if (!target) return;
        auto it = targets_.find(target);
        if (it != targets_.end() && it->second == id) targets_.erase(it);
    }

    uint64_t nextId_ = 1;
    uint64_t epoch_ = 1;
    // Pictures written since the run began; every kWritesBetweenTrims-th (the first included) trims.
    static constexpr uint64_t kWritesBetweenTrims = 32;
    uint64_t writesSinceTrim_ = 0;
    int running_ = 0;
    std::map<uint64_t, Request> requests_;
    std::map<std::string, JobPtr> jobs_;
    // Waiting downloads by priority (low, normal, high).
    std::array<std::deque<JobPtr>, 3> queues_;
    std::map<const void*, uint64_t> targets_;
    std::deque<WaitingDecode> waitingDecodes_;
};

// --- ImageLoadToken ---

void ImageLoadToken::cancel() {
    if (cancelled_) return;
    cancelled_ = true;
    ImageLoader::shared().impl_->cancelRequest(id_);
}

// --- ImageLoader ---

ImageLoader& ImageLoader::shared() {
    // Never destroyed: downloads and background reads may still call back while the process exits.
    static ImageLoader* loader = new ImageLoader();
    return *loader;
}

ImageLoader::ImageLoader() : impl_(std::make_unique<Impl>()) {}
ImageLoader::~ImageLoader() = default;

std::shared_ptr<ImageLoadToken> ImageLoader::load(const std::string& url, ImageLoadOptions options,
                                                  ImageLoadCompletion completion, ImageLoadProgress progress,
                                                  ImageLoadPartial partial) {
    assertMainThread(__PRETTY_FUNCTION__);
    return std::make_shared<ImageLoadToken>(
        impl_->start(url, options, std::move(completion), nullptr, std::move(progress), std::move(partial)));
}

void ImageLoader::load(const void* target, const std::string& url, ImageLoadOptions options,
                       ImageLoadCompletion completion, ImageLoadProgress progress, ImageLoadPartial partial,
                       ImageShownSize shownSize) {
    assertMainThread(__PRETTY_FUNCTION__);
    impl_->loadForTarget(target, url, options, std::move(completion), std::move(progress), std::move(partial),
                         std::move(shownSize));
}

void ImageLoader::cancel(const void* target) {
    assertMainThread(__PRETTY_FUNCTION__);
    impl_->cancelTarget(target);
}
bool ImageLoader::isLoading(const void* target) const {
    return impl_->isLoading(target);
}

ImagePtr ImageLoader::cachedImage(const std::string& url) {
    assertMainThread(__PRETTY_FUNCTION__);
    return impl_->cachedImage(url);
}
ImagePtr ImageLoader::memoryImage(const std::string& url) const {
    return impl_->memory_.get(url);
}
void ImageLoader::clearMemory() {
    assertMainThread(__PRETTY_FUNCTION__);
    impl_->memory_.clear();
}
void ImageLoader::clearDisk() {
    assertMainThread(__PRETTY_FUNCTION__);
    impl_->clearDisk();
}
std::filesystem::path ImageLoader::diskCacheFolder() const {
    return impl_->diskFolder();
}
std::filesystem::path ImageLoader::diskCachePath(const std::string& url) const {
    return impl_->diskPath(url);
}

std::optional<ImageLoadOptions> ImageLoader::lastOptions(const std::string& url) const {
    auto it = impl_->lastOptions_.find(url);
    if (it == impl_->lastOptions_.end()) return std::nullopt;
    return it->second;
}

bool ImageLoader::hasFailed(const std::string& url) const {
    return impl_->failed_.count(url) > 0;
}

void ImageLoader::setMaxConcurrentDownloads(int count) {
    impl_->maxRunning_ = std::max(1, count);
}
int ImageLoader::maxConcurrentDownloads() const {
    return impl_->maxRunning_;
}
void ImageLoader::setMemoryLimit(size_t bytes) {
    impl_->memory_.setLimit(bytes);
}
size_t ImageLoader::memoryUsage() const {
    return impl_->memory_.usage();
}

void ImageLoader::setDecodeBudget(int64_t bytes) {
    impl_->decodeBudget_ = std::max<int64_t>(1, bytes);
}
int64_t ImageLoader::decodeBudget() const {
    return impl_->decodeBudget_;
}
int64_t ImageLoader::decodingBytes() const {
    return impl_->decodingBytes_;
}
size_t ImageLoader::decodesWaiting() const {
    return impl_->waitingDecodes();
}

void ImageLoader::decodeInBackground(std::string_view bytes, ShownPixels shown, std::function<void()> work,
                                     std::function<void()> done) {
    assertMainThread(__PRETTY_FUNCTION__);
    impl_->decodeWithinBudget(Image::decodeMemory(bytes, shown.width, shown.height), std::move(work),
                              std::move(done));
}

void ImageLoader::reset() {
    assertMainThread(__PRETTY_FUNCTION__);
    impl_->reset();
    impl_->maxRunning_ = kDefaultMaxDownloads;
    impl_->memory_.setLimit(kDefaultMemoryLimit);
    impl_->decodeBudget_ = kDefaultDecodeBudget;
}

}  // namespace platform
