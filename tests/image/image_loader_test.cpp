// The image loader against the sample server over real HTTP: caches, failures, per-target loads
// and priorities.

#include "platform/image/image_loader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "platform/foundation/app_folders.h"
#include "platform/foundation/digest.h"
#include "platform/foundation/files.h"
#include "platform/foundation/main_thread.h"
#include "platform/image/image_disk_cache.h"
#include "tests/image/image_samples.h"
#include "tests/support/main_thread_probe.h"
#include "tests/support/scoped_offline.h"
#include "tools/sample-server/testing/sample_server_test.h"

using platform::Error;
using platform::Image;
using platform::ImageCacheType;
using platform::ImageLoader;
using platform::ImageLoadOptions;
using platform::ImagePtr;

namespace {

struct Outcome {
    bool done = false;
    bool onMain = false;
    ImagePtr image;
    std::optional<Error> error;
    ImageCacheType from = ImageCacheType::None;
    std::string url;
};

class ImageLoaderTest : public testsupport::SampleServerTest {
  protected:
    void SetUp() override {
        SampleServerTest::SetUp();
        loader().reset();
    }
    void TearDown() override {
        loader().reset();
        SampleServerTest::TearDown();
    }

    static ImageLoader& loader() { return ImageLoader::shared(); }

    // A completion that fills `out`.
    platform::ImageLoadCompletion into(Outcome& out) {
        return [this, &out](ImagePtr image, const std::optional<Error>& error, ImageCacheType from,
                            const std::string& url) {
            out = Outcome{true, loop().isMainThread(), std::move(image), error, from, url};
        };
    }

    Outcome loadAndWait(const std::string& url, ImageLoadOptions options = {}) {
        Outcome out;
        loader().load(url, options, into(out));
        EXPECT_TRUE(runUntil([&] { return out.done; })) << "no completion for " << url;
        return out;
    }

    // Serves `bytes` at `path` through the route table (so replies can be held).
    void serve(const std::string& path, const std::string& bytes) {
        server().setReply(path, "", sampleserver::Reply{200, bytes, "image/png"});
    }

    size_t requestsFor(const std::string& path) const {
        size_t n = 0;
        for (const auto& r : const_cast<ImageLoaderTest*>(this)->server().requests())
            if (r.path == path) ++n;
        return n;
    }

    // Runs the loader's steps until `count` requests are held at the server. The server changes
    // its count on its own threads, so this waits on the server, not on the main loop.
    bool held(size_t count) {
        settle();
        return server().waitForHeld(count);
    }
};

TEST_F(ImageLoaderTest, SecondLoadFromMemoryThirdFromDiskWithoutRequests) {
    ImagePtr leaf = imagetest::gradient(40, 30);
    writeDataFile("static/img/leaf.jpg", leaf->encodeJPEG(1.0));
    const std::string url = this->url("/static/img/leaf.jpg@1e_1c_100w_100h");

    Outcome first = loadAndWait(url);
    ASSERT_TRUE(first.image) << (first.error ? first.error->description : "");
    EXPECT_TRUE(first.onMain);
    EXPECT_FALSE(first.error);
    EXPECT_EQ(first.from, ImageCacheType::None);
    EXPECT_EQ(first.url, url);
    EXPECT_EQ(first.image->pixelWidth(), 40);
    EXPECT_LT(imagetest::meanColorError(*leaf, *first.image), 2.0);
    EXPECT_EQ(server().requestCount(), 1u);

    // The file on disk is named by the MD5 of the whole URL, inside the caches folder.
    const auto file = loader().diskCachePath(url);
    EXPECT_EQ(file.filename().string(), platform::md5Hex(url));
    EXPECT_EQ(file.parent_path(), platform::AppFolders::caches() / "ImageCache");
    EXPECT_TRUE(std::filesystem::exists(file));

    // From memory: before load() returns.
    Outcome second;
    loader().load(url, {}, into(second));
    ASSERT_TRUE(second.done);
    EXPECT_EQ(second.from, ImageCacheType::Memory);
    EXPECT_EQ(second.image, first.image);

    loader().clearMemory();
    EXPECT_FALSE(loader().memoryImage(url));
    Outcome third = loadAndWait(url);
    ASSERT_TRUE(third.image);
    EXPECT_EQ(third.from, ImageCacheType::Disk);
    EXPECT_EQ(third.image->rgba(), first.image->rgba());
    settle();
    EXPECT_EQ(server().requestCount(), 1u);  // nothing reached the server after the first load

    // Both caches cleared: the server is asked again.
    loader().clearMemory();
    loader().clearDisk();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(loader().cachedImage(url));
    Outcome fourth = loadAndWait(url);
    ASSERT_TRUE(fourth.image);
    EXPECT_EQ(fourth.from, ImageCacheType::None);
    EXPECT_EQ(server().requestCount(), 2u);
}

TEST_F(ImageLoaderTest, ADownloadTellsItsProgressToEveryWaiterBeforeItCompletes) {
    // Noise, so that it stays large enough as a PNG to arrive in several pieces.
    std::vector<uint8_t> noise(300 * 200 * 4);
    uint32_t seed = 12345;
    for (auto& byte : noise) byte = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
    const std::string bytes = Image::fromPixels(300, 200, noise)->encodePNG();
    ASSERT_GT(bytes.size(), 100000u);
    serve("/img/field.png", bytes);
    const std::string url = this->url("/img/field.png");

    struct Told {
        std::vector<std::pair<int64_t, int64_t>> progress;
        bool progressAfterCompletion = false;
        Outcome out;
    } first, second;
    auto progressInto = [](Told& told) {
        return [&told](int64_t received, int64_t expected, const std::string&) {
            told.progress.emplace_back(received, expected);
            if (told.out.done) told.progressAfterCompletion = true;
        };
    };
    loader().load(url, {}, into(first.out), progressInto(first));
    loader().load(url, {}, into(second.out), progressInto(second));
    ASSERT_TRUE(runUntil([&] { return first.out.done && second.out.done; }));
    ASSERT_TRUE(first.out.image) << (first.out.error ? first.out.error->description : "");
    EXPECT_EQ(requestsFor("/img/field.png"), 1u);
    for (Told* told : {&first, &second}) {
        ASSERT_GE(told->progress.size(), 2u) << "bytes told as they arrive, not once";
        EXPECT_FALSE(told->progressAfterCompletion);
        for (size_t i = 1; i < told->progress.size(); ++i)
            EXPECT_GT(told->progress[i].first, told->progress[i - 1].first);
        EXPECT_EQ(told->progress.back().first, static_cast<int64_t>(bytes.size()));
        const int64_t expected = told->progress.back().second;
        EXPECT_TRUE(expected == static_cast<int64_t>(bytes.size()) || expected == -1) << expected;
    }
    EXPECT_EQ(first.progress, second.progress);

    // A picture already in memory downloads nothing and tells no progress.
    Told third;
    loader().load(url, {}, into(third.out), progressInto(third));
    EXPECT_TRUE(third.out.done);
    EXPECT_TRUE(third.progress.empty());
}

TEST_F(ImageLoaderTest, AProgressiveLoadIsHandedTheBlurredPartReceivedWhileItsDownloadStalls) {
    std::vector<uint8_t> noise(300 * 200 * 4);
    uint32_t seed = 777;
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
    ImagePtr picture = Image::fromPixels(300, 200, noise);
    const std::string bytes = picture->encodePNG();
    // The first half arrives, the rest waits at the server until released.
    sampleserver::Reply reply{200, bytes, "image/png"};
    reply.holdBodyAfter = bytes.size() / 2;
    server().setReply("/img/stall.png", "", reply);
    const std::string url = this->url("/img/stall.png");

    struct Told {
        std::vector<ImagePtr> partials;
        bool partialAfterCompletion = false;
        Outcome out;
    } progressive, plain;
    auto partialInto = [](Told& told) {
        return [&told](ImagePtr partial, const std::string&) {
            told.partials.push_back(partial);
            if (told.out.done) told.partialAfterCompletion = true;
        };
    };
    loader().load(url, {.progressive = true}, into(progressive.out), {}, partialInto(progressive));
    loader().load(url, {}, into(plain.out), {}, partialInto(plain));
    // Row 80 lies in the half received, row 180 in the half held back.
    auto showsTopHalf = [&] {
        return !progressive.partials.empty() && progressive.partials.back()->pixelAt(150, 80).a == 255;
    };
    ASSERT_TRUE(runUntil(showsTopHalf)) << progressive.partials.size() << " partial pictures";
    EXPECT_FALSE(progressive.out.done);
    ImagePtr partial = progressive.partials.back();
    ASSERT_EQ(partial->pixelWidth(), 300);
    ASSERT_EQ(partial->pixelHeight(), 200);
    EXPECT_EQ(partial->pixelAt(150, 180).a, 0) << "rows not received are clear";
    // Blurred: the noise is smoothed away, as in the whole picture drawn through a small one.
    ImagePtr blurredWhole =
        picture->scaledTo(300 / ImageLoader::kPartialBlurFactor, 200 / ImageLoader::kPartialBlurFactor)
            ->scaledTo(300, 200);
    ImagePtr top =
        Image::fromPixels(300, 60, {partial->rgba().begin(), partial->rgba().begin() + 300 * 60 * 4});
    ImagePtr topWhole =
        Image::fromPixels(300, 60, {picture->rgba().begin(), picture->rgba().begin() + 300 * 60 * 4});
    ImagePtr topBlurred = Image::fromPixels(
        300, 60, {blurredWhole->rgba().begin(), blurredWhole->rgba().begin() + 300 * 60 * 4});
    EXPECT_LT(imagetest::meanColorError(*top, *topBlurred), 1.0);
    EXPECT_GT(imagetest::meanColorError(*top, *topWhole), 30.0);
    EXPECT_TRUE(plain.partials.empty()) << "only a progressive load is handed the part";

    server().releaseAll();
    ASSERT_TRUE(runUntil([&] { return progressive.out.done && plain.out.done; }));
    ASSERT_TRUE(progressive.out.image);
    EXPECT_EQ(progressive.out.image->rgba(), picture->rgba());
    EXPECT_FALSE(progressive.partialAfterCompletion);
    settle();
    EXPECT_FALSE(progressive.partialAfterCompletion);

    // From memory: the whole picture at once, no part.
    Told again;
    loader().load(url, {.progressive = true}, into(again.out), {}, partialInto(again));
    EXPECT_TRUE(again.out.done);
    EXPECT_TRUE(again.partials.empty());
}

// A few kB that would decode to 64 MB: the decoders refuse it, so the load fails as no picture, even a
// progressive one shows no part of it, and it is kept neither in memory nor on disk (so it is not
// decoded again at the next showing); the address is not asked again unless retried.
TEST_F(ImageLoaderTest, APictureOutOfProportionToItsBytesFailsAndIsKeptNowhere) {
    const std::string bomb = imagetest::flatPng(4096, 4096);
    serve("/img/bomb.png", bomb);
    const std::string url = this->url("/img/bomb.png");
    std::vector<ImagePtr> partials;
    Outcome out;
    loader().load(url, {.progressive = true}, into(out), {},
                  [&](ImagePtr partial, const std::string&) { partials.push_back(partial); });
    ASSERT_TRUE(runUntil([&] { return out.done; }));
    EXPECT_FALSE(out.image);
    ASSERT_TRUE(out.error);
    EXPECT_TRUE(out.error->is(platform::ImageLoaderErrorCode::NotAnImage));
    EXPECT_TRUE(partials.empty());
    settle();
    EXPECT_FALSE(loader().memoryImage(url));
    EXPECT_FALSE(std::filesystem::exists(loader().diskCachePath(url)));
    EXPECT_FALSE(loader().cachedImage(url));
    EXPECT_TRUE(loader().hasFailed(url));

    const Outcome again = loadAndWait(url);
    ASSERT_TRUE(again.error);
    EXPECT_TRUE(again.error->is(platform::ImageLoaderErrorCode::FailedBefore));
    EXPECT_EQ(requestsFor("/img/bomb.png"), 1u);
}

TEST_F(ImageLoaderTest, AFailedDownloadTellsNoProgressOfItsErrorPage) {
    server().setReply("/img/gone.png", "", sampleserver::Reply{404, std::string(50000, 'x'), "text/html"});
    std::vector<int64_t> told;
    Outcome out;
    loader().load(this->url("/img/gone.png"), {}, into(out),
                  [&](int64_t received, int64_t, const std::string&) { told.push_back(received); });
    ASSERT_TRUE(runUntil([&] { return out.done; }));
    EXPECT_TRUE(out.error);
    EXPECT_TRUE(told.empty());
}

TEST_F(ImageLoaderTest, TheDiskCacheFolderIsPrivateWhateverTheUmask) {
    writeDataFile("static/img/leaf.png", imagetest::gradient(8, 8)->encodePNG());
    const mode_t old = ::umask(022);
    for (const char* size : {"@1e_1c_100w", "@1e_1c_200w"}) {
        SCOPED_TRACE(size);
        const std::string url = this->url(std::string("/static/img/leaf.png") + size);
        ASSERT_TRUE(loadAndWait(url).image);
        settle();
        struct stat st {};
        ASSERT_EQ(::stat(loader().diskCacheFolder().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_TRUE(std::filesystem::exists(loader().diskCachePath(url)));
        loader().clearDisk();  // the next picture makes the folder again
    }
    ::umask(old);
}

// The disk cache is bounded over time: a picture not shown for 30 days goes at the next trim (the
// first picture a run writes trims), one shown again from disk meanwhile stays. And over size: past
// the bound, the least recently shown go first.
TEST_F(ImageLoaderTest, TheDiskCacheLetsGoOfPicturesNotShownForAWhileAndStaysWithinItsSize) {
    const double day = 24 * 3600;
    std::vector<std::string> urls;
    for (const char* name : {"/img/a.png", "/img/b.png", "/img/c.png"}) {
        serve(name, imagetest::gradient(8, 8)->encodePNG());
        urls.push_back(this->url(name));
    }
    ASSERT_TRUE(loadAndWait(urls[0]).image);
    ASSERT_TRUE(loadAndWait(urls[1]).image);
    clock_->set(clock_->now() + 20 * day);
    loader().clearMemory();
    EXPECT_EQ(loadAndWait(urls[0]).from, ImageCacheType::Disk) << "shown again, from disk";
    clock_->set(clock_->now() + 15 * day);
    // A later launch writes its first picture.
    loader().reset();
    ASSERT_TRUE(loadAndWait(urls[2]).image);
    settle();
    EXPECT_TRUE(std::filesystem::exists(loader().diskCachePath(urls[0])));
    EXPECT_FALSE(std::filesystem::exists(loader().diskCachePath(urls[1]))) << "not shown for 35 days";
    EXPECT_TRUE(std::filesystem::exists(loader().diskCachePath(urls[2])));

    // Over size: a bound of about two files keeps the two shown last.
    const auto folder = loader().diskCacheFolder();
    platform::imagediskcache::touch(loader().diskCachePath(urls[2]), clock_->now() - 2 * day);
    platform::imagediskcache::touch(loader().diskCachePath(urls[0]), clock_->now() - 1 * day);
    ASSERT_TRUE(platform::writeFileAtomically(folder / "d", std::string(1000, 'd')));
    platform::imagediskcache::touch(folder / "d", clock_->now());
    const auto sizeOf = [](const std::filesystem::path& file) { return std::filesystem::file_size(file); };
    platform::imagediskcache::trim(folder, clock_->now(), platform::imagediskcache::kMaxAge,
                                   sizeOf(loader().diskCachePath(urls[0])) + 1000);
    EXPECT_TRUE(std::filesystem::exists(loader().diskCachePath(urls[0])));
    EXPECT_TRUE(std::filesystem::exists(folder / "d"));
    EXPECT_FALSE(std::filesystem::exists(loader().diskCachePath(urls[2]))) << "the least recently shown";
}

TEST_F(ImageLoaderTest, EntryPointsReportACallFromAnotherThread) {
    if (!platform::kMainThreadChecks) GTEST_SKIP() << "main-thread checks are on in debug builds only";
    const std::string url = this->url("/static/none.png");
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"ImageLoader::load", [&] { loader().load(url, {}, [](auto&&...) {})->cancel(); }},
        {"ImageLoader::load", [&] { loader().load(this, url, {}, [](auto&&...) {}); }},
        {"ImageLoader::cancel", [&] { loader().cancel(this); }},
        {"ImageLoader::cachedImage", [&] { (void)loader().cachedImage(url); }},
        {"ImageLoader::clearMemory", [&] { loader().clearMemory(); }},
    };
    for (const auto& [name, call] : calls) {
        EXPECT_TRUE(testsupport::mentions(testsupport::mainThreadViolationsOf(call), name)) << name;
        EXPECT_TRUE(testsupport::mainThreadViolationsOf(call, false).empty()) << name;
    }
}

TEST_F(ImageLoaderTest, CachedImageLooksInMemoryThenOnDisk) {
    writeDataFile("static/a.png", Image::filled(3, 3, {1, 2, 3, 255})->encodePNG());
    const std::string url = this->url("/static/a.png");
    EXPECT_FALSE(loader().cachedImage(url));
    ASSERT_TRUE(loadAndWait(url).image);
    EXPECT_TRUE(loader().cachedImage(url));
    loader().clearMemory();
    ImagePtr fromDisk = loader().cachedImage(url);
    ASSERT_TRUE(fromDisk);
    EXPECT_EQ(fromDisk->pixelAt(1, 1), (platform::Rgba{1, 2, 3, 255}));
    EXPECT_EQ(loader().memoryImage(url), fromDisk);  // kept in memory from then on
}

TEST_F(ImageLoaderTest, FailedAddressesAreNotAskedAgainUnlessRetryIsSet) {
    writeDataFile("static/broken.jpg", "\xFF\xD8\xFF this is not a picture");
    const struct {
        const char* path;
        long code;  // error code of the first failure
    } cases[] = {
        {"/static/broken.jpg", static_cast<long>(platform::ImageLoaderErrorCode::NotAnImage)},
        {"/static/absent.png", 404},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string url = this->url(c.path);
        Outcome first = loadAndWait(url);
        EXPECT_FALSE(first.image);
        ASSERT_TRUE(first.error);
        EXPECT_EQ(first.error->code, c.code);
        EXPECT_TRUE(loader().hasFailed(url));
        EXPECT_FALSE(std::filesystem::exists(loader().diskCachePath(url)));  // nothing cached
        const size_t asked = requestsFor(c.path);
        EXPECT_EQ(asked, 1u);

        // Without the option: fails at once, without a request.
        Outcome again;
        loader().load(url, {}, into(again));
        ASSERT_TRUE(again.done);
        EXPECT_FALSE(again.image);
        ASSERT_TRUE(again.error);
        EXPECT_TRUE(again.error->is(platform::ImageLoaderErrorCode::FailedBefore))
            << again.error->domain << " " << again.error->code;

        // With it: asked again.
        ImageLoadOptions retry;
        retry.retryFailed = true;
        Outcome retried = loadAndWait(url, retry);
        EXPECT_FALSE(retried.image);
        EXPECT_EQ(requestsFor(c.path), 2u);
    }
}

TEST_F(ImageLoaderTest, ARetryThatSucceedsClearsTheFailure) {
    const std::string path = "/img/later.png";
    server().setReply(path, "", sampleserver::Reply{500, "busy", "text/plain"});
    const std::string url = this->url(path);
    EXPECT_EQ(loadAndWait(url).error->code, 500);
    ASSERT_TRUE(loader().hasFailed(url));

    serve(path, Image::filled(2, 2, {9, 9, 9, 255})->encodePNG());
    ImageLoadOptions retry;
    retry.retryFailed = true;
    EXPECT_TRUE(loadAndWait(url, retry).image);
    EXPECT_FALSE(loader().hasFailed(url));
}

// A picture a Wi-Fi's sign-in page answered for (a page under status 200), or a status error: the
// address is not asked again at once, but by the first load that shows it once its wait has passed,
// the wait doubling with each failure in a row up to the longest; a picture that then comes is shown
// and the failure forgotten.
TEST_F(ImageLoaderTest, AFailedAddressIsAskedAgainByALaterShowingOnceItsWaitHasPassed) {
    const struct {
        const char* path;
        sampleserver::Reply failure;
    } cases[] = {
        {"/img/portal.png", {200, "<html><body>请登录上网</body></html>", "text/html"}},
        {"/img/busy.png", {503, "busy", "text/plain"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string url = this->url(c.path);
        server().setReply(c.path, "", c.failure);
        double wait = ImageLoader::kFirstRetryWait;
        for (int failures = 1; failures <= 8; ++failures) {
            SCOPED_TRACE(failures);
            const Outcome failed = loadAndWait(url);
            ASSERT_TRUE(failed.error);
            EXPECT_FALSE(failed.error->is(platform::ImageLoaderErrorCode::FailedBefore));
            EXPECT_TRUE(loader().hasFailed(url));
            const size_t asked = requestsFor(c.path);
            // Shown again before the wait has passed: fails at once, without a request.
            advance(wait - 0.5);
            Outcome early;
            loader().load(url, {}, into(early));
            ASSERT_TRUE(early.done);
            ASSERT_TRUE(early.error);
            EXPECT_TRUE(early.error->is(platform::ImageLoaderErrorCode::FailedBefore));
            settle();
            EXPECT_EQ(requestsFor(c.path), asked);
            advance(0.5);
            wait = std::min(wait * 2, ImageLoader::kLongestRetryWait);
        }
        // The network is sound again: the next showing gets the picture.
        serve(c.path, Image::filled(2, 2, {4, 5, 6, 255})->encodePNG());
        const size_t asked = requestsFor(c.path);
        const Outcome shown = loadAndWait(url);
        ASSERT_TRUE(shown.image);
        EXPECT_EQ(requestsFor(c.path), asked + 1);
        EXPECT_FALSE(loader().hasFailed(url));
    }
}

// The network coming back lets every failed address be asked at its next showing, whatever its
// wait; a network that only goes down does not.
TEST_F(ImageLoaderTest, AFailedAddressIsAskedAgainAtOnceOnceTheNetworkHasComeBack) {
    const std::string path = "/img/grid-icon.png";
    const std::string url = this->url(path);
    server().setReply(path, "", sampleserver::Reply{200, "<html>portal</html>", "text/html"});
    ASSERT_TRUE(loadAndWait(url).error);
    ASSERT_TRUE(loader().hasFailed(url));

    {
        testsupport::ScopedOffline offline;
        Outcome whileDown;
        loader().load(url, {}, into(whileDown));
        ASSERT_TRUE(whileDown.done);
        EXPECT_TRUE(whileDown.error && whileDown.error->is(platform::ImageLoaderErrorCode::FailedBefore));
    }
    serve(path, Image::filled(2, 2, {7, 8, 9, 255})->encodePNG());
    const Outcome back = loadAndWait(url);
    EXPECT_TRUE(back.image);
    EXPECT_EQ(requestsFor(path), 2u);
}

TEST_F(ImageLoaderTest, ATransportErrorIsNotRememberedAsAFailure) {
    // Nothing listens on port 1 of loopback: the connection is refused.
    const std::string url = "http://127.0.0.1:1/static/a.png";
    Outcome first = loadAndWait(url);
    ASSERT_TRUE(first.error);
    EXPECT_FALSE(first.image);
    EXPECT_FALSE(loader().hasFailed(url));
    Outcome second = loadAndWait(url);
    ASSERT_TRUE(second.error);
    EXPECT_FALSE(second.error->is(platform::ImageLoaderErrorCode::FailedBefore));  // tried again
}

TEST_F(ImageLoaderTest, AnEmptyAddressFailsAtOnce) {
    Outcome out;
    loader().load(std::string(), {}, into(out));
    ASSERT_TRUE(out.done);
    ASSERT_TRUE(out.error);
    EXPECT_TRUE(out.error->is(platform::ImageLoaderErrorCode::EmptyURL));
    EXPECT_EQ(server().requestCount(), 0u);
}

TEST_F(ImageLoaderTest, ANewerLoadForATargetWins) {
    serve("/img/old.png", Image::filled(2, 2, {255, 0, 0, 255})->encodePNG());
    serve("/img/new.png", Image::filled(2, 2, {0, 0, 255, 255})->encodePNG());
    int target = 0;  // stands for a view
    server().holdReplies(true);

    Outcome older, newer;
    loader().load(&target, url("/img/old.png"), {}, into(older));
    ASSERT_TRUE(held(1));
    loader().load(&target, url("/img/new.png"), {}, into(newer));
    EXPECT_TRUE(loader().isLoading(&target));
    ASSERT_TRUE(held(2));
    server().releaseAll();

    ASSERT_TRUE(runUntil([&] { return newer.done; }));
    settle();
    EXPECT_FALSE(older.done);
    ASSERT_TRUE(newer.image);
    EXPECT_EQ(newer.image->pixelAt(0, 0).b, 255);
    EXPECT_FALSE(loader().isLoading(&target));
}

TEST_F(ImageLoaderTest, ANewerMemoryHitForATargetStopsTheOlderLoad) {
    serve("/img/cached.png", Image::filled(2, 2, {0, 255, 0, 255})->encodePNG());
    serve("/img/slow.png", Image::filled(2, 2, {255, 0, 0, 255})->encodePNG());
    ASSERT_TRUE(loadAndWait(url("/img/cached.png")).image);

    int target = 0;
    server().holdReplies(true);
    Outcome slow, cached;
    loader().load(&target, url("/img/slow.png"), {}, into(slow));
    ASSERT_TRUE(held(1));
    loader().load(&target, url("/img/cached.png"), {}, into(cached));
    EXPECT_TRUE(cached.done);
    EXPECT_EQ(cached.from, ImageCacheType::Memory);
    server().releaseAll();
    settle();
    EXPECT_FALSE(slow.done);
}

TEST_F(ImageLoaderTest, TargetsSharingAnAddressShareOneDownload) {
    serve("/img/shared.png", Image::filled(4, 4, {7, 7, 7, 255})->encodePNG());
    int a = 0, b = 0, c = 0;
    server().holdReplies(true);
    Outcome forA, forB, forC;
    loader().load(&a, url("/img/shared.png"), {}, into(forA));
    loader().load(&b, url("/img/shared.png"), {}, into(forB));
    loader().load(&c, url("/img/shared.png"), {}, into(forC));
    loader().cancel(&b);  // one view goes away; the others still get the picture
    ASSERT_TRUE(held(1));
    server().releaseAll();
    ASSERT_TRUE(runUntil([&] { return forA.done && forC.done; }));
    settle();
    EXPECT_FALSE(forB.done);
    EXPECT_TRUE(forA.image);
    EXPECT_EQ(forA.image, forC.image);
    EXPECT_EQ(requestsFor("/img/shared.png"), 1u);
}

TEST_F(ImageLoaderTest, ACancelledTokenNeverCompletes) {
    serve("/img/t.png", Image::filled(2, 2, {1, 1, 1, 255})->encodePNG());
    server().holdReplies(true);
    Outcome out;
    auto token = loader().load(url("/img/t.png"), {}, into(out));
    ASSERT_TRUE(held(1));
    token->cancel();
    EXPECT_TRUE(token->isCancelled());
    server().releaseAll();
    settle();
    EXPECT_FALSE(out.done);
}

TEST_F(ImageLoaderTest, NormalLoadsStartBeforeWaitingLowPriorityOnes) {
    for (const char* p : {"/img/first.png", "/img/low.png", "/img/normal.png"})
        serve(p, Image::filled(2, 2, {5, 5, 5, 255})->encodePNG());
    loader().setMaxConcurrentDownloads(1);
    server().holdReplies(true);

    Outcome first, low, normal;
    loader().load(url("/img/first.png"), {}, into(first));
    ASSERT_TRUE(held(1));  // the one slot is taken
    ImageLoadOptions lowPriority;
    lowPriority.lowPriority = true;
    loader().load(url("/img/low.png"), lowPriority, into(low));
    settle();  // the low load waits in the queue
    loader().load(url("/img/normal.png"), {}, into(normal));
    settle();
    EXPECT_EQ(server().requestCount(), 1u);  // nothing else started while the slot is busy

    server().release(0);
    ASSERT_TRUE(runUntil([&] { return first.done; }));
    ASSERT_TRUE(held(2));
    EXPECT_EQ(server().requests()[1].path, "/img/normal.png");
    server().release(1);
    ASSERT_TRUE(runUntil([&] { return normal.done; }));
    ASSERT_TRUE(held(3));
    EXPECT_EQ(server().requests()[2].path, "/img/low.png");
    server().release(2);
    ASSERT_TRUE(runUntil([&] { return first.done && low.done && normal.done; }));
    EXPECT_TRUE(first.image && low.image && normal.image);
}

TEST_F(ImageLoaderTest, ANormalLoadRaisesAWaitingLowPriorityLoadOfTheSameAddress) {
    for (const char* p : {"/img/busy.png", "/img/other-low.png", "/img/wanted.png"})
        serve(p, Image::filled(2, 2, {5, 5, 5, 255})->encodePNG());
    loader().setMaxConcurrentDownloads(1);
    server().holdReplies(true);
    ImageLoadOptions lowPriority;
    lowPriority.lowPriority = true;

    Outcome busy, otherLow, wantedLow, wantedNormal;
    loader().load(url("/img/busy.png"), {}, into(busy));
    ASSERT_TRUE(held(1));
    loader().load(url("/img/other-low.png"), lowPriority, into(otherLow));
    settle();
    loader().load(url("/img/wanted.png"), lowPriority, into(wantedLow));
    settle();
    loader().load(url("/img/wanted.png"), {}, into(wantedNormal));

    server().release(0);
    ASSERT_TRUE(runUntil([&] { return busy.done; }));
    ASSERT_TRUE(held(2));
    EXPECT_EQ(server().requests()[1].path, "/img/wanted.png");
    server().releaseAll();
    server().holdReplies(false);
    ASSERT_TRUE(runUntil([&] { return wantedLow.done && wantedNormal.done && otherLow.done; }));
}

TEST_F(ImageLoaderTest, WaitingLoadsStartHighPriorityFirstThenNormalThenLow) {
    for (const char* p : {"/img/busy.png", "/img/low.png", "/img/normal.png", "/img/high.png"})
        serve(p, Image::filled(2, 2, {5, 5, 5, 255})->encodePNG());
    loader().setMaxConcurrentDownloads(1);
    server().holdReplies(true);
    ImageLoadOptions low, high;
    low.lowPriority = true;
    high.highPriority = true;
    high.lowPriority = true;  // high wins

    Outcome busy, lowOut, normalOut, highOut;
    loader().load(url("/img/busy.png"), {}, into(busy));
    ASSERT_TRUE(held(1));
    // Queued in the reverse of the order they must start in.
    loader().load(url("/img/low.png"), low, into(lowOut));
    settle();
    loader().load(url("/img/normal.png"), {}, into(normalOut));
    settle();
    loader().load(url("/img/high.png"), high, into(highOut));
    settle();
    EXPECT_EQ(server().requestCount(), 1u);

    const char* expected[] = {"/img/high.png", "/img/normal.png", "/img/low.png"};
    Outcome* released[] = {&busy, &highOut, &normalOut};
    for (size_t i = 0; i < 3; ++i) {
        server().release(i);
        ASSERT_TRUE(runUntil([&] { return released[i]->done; }));
        ASSERT_TRUE(held(i + 2));
        EXPECT_EQ(server().requests()[i + 1].path, expected[i]) << "download " << i + 2;
    }
    server().releaseAll();
    server().holdReplies(false);
    ASSERT_TRUE(runUntil([&] { return busy.done && lowOut.done && normalOut.done && highOut.done; }));
    EXPECT_TRUE(lowOut.image && normalOut.image && highOut.image);
}

TEST_F(ImageLoaderTest, AHighPriorityLoadRaisesAWaitingLoadOfTheSameAddress) {
    for (const char* p : {"/img/busy.png", "/img/normal.png", "/img/wanted.png"})
        serve(p, Image::filled(2, 2, {5, 5, 5, 255})->encodePNG());
    loader().setMaxConcurrentDownloads(1);
    server().holdReplies(true);
    ImageLoadOptions high;
    high.highPriority = true;

    Outcome busy, normal, wantedNormal, wantedHigh;
    loader().load(url("/img/busy.png"), {}, into(busy));
    ASSERT_TRUE(held(1));
    loader().load(url("/img/normal.png"), {}, into(normal));
    settle();
    loader().load(url("/img/wanted.png"), {}, into(wantedNormal));
    settle();
    loader().load(url("/img/wanted.png"), high, into(wantedHigh));

    server().release(0);
    ASSERT_TRUE(runUntil([&] { return busy.done; }));
    ASSERT_TRUE(held(2));
    EXPECT_EQ(server().requests()[1].path, "/img/wanted.png");
    server().releaseAll();
    server().holdReplies(false);
    ASSERT_TRUE(runUntil([&] { return normal.done && wantedNormal.done && wantedHigh.done; }));
    EXPECT_EQ(requestsFor("/img/wanted.png"), 1u) << "one download for both";
}

TEST_F(ImageLoaderTest, TheLatestLoadOfAnAddressKeepsItsOptions) {
    serve("/img/kept.png", Image::filled(2, 2, {5, 5, 5, 255})->encodePNG());
    const std::string kept = url("/img/kept.png");
    EXPECT_EQ(loader().lastOptions(kept), std::nullopt) << "never asked for";

    struct Case {
        const char* name;
        ImageLoadOptions options;
    } cases[] = {
        {"high priority, progressive", {.retryFailed = true, .highPriority = true, .progressive = true}},
        {"progressive only", {.progressive = true}},
        {"low priority, retry", {.retryFailed = true, .lowPriority = true}},
        {"plain", {}},
    };
    // The first load downloads; the later ones are memory hits, which are recorded all the same.
    for (const Case& c : cases) {
        const Outcome out = loadAndWait(kept, c.options);
        EXPECT_TRUE(out.image) << c.name;
        EXPECT_EQ(loader().lastOptions(kept), c.options) << c.name;
    }

    // A load for a view, still on its way, is recorded as well.
    serve("/img/slow.png", Image::filled(2, 2, {5, 5, 5, 255})->encodePNG());
    server().holdReplies(true);
    int view = 0;
    Outcome slow;
    const ImageLoadOptions highProgressive{.highPriority = true, .progressive = true};
    loader().load(&view, url("/img/slow.png"), highProgressive, into(slow));
    EXPECT_EQ(loader().lastOptions(url("/img/slow.png")), highProgressive);
    EXPECT_FALSE(loader().lastOptions(url("/img/other.png")));
    ASSERT_TRUE(held(1));
    server().releaseAll();
    server().holdReplies(false);
    ASSERT_TRUE(runUntil([&] { return slow.done; }));

    loader().reset();
    EXPECT_EQ(loader().lastOptions(kept), std::nullopt) << "forgotten on reset";
}

TEST_F(ImageLoaderTest, MemoryCacheKeepsWithinItsBudget) {
    // Three 8 x 8 images are 256 bytes each; a budget of 600 keeps the two most recent.
    for (const char* p : {"/img/m1.png", "/img/m2.png", "/img/m3.png"})
        serve(p, Image::filled(8, 8, {3, 3, 3, 255})->encodePNG());
    loader().setMemoryLimit(600);
    for (const char* p : {"/img/m1.png", "/img/m2.png"}) ASSERT_TRUE(loadAndWait(url(p)).image);
    ASSERT_TRUE(loader().memoryImage(url("/img/m1.png")));  // m1 is now the most recent
    ASSERT_TRUE(loadAndWait(url("/img/m3.png")).image);
    EXPECT_TRUE(loader().memoryImage(url("/img/m1.png")));
    EXPECT_FALSE(loader().memoryImage(url("/img/m2.png")));
    EXPECT_TRUE(loader().memoryImage(url("/img/m3.png")));
    EXPECT_LE(loader().memoryUsage(), 600u);
}

}  // namespace

TEST_F(ImageLoaderTest, APictureIsDecodedAsLargeAsItsLoadShowsIt) {
    // 1600 x 1200: shown at 200 x 150 pixels, it is decoded at 1/8.
    const ImagePtr picture = imagetest::gradient(1600, 1200);
    writeDataFile("static/img/field.jpg", picture->encodeJPEG(0.9));  // the same bytes each time
    const std::string jpeg = picture->encodeJPEG(0.9);
    const std::string url = this->url("/static/img/field.jpg");
    // The size is asked when the picture is about to be decoded, not when the load starts: a cell
    // is laid out after it asks for its picture.
    platform::ShownPixels cellSize;
    Outcome small;
    int cell = 0;
    loader().load(&cell, url, {}, into(small), {}, {}, [&cellSize] { return cellSize; });
    cellSize = {200, 150};
    ASSERT_TRUE(runUntil([&] { return small.done; }));
    ASSERT_TRUE(small.image);
    EXPECT_EQ(small.image->pixelWidth(), 200);
    EXPECT_EQ(small.image->pixelHeight(), 150);
    EXPECT_DOUBLE_EQ(small.image->width(), 1600);  // laid out as the whole picture would be
    EXPECT_LT(imagetest::meanColorError(*picture->scaledTo(200, 150), *small.image), 3.0);
    // The whole picture went to disk.
    EXPECT_EQ(platform::readFile(loader().diskCachePath(url)), jpeg);

    // From memory for a load of that size or smaller, or one not laid out yet.
    for (platform::ShownPixels size :
         {platform::ShownPixels{200, 150}, platform::ShownPixels{100, 20}, platform::ShownPixels{}}) {
        Outcome again;
        int other = 0;
        loader().load(&other, url, {}, into(again), {}, {}, [size] { return size; });
        ASSERT_TRUE(again.done);
        EXPECT_EQ(again.from, ImageCacheType::Memory);
        EXPECT_EQ(again.image, small.image);
    }
    // A larger view, or a load that tells no size, reads the whole picture again from disk.
    Outcome larger;
    int wide = 0;
    loader().load(&wide, url, {}, into(larger), {}, {}, [] { return platform::ShownPixels{750, 500}; });
    ASSERT_TRUE(runUntil([&] { return larger.done; }));
    EXPECT_EQ(larger.from, ImageCacheType::Disk);
    ASSERT_TRUE(larger.image);
    EXPECT_EQ(larger.image->pixelWidth(), 800);
    Outcome whole = loadAndWait(url);
    EXPECT_EQ(whole.from, ImageCacheType::Disk);
    ASSERT_TRUE(whole.image);
    EXPECT_EQ(whole.image->pixelWidth(), 1600);
    EXPECT_EQ(whole.image->scale(), 1.0);
    EXPECT_EQ(server().requestCount(), 1u);
    // The whole picture serves every load from then on.
    Outcome afterWhole;
    loader().load(&cell, url, {}, into(afterWhole), {}, {}, [] { return platform::ShownPixels{200, 150}; });
    ASSERT_TRUE(afterWhole.done);
    EXPECT_EQ(afterWhole.image, whole.image);
}

TEST_F(ImageLoaderTest, LoadsSharingADownloadGetAPictureLargeEnoughForEach) {
    const ImagePtr picture = imagetest::gradient(1600, 1200);
    writeDataFile("static/img/shared.jpg", picture->encodeJPEG(0.9));
    const std::string url = this->url("/static/img/shared.jpg");
    Outcome a, b;
    int viewA = 0, viewB = 0;
    loader().load(&viewA, url, {}, into(a), {}, {}, [] { return platform::ShownPixels{100, 100}; });
    loader().load(&viewB, url, {}, into(b), {}, {}, [] { return platform::ShownPixels{390, 200}; });
    ASSERT_TRUE(runUntil([&] { return a.done && b.done; }));
    ASSERT_TRUE(a.image);
    EXPECT_EQ(a.image, b.image);
    EXPECT_EQ(a.image->pixelWidth(), 400);
    settle();  // every request the steps started is in before counting
    EXPECT_EQ(server().requestCount(), 1u);
}

TEST_F(ImageLoaderTest, DecodesRunningAtOnceStayWithinTheBudget) {
    // Three pictures each holding more than half the budget: one decode at a time.
    const std::string bytes = imagetest::gradient(512, 512)->encodeJPEG(0.8);
    const int64_t memory = Image::decodeMemory(bytes);
    ASSERT_EQ(memory, 512 * 512 * 4);
    loader().setDecodeBudget(memory * 3 / 2);
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0, mostRunning = 0, started = 0;
    bool go = false;
    int back = 0;
    // `count` decodes, each counted while it runs, which end once `mayEnd` holds.
    auto startDecodes = [&](int count, auto mayEnd) {
        for (int i = 0; i < count; ++i)
            loader().decodeInBackground(
                bytes, {},
                [&, mayEnd] {
                    std::unique_lock lock(mutex);
                    ++started;
                    mostRunning = std::max(mostRunning, ++running);
                    changed.notify_all();
                    changed.wait(lock, mayEnd);
                    --running;
                },
                [&] { ++back; });
    };
    startDecodes(3, [&] { return go; });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return started >= 1; });
    }
    loop().runUntilIdle();
    EXPECT_EQ(loader().decodingBytes(), memory);
    {
        std::lock_guard lock(mutex);
        go = true;
        changed.notify_all();
    }
    ASSERT_TRUE(runUntil([&] { return back == 3; }));
    EXPECT_EQ(mostRunning, 1);
    EXPECT_EQ(loader().decodingBytes(), 0);

    // A budget with room for two runs them together (the worker pool has two workers at least).
    loader().setDecodeBudget(memory * 2);
    go = false;
    started = mostRunning = back = 0;
    startDecodes(2, [&] { return started == 2; });
    ASSERT_TRUE(runUntil([&] { return back == 2; }));
    EXPECT_EQ(mostRunning, 2);
    // One larger than the whole budget runs alone rather than never.
    loader().setDecodeBudget(1);
    bool decoded = false, alone = false;
    loader().decodeInBackground(
        bytes, {}, [&] { decoded = bool(Image::decode(bytes)); }, [&] { alone = true; });
    ASSERT_TRUE(runUntil([&] { return alone; }));
    EXPECT_TRUE(decoded);
}
