#pragma once
// What the app says when a picture cannot be had: the photo library refused, a ticked photo that
// cannot be read, no usable camera. One set of words for every screen that takes pictures, so the
// user hears the same thing, with where to allow access, wherever the pick began.

#include <memory>
#include <string>

namespace platform {
class Label;
class View;
class ViewControllerBase;
}  // namespace platform

namespace picturewords {

inline constexpr const char* kPhotoAccessRefused = "无法访问照片";
inline constexpr const char* kPhotoAccessWhere = "请在手机的“设置 > 隐私 > 照片”中允许访问";
inline constexpr const char* kCameraUnavailableTitle = "无法使用相机";
inline constexpr const char* kCameraUnavailableMessage = "这台手机没有可用的相机";

// A notice over `over` (covering it, centred, touch passing through) saying the photos cannot be
// read and where to allow it; a second call shows the one already there.
std::shared_ptr<platform::Label> showPhotoAccessRefused(const std::shared_ptr<platform::View>& over);
// Takes the notice away once the photos can be read again (access allowed since it was shown).
void hidePhotoAccessRefused(const std::shared_ptr<platform::View>& over);
// "有N张照片无法读取，未能添加": photos ticked that could not be read when the pick ended.
std::string unreadablePhotos(size_t count);
// An alert on `screen` that there is no camera to take the picture with.
void sayCameraUnavailable(platform::ViewControllerBase& screen);

}  // namespace picturewords
