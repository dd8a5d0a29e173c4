// Sharing a web page to the chat-app stand-in, with the thumbnail fetched from the sample server.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <variant>

#include "platform/image/image.h"
#include "platform/image/image_loader.h"
#include "tests/service/wallet_fixture.h"

namespace {

const platform::Rgba kRed{220, 30, 30, 255};
const platform::Rgba kGreen{40, 180, 70, 255};

// A wide picture: red quarters at both ends, green in the middle half.
std::string bandedJPEG() {
    const int w = 400, h = 200;
    std::vector<uint8_t> rgba(w * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // With w = 400, columns 0-99 and 300-399 are red and 100-299 green. The green band is
            // 200 wide, the same as the height, so the largest square cut from the centre is
            // wholly green.
            const platform::Rgba c = (x < w / 4 || x >= 3 * w / 4) ? kRed : kGreen;
            uint8_t* p = &rgba[(y * w + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return platform::Image::fromPixels(w, h, std::move(rgba))->encodeJPEG(0.95);
}

bool near(platform::Rgba a, platform::Rgba b) {
    // JPEG is lossy, so colours are compared with some slack. kRed and kGreen lie 180 apart in
    // red, so no colour can be near both.
    return std::abs(a.r - b.r) < 40 && std::abs(a.g - b.g) < 40 && std::abs(a.b - b.b) < 40;
}

class ShareTest : public WalletServiceTest {
  protected:
    void SetUp() override {
        WalletServiceTest::SetUp();
        // The opener holds its own shared_ptr to the list, so the list lives as long as the opener
        // does, even if that outlasts the fixture.
        RequestManager::setURLOpener([opened = opened_](const std::string& url) { opened->push_back(url); });
        writeDataFile("static/upload/question/tomato.jpg", bandedJPEG());
        writeDataFile("static/resource/default.png", platform::Image::filled(60, 40, kGreen)->encodePNG());
    }

    // Shares and waits until the chat app has the message.
    const platform::ChatSendMessageRequest& share(const std::optional<std::string>& description,
                                                  const std::optional<std::string>& thumb, int64_t tag) {
        // Sent requests pile up when a test shares more than once, so the wait is for the list to
        // grow, not for it to be non-empty.
        const size_t before = platform::ChatApp::sentRequests().size();
        manager().requestShareWithTitle_withDescription_withThumbImage_withUrl_withTag(
            std::string("番茄叶片发黄是什么病？"), description, thumb,
            url("/pages/share/question.html?id=9001"), tag);
        // ASSERT_TRUE cannot be used here, because it needs a function that returns void.
        EXPECT_TRUE(runUntil([&] { return platform::ChatApp::sentRequests().size() > before; }));
        return std::get<platform::ChatSendMessageRequest>(platform::ChatApp::sentRequests().back());
    }
    std::string thumbURL() { return url("/static/upload/question/tomato.jpg"); }

    // What the operations asked the system to open.
    std::shared_ptr<std::vector<std::string>> opened_ = std::make_shared<std::vector<std::string>>();
};

}  // namespace

TEST_F(ShareTest, TagChoosesChatMomentsOrFavourites) {
    // Only 10 and 11 have a scene of their own; the tags on either side of the known range, 0 and
    // 13, fall to Favorite just as 12 does.
    const struct {
        int64_t tag;
        platform::ChatScene scene;
    } cases[] = {
        {10, platform::ChatScene::Session},  {11, platform::ChatScene::Timeline},
        {12, platform::ChatScene::Favorite}, {0, platform::ChatScene::Favorite},
        {13, platform::ChatScene::Favorite},
    };
    for (const auto& c : cases) {
        const auto& sent = share(std::nullopt, thumbURL(), c.tag);
        EXPECT_EQ(sent.scene, c.scene) << c.tag;
        EXPECT_FALSE(sent.bText);
        EXPECT_EQ(sent.message.title, "番茄叶片发黄是什么病？");
        // share() was given no description, so this default text stands in for it.
        EXPECT_EQ(sent.message.description, "耘知堂 找专家，问病害，要配方，不花钱，十分钟解答问题");
        EXPECT_EQ(sent.message.webpageUrl, url("/pages/share/question.html?id=9001"));
    }
}

TEST_F(ShareTest, GivenPictureBecomesA100By100JPEGCutFromItsCentre) {
    const auto& sent = share(std::string("小麦赤霉病防治"), thumbURL(), 10);
    EXPECT_EQ(sent.message.description, "小麦赤霉病防治");
    ASSERT_GE(sent.message.thumbData.size(), 2u);
    EXPECT_EQ(sent.message.thumbData.substr(0, 2), "\xFF\xD8");  // JPEG
    auto thumb = platform::Image::decodeJPEG(sent.message.thumbData);
    ASSERT_TRUE(thumb);
    // The 400x200 source is halved to 200x100 and loses 50 columns at each side, which leaves
    // source columns 100-299, all green. Squeezed to 100 wide instead, it would be red at x = 2
    // and x = 97, which is why those columns are sampled below.
    EXPECT_EQ(thumb->pixelWidth(), 100);
    EXPECT_EQ(thumb->pixelHeight(), 100);
    // Scaled to fill and cut about the centre: the red ends are cut away, not squeezed in.
    for (int x : {2, 50, 97}) EXPECT_TRUE(near(thumb->pixelAt(x, 50), kGreen)) << x;
}

TEST_F(ShareTest, WithoutAPictureTheStaticDefaultGoesUnscaled) {
    // An absent address and an empty one must both count as no picture.
    for (const std::optional<std::string>& thumb :
         {std::optional<std::string>(), std::optional<std::string>("")}) {
        const auto& sent = share(std::nullopt, thumb, 11);
        auto image = platform::Image::decode(sent.message.thumbData);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), 60);
        EXPECT_EQ(image->pixelHeight(), 40);
    }
    // One request for each of the two shares: the default picture is fetched again, not kept from
    // the first.
    EXPECT_EQ(server().requestsTo("/static/resource/default.png", "").size(), 2u);
}

TEST_F(ShareTest, APictureThatCannotBeHadLeavesTheMessageWithoutThumbnail) {
    writeDataFile("static/upload/question/broken.jpg", "not a picture");
    // The first file was never written, so its fetch fails; the second arrives but does not
    // decode. The message must go out in both cases, since share() waits for it.
    for (const std::string& thumb :
         {url("/static/upload/question/missing.jpg"), url("/static/upload/question/broken.jpg")}) {
        const auto& sent = share(std::nullopt, thumb, 10);
        EXPECT_TRUE(sent.message.thumbData.empty()) << thumb;
        EXPECT_EQ(sent.scene, platform::ChatScene::Session);
    }
}

TEST_F(ShareTest, WithoutTheChatAppOnlyItsInstallPageOpens) {
    platform::Settings::shared().set("wechatInstalled", "0");
    platform::Settings::shared().set("wechatInstallPageURL", "https://install.example.test/chat");
    manager().requestShareWithTitle_withDescription_withThumbImage_withUrl_withTag(
        std::string("玉米蚜虫"), std::nullopt, thumbURL(), url("/pages/share/question.html?id=1"), 10);
    // Work that the share call queued has to run first, or the checks for emptiness below would
    // pass merely by being early.
    settle();
    EXPECT_EQ(*opened_, std::vector<std::string>{"https://install.example.test/chat"});
    EXPECT_TRUE(platform::ChatApp::sentRequests().empty());
    EXPECT_TRUE(appRequests().empty());  // not even the thumbnail is fetched
}

TEST_F(ShareTest, TheThumbnailIsMadeOffTheMainThreadLikeEveryPicture) {
    // A decode holds the whole budget of the loader's workers: every other waits for it.
    auto& loader = platform::ImageLoader::shared();
    loader.setDecodeBudget(1);
    std::mutex mutex;
    std::condition_variable changed;
    // The mutex guards holding, set by the worker, and go, set by this test.
    bool holding = false, go = false, heldBack = false;
    loader.decodeInBackground(
        bandedJPEG(), {},
        [&] {
            std::unique_lock lock(mutex);
            holding = true;
            changed.notify_all();
            changed.wait(lock, [&] { return go; });
        },
        [&] { heldBack = true; });
    // Whatever happens below, the held decode ends and the budget is the loader's own again.
    struct Release {
        std::function<void()> release;
        // Also runs when an ASSERT below returns early, where the worker would otherwise wait for
        // ever. The object is declared after the mutex and the flags, so it is destroyed while
        // they still exist.
        ~Release() { release(); }
    } release{[&] {
        {
            std::lock_guard lock(mutex);
            go = true;
            changed.notify_all();
        }
        loader.setDecodeBudget(platform::ImageLoader::kDefaultDecodeBudget);
    }};
    {
        std::unique_lock lock(mutex);
        // The share must not start until the held decode occupies the worker, or the thumbnail
        // could be made first.
        changed.wait(lock, [&] { return holding; });
    }
    const size_t before = platform::ChatApp::sentRequests().size();
    manager().requestShareWithTitle_withDescription_withThumbImage_withUrl_withTag(
        std::string("番茄叶片发黄是什么病？"), std::nullopt, thumbURL(),
        url("/pages/share/question.html?id=9001"), 10);
    // The reply is handled, and the main loop turns, while the thumbnail waits for a worker.
    ASSERT_TRUE(runUntil(
        [&] { return loader.decodesWaiting() == 1 || platform::ChatApp::sentRequests().size() > before; }));
    // The wait above ends either way; this tells a thumbnail still queued from a message already
    // sent.
    EXPECT_EQ(platform::ChatApp::sentRequests().size(), before)
        << "the thumbnail was made in the reply handler";
    release.release();
    // Waiting for heldBack too keeps the test from returning before the held decode's callbacks,
    // which refer to its locals, have finished.
    ASSERT_TRUE(runUntil([&] { return heldBack && platform::ChatApp::sentRequests().size() > before; }));
    const auto& sent = std::get<platform::ChatSendMessageRequest>(platform::ChatApp::sentRequests().back());
    auto thumb = platform::Image::decodeJPEG(sent.message.thumbData);
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->pixelWidth(), 100);
}
