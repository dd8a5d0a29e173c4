#pragma once
// The camera as a picker source. Here it "takes" the picture in the file that the setting
// "cameraPictureFile" names (an absolute path, or one relative to the app home).
//
// Main thread only; the picture comes later on the main loop.

#include <functional>
#include <string>

#include "platform/foundation/error.h"
#include "platform/image/image.h"

namespace platform {

inline constexpr const char* kCameraErrorDomain = "CameraErrorDomain";
enum class CameraErrorCode : long { Unavailable = 1, Unreadable = 2 };
constexpr const char* errorDomain(CameraErrorCode) {
    return kCameraErrorDomain;
}

struct CameraPicture {
    std::string bytes;  // the file's bytes as they are
    ImagePtr image;     // decoded upright, scaled down to fit the screen as library photos are
};

class Camera {
  public:
    // Whether the setting names a picture file.
    static bool isAvailable();
    // The picture, or an error when the setting is unset (CameraErrorCode::Unavailable) or its file can't
    // be read or decoded (CameraErrorCode::Unreadable).
    static void takePicture(std::function<void(const CameraPicture* picture, const Error* error)> completion);
};

}  // namespace platform
