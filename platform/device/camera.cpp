/*
 * Serves a picture file named by a setting as if it had just been photographed, handing back its
 * raw bytes and a decoded image, or an error, on the main loop.
 */
#include "platform/device/camera.h"

#include <optional>

#include "platform/device/photo_library.h"
#include "platform/foundation/app_folders.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/files.h"
#include "platform/foundation/settings.h"

namespace platform {
namespace {

// An unset or empty setting gives nothing. A relative name such as "pics/a.png" is looked up under
// the app home.
std::optional<std::filesystem::path> pictureFile() {
    auto name = Settings::shared().value("cameraPictureFile");
    if (!name || name->empty()) return std::nullopt;
    std::filesystem::path path(*name);
    return path.is_absolute() ? path : AppFolders::home() / path;
}

}  // namespace

bool Camera::isAvailable() {
    return pictureFile().has_value();
}

void Camera::takePicture(std::function<void(const CameraPicture*, const Error*)> completion) {
    auto file = pictureFile();
    // The path was settled at the time of the call, so a setting changed before this runs doesn't
    // affect the request.
    dispatchMain([file = std::move(file), completion = std::move(completion)] {
        if (!completion) return;
        if (!file) {
            const Error error(CameraErrorCode::Unavailable, "相机不可用");
            completion(nullptr, &error);
            return;
        }
        CameraPicture picture;
        if (auto bytes = readFile(*file)) {
            picture.bytes = std::move(*bytes);
            // Upright and at the size library photos come at: the screen's, never the sensor's.
            const auto [w, h] = AssetsLibrary::fullScreenPixelSize();
            picture.image = Image::decodeFitting(picture.bytes, w, h);
        }
        // An unread file and undecodable bytes both leave the image null and end here. The error
        // and the picture are locals, so their pointers hold only during the completion.
        if (!picture.image) {
            const Error error(CameraErrorCode::Unreadable, "无法读取照片");
            completion(nullptr, &error);
            return;
        }
        completion(&picture, nullptr);
    });
}

}  // namespace platform
