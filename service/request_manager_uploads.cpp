// Picture uploads: a list of pictures for a question or an article (one multipart POST per picture,
// all under way at once, paths put back in list order), and the user's head picture.

#include <utility>

#include "platform/foundation/app_folders.h"
#include "platform/foundation/files.h"
#include "service/main_thread_entry.h"
#include "service/request_manager.h"
#include "service/stored_text.h"

namespace {

// One list upload, shared by the reply handlers of its pictures.
struct ListUpload {
    std::vector<std::optional<std::string>> paths;  // by position
    size_t recorded = 0;
    bool over = false;  // finished, or failed once: later replies change nothing
    RequestManager::BlockHandleImageUrl pathsBlock;
    RequestManager::BlockHandleIsSuccess block;
    // The pictures' requests: once one fails, the others are stopped, so that they hold the link no
    // longer (the post fails whatever they answer, and a new try sends every picture again).
    std::vector<std::shared_ptr<platform::HttpRequestHandle>> requests;

    void record(size_t position, std::string path) {
        paths[position] = std::move(path);
        if (++recorded == paths.size()) finish();
    }
    void finish() {
        over = true;
        std::string joined;
        for (size_t i = 0; i < paths.size(); ++i) {
            if (i) joined += ",";
            joined += *paths[i];
        }
        if (pathsBlock) pathsBlock(joined);
        if (block) block(true);
    }
    // The first failure reports NO once, and stops the pictures still going up; the list can then
    // never finish.
    void fail() {
        if (over) return;
        over = true;
        for (const auto& request : std::exchange(requests, {}))
            if (request)
                request->stop(platform::Error(platform::kHttpErrorDomain, -1,
                                              "stopped: another picture of the list failed"));
        if (block) block(false);
    }
};

}  // namespace

void RequestManager::requestImageUrlWithImagesArray_BlockHandleImageUrlArr_BlockHandleIsSuccess(
    const PictureList& images, BlockHandleImageUrl paths, BlockHandleIsSuccess block) {
    YZT_CONTINUE_ON_MAIN_THREAD(
        requestImageUrlWithImagesArray_BlockHandleImageUrlArr_BlockHandleIsSuccess(images, paths, block));
    if (images.empty()) {
        if (paths) paths("");
        if (block) block(true);
        return;
    }
    auto upload = std::make_shared<ListUpload>();
    upload->paths.resize(images.size());
    upload->pathsBlock = std::move(paths);
    upload->block = std::move(block);
    const std::string url = apiURL("api/test/Upload.ashx?action=app1");

    for (size_t i = 0; i < images.size() && !upload->over; ++i) {
        if (const auto* path = std::get_if<std::string>(&images[i])) {
            upload->record(i, *path);
            continue;
        }
        const platform::ImagePtr& picture = std::get<platform::ImagePtr>(images[i]);
        if (!picture) {
            upload->fail();
            break;
        }
        platform::FilePart part{"File", "test" + std::to_string(i) + ".png", "image/png",
                                picture->encodePNG()};
        upload->requests.push_back(POSTMultipart(
            ReplyOwner::draft, url, {}, {part},
            [upload, i](const ServiceReply& reply) {
                if (upload->over) return;
                const platform::Json* datas = reply.datas();
                // A passed test without a path leaves nothing to record: that picture failed.
                if (!reply.codeIsText200() || !datas || datas->is_null()) return upload->fail();
                upload->record(i, storedText(datas));
            },
            [upload](const platform::Error&) { upload->fail(); }));
    }
}

void RequestManager::uploadUserImageWithUrl_BlockHandelSuccess(const std::string& path,
                                                               BlockHandleReply block,
                                                               std::function<void()> failure) {
    YZT_CONTINUE_ON_MAIN_THREAD(uploadUserImageWithUrl_BlockHandelSuccess(path, block, failure));
    // The picking screen writes the file first; without it there is nothing to send.
    auto bytes = platform::readFile(platform::AppFolders::documents() / "yztTempImage.png");
    if (!bytes) {
        if (failure) failure();
        return;
    }
    platform::Parameters fields;
    addKey(fields);
    POSTMultipart(
        ReplyOwner::doer, apiURL(path), fields,
        {{"imgFile", "yztTempImage.png", "image/png", std::move(*bytes)}},
        [block, failure](const ServiceReply& reply) {
            if (reply.codeIsText200()) {
                if (block) block(*reply.object());
            } else if (failure) {
                failure();
            }
        },
        [failure](const platform::Error&) {
            if (failure) failure();
        });
}
