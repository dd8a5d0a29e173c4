// Sharing a web page to the chat app: a chat, the moments or the favourites.

#include "platform/foundation/settings.h"
#include "platform/image/image.h"
#include "platform/image/image_loader.h"
#include "platform/wechat/chat_app.h"
#include "service/chat_app_requests.h"
#include "service/installed_hook.h"
#include "service/main_thread_entry.h"
#include "service/request_manager.h"

namespace {

// The share text of the app, used when a share has no description of its own.
constexpr const char* kDefaultShareDescription = "耘知堂 找专家，问病害，要配方，不花钱，十分钟解答问题";
// The thumbnail of a given picture: 100 x 100, cut from its centre, at the chat app's low JPEG
// quality.
constexpr int kThumbSide = 100;
constexpr double kThumbQuality = 0.3;
// The static default picture goes as it is, at full quality.
constexpr double kDefaultPictureQuality = 1.0;

platform::ChatScene sceneForTag(int64_t tag) {
    if (tag == 10) return platform::ChatScene::Session;
    if (tag == 11) return platform::ChatScene::Timeline;
    return platform::ChatScene::Favorite;
}

// JPEG bytes of the thumbnail; empty when the picture can't be read.
std::string thumbnailData(const std::string& bytes, bool givenPicture) {
    if (givenPicture) {
        platform::ImagePtr thumb = platform::Image::thumbnail(bytes, kThumbSide, kThumbSide);
        return thumb ? thumb->encodeJPEG(kThumbQuality) : std::string();
    }
    platform::ImagePtr image = platform::Image::decode(bytes);
    return image ? image->encodeJPEG(kDefaultPictureQuality) : std::string();
}

InstalledHook<std::function<void(const std::string&)>>& urlOpener() {
    static InstalledHook<std::function<void(const std::string&)>> opener;
    return opener;
}

void openThroughOpener(const std::string& url) {
    if (auto opener = urlOpener().get()) opener(url);
}

}  // namespace

void RequestManager::setURLOpener(std::function<void(const std::string& url)> opener) {
    urlOpener().install(std::move(opener));
}

void RequestManager::requestShareWithTitle_withDescription_withThumbImage_withUrl_withTag(
    const Text& title, const Text& description, const Text& thumbImage, const Text& url, int64_t tag) {
    YZT_CONTINUE_ON_MAIN_THREAD(requestShareWithTitle_withDescription_withThumbImage_withUrl_withTag(
        title, description, thumbImage, url, tag));
    if (!platform::ChatApp::isInstalled()) {
        openThroughOpener(platform::ChatApp::installPageURL());
        return;
    }

    platform::ChatSendMessageRequest request;
    request.bText = false;
    request.scene = sceneForTag(tag);
    request.message.title = title.value_or("");
    request.message.description =
        description && !description->empty() ? *description : std::string(kDefaultShareDescription);
    request.message.webpageUrl = url.value_or("");

    // The message waits for its thumbnail; a picture that can't be fetched leaves it without one.
    const bool givenPicture = thumbImage && !thumbImage->empty();
    const std::string pictureURL =
        givenPicture ? *thumbImage
                     : platform::Settings::shared().staticResourceAddress() + "resource/default.png";
    // Handed over, the share waits for its result: the application delegate shows only that one.
    auto send = std::make_shared<platform::ChatSendMessageRequest>(std::move(request));
    requestManager().get(
        pictureURL, {},
        [send, givenPicture](const platform::HttpResponse& response) {
            // The picture is the server's word: it is decoded on a worker, like every picture, and the
            // message goes once its thumbnail is made.
            auto bytes = std::make_shared<const std::string>(response.body);
            const platform::ShownPixels shown =
                givenPicture ? platform::ShownPixels{kThumbSide, kThumbSide} : platform::ShownPixels{};
            platform::ImageLoader::shared().decodeInBackground(
                *bytes, shown,
                [send, bytes, givenPicture] {
                    send->message.thumbData = thumbnailData(*bytes, givenPicture);
                },
                [send] { chatrequests::sendShareRequest(*send); });
        },
        [send](const platform::Error&) { chatrequests::sendShareRequest(*send); });
}
