/*
 * Checks a photo library kept in plain folders, where each sub-folder is an album and its photo
 * and video files are the assets. Tests lay out files under a temporary root and then list, look
 * up or save through AssetsLibrary. Enumeration and lookup answer on the main loop, so list() and
 * lookup() drain it before returning, while groups() gives its result at once. Saves are waited
 * for with runUntil on a flag their callback sets. Settings, app home and screen size are shared
 * by the process, so SetUp sets them again for each test.
 */
#include "platform/device/photo_library.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "platform/foundation/app_folders.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/files.h"
#include "platform/foundation/settings.h"
#include "tests/support/loop_fixture.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

std::string pngBytes(int w, int h, Rgba color = {200, 30, 40, 255}) {
    return Image::filled(w, h, color)->encodePNG();
}

// A failed ASSERT leaves only this helper; the calling test is marked as failed but runs on.
void put(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(writeFileAtomically(file, bytes));
}

class PhotoLibraryTest : public testsupport::LoopTest {
  protected:
    void SetUp() override {
        LoopTest::SetUp();
        Settings::shared().clearOverrides();
        // The home and the library root are separate folders, so a library that fell back to its
        // default folder would not find the files put under root.
        AppFolders::setHome(tmp.path() / "home");
        AssetsLibrary::setFullScreenPixelSize(750, 1334);
        root = tmp.path() / "Photos";
        fs::create_directories(root);
    }
    void TearDown() override {
        Settings::shared().clearOverrides();
        AppFolders::resetHome();
        LoopTest::TearDown();
    }

    // Group name and number of assets, as an enumeration delivers them.
    struct Listed {
        std::vector<std::pair<std::string, size_t>> groups;
        bool ended = false;
        std::optional<Error> error;
    };
    // A null group marks the end of the enumeration. On failure the error callback comes instead
    // and ended stays false. The library object is a temporary, so the pending answer has to
    // outlive it.
    Listed list(unsigned types, GroupEnumerationOptions options = {}) {
        Listed out;
        AssetsLibrary(root).enumerateGroupsWithTypes(
            types,
            [&](const AssetsGroupPtr& group, bool&) {
                EXPECT_FALSE(out.ended) << "a group after the end";
                if (group)
                    out.groups.emplace_back(group->name(), group->numberOfAssets());
                else
                    out.ended = true;
            },
            [&](const Error& e) { out.error = e; }, options);
        EXPECT_FALSE(out.ended) << "enumeration must answer later, not inline";
        loop().runUntilIdle();
        return out;
    }

    // Looks an address up and runs the loop until it answers.
    struct Lookup {
        // Kept apart from the other two because a lookup has three outcomes: an asset, an error,
        // or a null asset without an error when a proper address names nothing.
        bool answered = false;
        AssetPtr asset;
        std::optional<Error> error;
    };
    Lookup lookup(const std::string& url) {
        Lookup out;
        AssetsLibrary(root).assetForURL(
            url,
            [&](const AssetPtr& a) {
                out.answered = true;
                out.asset = a;
            },
            [&](const Error& e) {
                out.answered = true;
                out.error = e;
            });
        loop().runUntilIdle();
        return out;
    }

    testsupport::TempDir tmp;
    fs::path root;
};

TEST_F(PhotoLibraryTest, ListsSavedPhotosThenAlbumsAndSkipsEmptyOnesOnlyWhenAsked) {
    put(root / "瓜果" / "b.png", pngBytes(4, 4));
    put(root / "瓜果" / "a.jpg", Image::filled(4, 4, {1, 2, 3, 255})->encodeJPEG(0.9));
    put(root / "Camera" / "x.png", pngBytes(2, 2));
    fs::create_directories(root / "Empty");
    put(root / "OnlyNotes" / "readme.txt", "not a photo");

    using Groups = std::vector<std::pair<std::string, size_t>>;
    // The saved photos group comes first and is listed although its folder does not exist. The
    // albums follow in name order, with the Chinese name after the ASCII ones. A folder that holds
    // only a text file counts 0.
    const Listed all = list(AssetsGroupAll);
    EXPECT_TRUE(all.ended);
    EXPECT_EQ(all.groups,
              (Groups{{"相机胶卷", 0}, {"Camera", 1}, {"Empty", 0}, {"OnlyNotes", 0}, {"瓜果", 2}}));

    // The option drops the saved photos group too when it is empty.
    const Listed skipped = list(AssetsGroupAll, {.skipEmptyGroups = true});
    EXPECT_TRUE(skipped.ended);
    EXPECT_EQ(skipped.groups, (Groups{{"Camera", 1}, {"瓜果", 2}}));

    EXPECT_EQ(list(AssetsGroupAlbum).groups.size(), 4u);
    EXPECT_EQ(list(AssetsGroupSavedPhotos).groups, (Groups{{"相机胶卷", 0}}));
}

TEST_F(PhotoLibraryTest, StoppingEndsTheEnumerationWithTheFinalCall) {
    for (const char* album : {"A", "B", "C"}) put(root / album / "p.png", pngBytes(2, 2));
    std::vector<std::string> seen;
    AssetsLibrary(root).enumerateGroupsWithTypes(
        AssetsGroupAlbum,
        [&](const AssetsGroupPtr& g, bool& stop) {
            seen.push_back(g ? g->name() : "<end>");
            // The flag takes effect after this call: C is never delivered, but the closing null
            // still is.
            if (g && g->name() == "B") stop = true;
        },
        nullptr);
    loop().runUntilIdle();
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "B", "<end>"}));
}

TEST_F(PhotoLibraryTest, AccessDeniedFailsEnumerationLookupAndSave) {
    put(root / "A" / "p.png", pngBytes(2, 2));
    Settings::shared().set("photoLibraryAccess", "denied");
    const Listed listed = list(AssetsGroupAll);
    ASSERT_TRUE(listed.error);
    EXPECT_TRUE(listed.error->is(PhotoLibraryErrorCode::AccessDenied));
    EXPECT_TRUE(listed.groups.empty());
    // The error replaces the closing null call; the two do not both come.
    EXPECT_FALSE(listed.ended);

    const Lookup found = lookup("assets-library://asset/A/p.png");
    ASSERT_TRUE(found.error);
    EXPECT_TRUE(found.error->is(PhotoLibraryErrorCode::AccessDenied));

    // Empty means no answer yet and 0 means saved without an error, so the wait below cannot
    // mistake one for the other.
    std::optional<long> saveError;
    AssetsLibrary(root).writeImageDataToSavedPhotosAlbum(
        pngBytes(2, 2), [&](auto&, const Error* e) { saveError = e ? e->code : 0; });
    ASSERT_TRUE(runUntil([&] { return saveError.has_value(); }));
    EXPECT_EQ(*saveError, static_cast<long>(PhotoLibraryErrorCode::AccessDenied));
    // A refused save does not even create the folder.
    EXPECT_FALSE(fs::exists(root / AssetsLibrary::kSavedPhotosFolder));
}

TEST_F(PhotoLibraryTest, PhotosOnlyFilterCountsAndEnumeratesPhotosInNameOrder) {
    const fs::path album = root / "C";
    // The extension decides what counts, whatever its case: c.PNG is a photo, and b.mov is a video
    // although it holds text. The text file, the hidden file and the folder are left out, which
    // gives 3 assets.
    put(album / "c.PNG", pngBytes(3, 3));
    put(album / "a.jpeg", Image::filled(3, 3, {9, 9, 9, 255})->encodeJPEG(0.9));
    put(album / "b.mov", "not really a movie");
    put(album / "d.txt", "notes");
    put(album / ".hidden.png", pngBytes(3, 3));
    fs::create_directories(album / "nested.png");  // a folder, whatever its name
    put(album / "nested.png" / "inner.png", pngBytes(3, 3));

    auto groups = AssetsLibrary(root).groups(AssetsGroupAlbum);
    ASSERT_EQ(groups.size(), 1u);
    AssetsGroup& g = *groups[0];

    // Enumerates without running the loop. The index has to count from 0 within the filtered list,
    // so c.PNG is 2 without a filter and 1 among the photos.
    auto names = [&] {
        std::vector<std::string> out;
        g.enumerateAssets([&](const AssetPtr& a, size_t index, bool&) {
            EXPECT_EQ(index, out.size());
            out.push_back(a->fileName());
        });
        return out;
    };
    EXPECT_EQ(g.numberOfAssets(), 3u);  // photos and the video, as an unfiltered album counts them
    EXPECT_EQ(names(), (std::vector<std::string>{"a.jpeg", "b.mov", "c.PNG"}));
    // The filter is kept by the group object and applies to both the count and the enumeration
    // from here on.
    g.setAssetsFilter(AssetsFilter::AllPhotos);
    EXPECT_EQ(g.numberOfAssets(), 2u);
    EXPECT_EQ(names(), (std::vector<std::string>{"a.jpeg", "c.PNG"}));
    g.setAssetsFilter(AssetsFilter::AllVideos);
    EXPECT_EQ(names(), (std::vector<std::string>{"b.mov"}));
}

TEST_F(PhotoLibraryTest, EveryAssetIsFoundAgainByItsAddress) {
    // These names hold characters that mean something in an address: a space, #, ? and %. The next
    // file would come back as A.jpg if its name went into the address unescaped, since %41 decodes
    // to A.
    put(root / "我的 相册" / "照片 1#?.png", pngBytes(5, 3));
    put(root / "我的 相册" / "%41.jpg", Image::filled(2, 2, {0, 0, 0, 255})->encodeJPEG(0.5));
    put(root / AssetsLibrary::kSavedPhotosFolder / "IMG_0001.png", pngBytes(2, 2));

    size_t checked = 0;
    for (const auto& group : AssetsLibrary(root).groups(AssetsGroupAll)) {
        for (const auto& asset : group->assets()) {
            SCOPED_TRACE(asset->url());
            // rfind with position 0 tests only the start of the string, so 0 means the address
            // begins with the prefix.
            EXPECT_EQ(asset->url().rfind("assets-library://asset/", 0), 0u);
            const Lookup found = lookup(asset->url());
            ASSERT_TRUE(found.answered);
            ASSERT_TRUE(found.asset);
            EXPECT_EQ(found.asset->file(), asset->file());
            EXPECT_EQ(found.asset->url(), asset->url());
            EXPECT_EQ(found.asset->rawBytes(), readFile(asset->file()));
            ++checked;
        }
    }
    // Guards against loops that pass because they found nothing to check.
    EXPECT_EQ(checked, 3u);

    // A well-formed address of a missing file is not an error: the answer is a null asset.
    const Lookup gone = lookup("assets-library://asset/SavedPhotos/IMG_0099.png");
    EXPECT_TRUE(gone.answered);
    EXPECT_FALSE(gone.asset);
    EXPECT_FALSE(gone.error);
}

TEST_F(PhotoLibraryTest, AddressesThatCouldLeaveTheLibraryAreRefused) {
    put(root / "A" / "p.png", pngBytes(2, 2));
    // The files outside really exist, so a refusal cannot be mistaken for a file that was not
    // found.
    put(tmp.path() / "secret.png", pngBytes(2, 2));  // beside the library, not in it
    put(tmp.path() / "outside" / "o.png", pngBytes(2, 2));

    // Some of these climb out of the root, plainly or with escaped dots and slashes. Others name
    // an album without a file, hold a broken escape or a zero byte, or are not library addresses
    // at all. Each has to give InvalidAddress, not the null asset of a missing photo.
    const std::vector<std::string> refused = {
        "assets-library://asset/../secret.png",
        "assets-library://asset/A/../../secret.png",
        "assets-library://asset/%2E%2E/secret.png",
        "assets-library://asset/A/..%2F..%2Fsecret.png",
        "assets-library://asset/..%2Foutside/o.png",
        "assets-library://asset/A/%2Fetc%2Fpasswd",
        "assets-library://asset//p.png",
        "assets-library://asset/A/",
        "assets-library://asset/A/.",
        "assets-library://asset/A",
        "assets-library://asset/A/p.png%00.txt",
        "assets-library://asset/A/%zz",
        "assets-library://asset/A\\..\\..\\secret.png/p.png",
        "file:///etc/passwd",
        tmp.str() + "/secret.png",
        "",
    };
    for (const auto& url : refused) {
        SCOPED_TRACE(url);
        const Lookup found = lookup(url);
        EXPECT_TRUE(found.answered);
        EXPECT_FALSE(found.asset);
        ASSERT_TRUE(found.error);
        EXPECT_TRUE(found.error->is(PhotoLibraryErrorCode::InvalidAddress));
    }
}

TEST_F(PhotoLibraryTest, LinksInsideTheLibraryAreNotPartOfIt) {
    put(root / "A" / "p.png", pngBytes(2, 2));
    put(tmp.path() / "outside" / "o.png", pngBytes(2, 2));
    fs::create_symlink(tmp.path() / "outside" / "o.png", root / "A" / "link.png");
    fs::create_directory_symlink(tmp.path() / "outside", root / "Linked");

    auto groups = AssetsLibrary(root).groups(AssetsGroupAlbum);
    // The linked folder does not become an album, and below, the linked file does not add to the
    // count of A.
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]->name(), "A");
    EXPECT_EQ(groups[0]->numberOfAssets(), 1u);
    for (const char* url : {"assets-library://asset/A/link.png", "assets-library://asset/Linked/o.png"}) {
        const Lookup found = lookup(url);
        EXPECT_TRUE(found.answered) << url;
        // Whether an error comes along is left open here; only the absence of an asset is
        // required.
        EXPECT_FALSE(found.asset) << url;
    }
}

TEST_F(PhotoLibraryTest, ImagesFitTheScreenAndTheThumbnailKeepingProportions) {
    // Small enough that two of the pictures below have to shrink.
    AssetsLibrary::setFullScreenPixelSize(200, 300);
    put(root / "A" / "small.png", pngBytes(40, 30));
    put(root / "A" / "tall.jpg", Image::filled(100, 1000, {10, 200, 10, 255})->encodeJPEG(0.8));
    put(root / "A" / "wide.png", pngBytes(800, 400, {250, 250, 0, 255}));
    // The name sorts last, so the clip is assets[3] and the poster has to pass over it to reach
    // wide.png.
    put(root / "A" / "zclip.mp4", "movie");
    auto group = AssetsLibrary(root).groups(AssetsGroupAlbum).at(0);
    const auto assets = group->assets();
    ASSERT_EQ(assets.size(), 4u);

    struct Case {
        size_t index;
        int fullW, fullH, thumbW, thumbH;
    };
    // One factor scales both sides and never exceeds 1. For tall.jpg, 100 x 1000, the full image
    // takes the smaller of 200 / 100 and 300 / 1000, so 0.3 gives 30 x 300. The thumbnail's longer
    // side is at most 256: 0.256 gives 25.6, rounded to 26, by 256. For wide.png the factors are
    // 0.25 and 0.32.
    for (const Case& c : {Case{0, 40, 30, 40, 30}, Case{1, 30, 300, 26, 256}, Case{2, 200, 100, 256, 128}}) {
        SCOPED_TRACE(assets[c.index]->fileName());
        auto full = assets[c.index]->fullScreenImage();
        auto thumb = assets[c.index]->aspectRatioThumbnail();
        ASSERT_TRUE(full && thumb);
        EXPECT_EQ(full->pixelWidth(), c.fullW);
        EXPECT_EQ(full->pixelHeight(), c.fullH);
        EXPECT_EQ(thumb->pixelWidth(), c.thumbW);
        EXPECT_EQ(thumb->pixelHeight(), c.thumbH);
    }
    // The middle of the 30 x 300 image; the tolerance allows for JPEG loss.
    EXPECT_NEAR(assets[1]->fullScreenImage()->pixelAt(15, 150).g, 200, 4);

    // A bigger screen never scales an image up.
    AssetsLibrary::setFullScreenPixelSize(1242, 2208);
    // The same asset gave 200 above, so the screen size is read at each call and not kept with the
    // image.
    EXPECT_EQ(assets[2]->fullScreenImage()->pixelWidth(), 800);

    // A video has no picture to show, but its bytes can still be read.
    EXPECT_FALSE(assets[3]->fullScreenImage());
    EXPECT_FALSE(assets[3]->aspectRatioThumbnail());
    EXPECT_EQ(assets[3]->rawBytes(), "movie");

    // The poster is the last photo (wide.png), cropped square; a group with no photo has none.
    auto poster = group->posterImage();
    ASSERT_TRUE(poster);
    EXPECT_EQ(poster->pixelWidth(), AssetsGroup::kPosterSide);
    EXPECT_EQ(poster->pixelHeight(), AssetsGroup::kPosterSide);
    EXPECT_EQ(poster->pixelAt(75, 75), (Rgba{250, 250, 0, 255}));
    // The poster follows the filter: with the photos filtered out there is nothing to take it
    // from.
    group->setAssetsFilter(AssetsFilter::AllVideos);
    EXPECT_FALSE(group->posterImage());
}

TEST_F(PhotoLibraryTest, SavedImagesLandInTheSavedPhotosAlbumInOrder) {
    AssetsLibrary library(root);
    std::vector<std::string> urls;
    // Takes a function that starts one save with the completion passed to it, then waits for that
    // completion. Waiting before the next save keeps the numbering and the order of urls fixed.
    auto save = [&](auto&& write) {
        bool done = false;
        write([&](const std::optional<std::string>& url, const Error* error) {
            EXPECT_TRUE(RunLoop::main().isMainThread());
            EXPECT_EQ(error, nullptr);
            if (url) urls.push_back(*url);
            done = true;
        });
        ASSERT_TRUE(runUntil([&] { return done; }));
    };
    const std::string png = pngBytes(6, 4, {1, 2, 3, 255});
    save([&](auto cb) { library.writeImageDataToSavedPhotosAlbum(png, cb); });
    save([&](auto cb) { library.writeImageToSavedPhotosAlbum(Image::filled(8, 8, {250, 0, 0, 255}), cb); });
    save([&](auto cb) { library.writeImageToSavedPhotosAlbum(Image::filled(8, 8, {0, 0, 250, 100}), cb); });
    ASSERT_EQ(urls.size(), 3u);

    const fs::path saved = root / AssetsLibrary::kSavedPhotosFolder;
    // Data handed over as bytes is stored unchanged. Images are encoded by the library, and the
    // number runs on across file types: 0001.png, 0002.jpg, 0003.png.
    EXPECT_EQ(readFile(saved / "IMG_0001.png"), png);
    EXPECT_TRUE(fs::exists(saved / "IMG_0002.jpg"));  // opaque: JPEG
    EXPECT_TRUE(fs::exists(saved / "IMG_0003.png"));  // transparent: PNG

    auto group = library.groups(AssetsGroupSavedPhotos).at(0);
    std::vector<std::string> listed;
    for (const auto& a : group->assets()) listed.push_back(a->url());
    // The zero-padded numbers make name order the same as the order of saving.
    EXPECT_EQ(listed, urls);
    const Lookup found = lookup(urls[1]);
    ASSERT_TRUE(found.asset);
    EXPECT_NEAR(found.asset->fullScreenImage()->pixelAt(4, 4).r, 250, 6);
}

TEST_F(PhotoLibraryTest, SavingSomethingThatIsNoImageFailsAndWritesNothing) {
    // A GIF signature with no picture behind it, and no bytes at all.
    for (std::string bytes : {std::string("GIF89a...."), std::string()}) {
        std::optional<long> code;
        AssetsLibrary(root).writeImageDataToSavedPhotosAlbum(bytes, [&](const auto& url, const Error* e) {
            EXPECT_FALSE(url);
            code = e ? e->code : 0;
        });
        ASSERT_TRUE(runUntil([&] { return code.has_value(); }));
        EXPECT_EQ(*code, static_cast<long>(PhotoLibraryErrorCode::InvalidImage));
    }
    std::optional<long> code;
    // A null image is reported through the completion with the same code.
    AssetsLibrary(root).writeImageToSavedPhotosAlbum(
        nullptr, [&](const auto&, const Error* e) { code = e ? e->code : 0; });
    ASSERT_TRUE(runUntil([&] { return code.has_value(); }));
    EXPECT_EQ(*code, static_cast<long>(PhotoLibraryErrorCode::InvalidImage));
    EXPECT_EQ(AssetsLibrary(root).groups(AssetsGroupSavedPhotos).at(0)->numberOfAssets(), 0u);
}

TEST_F(PhotoLibraryTest, SavingIntoAnUnwritableLibraryReportsAnError) {
    // A plain file in this place keeps the folder from being created, whatever rights the user
    // running the test has.
    put(root / AssetsLibrary::kSavedPhotosFolder, "a file where the folder should be");
    std::optional<long> code;
    AssetsLibrary(root).writeImageDataToSavedPhotosAlbum(
        pngBytes(2, 2), [&](const auto&, const Error* e) { code = e ? e->code : 0; });
    ASSERT_TRUE(runUntil([&] { return code.has_value(); }));
    EXPECT_EQ(*code, static_cast<long>(PhotoLibraryErrorCode::WriteFailed));
}

// The picker loads ticked photos off the main thread, waiting for each lookup in turn; the lookup must
// answer on the main loop while the worker waits.
TEST_F(PhotoLibraryTest, LookupFromAWorkerThreadAnswersOnTheMainLoop) {
    put(root / "A" / "p.png", pngBytes(20, 10));
    AssetsLibrary library(root);
    std::atomic<bool> finished{false};
    std::atomic<int> width{0};
    // The worker uses the test's locals by reference, so the test must not return before finished
    // is set.
    dispatchGlobal([&] {
        std::promise<AssetPtr> answer;
        library.assetForURL(
            "assets-library://asset/A/p.png",
            [&](const AssetPtr& a) {
                EXPECT_TRUE(RunLoop::main().isMainThread());
                answer.set_value(a);
            },
            [&](const Error&) { answer.set_value(nullptr); });
        // Blocks the worker until a callback has run. That also keeps the promise, a local of the
        // worker, alive while the main thread sets it. Exactly one of the callbacks may run, as a
        // second set_value would throw.
        AssetPtr asset = answer.get_future().get();
        if (asset) width = asset->fullScreenImage()->pixelWidth();
        finished = true;
        // Posted after finished is set, so the check that follows the wake-up sees the new value.
        dispatchMain([] {});  // wakes the loop to see it
    });
    ASSERT_TRUE(runUntil([&] { return finished.load(); }));
    // The picture fits the 750 x 1334 screen and keeps its width; 0 would mean the lookup gave no
    // asset.
    EXPECT_EQ(width.load(), 20);
}

TEST_F(PhotoLibraryTest, DefaultFolderIsTheSettingOrPhotosInTheAppHome) {
    Settings::shared().set("photoLibraryFolder", root.string());
    EXPECT_EQ(AssetsLibrary().folder(), root);
    Settings::shared().unset("photoLibraryFolder");
    // Without the setting the path lies under the app home, which is not the root the other tests
    // use.
    EXPECT_EQ(AssetsLibrary::defaultFolder(), tmp.path() / "home" / "Photos");
}

}  // namespace
