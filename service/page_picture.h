#pragma once
// The file in Documents that holds the picture a page last picked (WebViewContainerVC): it belongs to
// the sign-in it was picked under, and goes at a sign-out (RequestManager::saveUid).

namespace pagepicture {

inline constexpr const char* kFileName = "yztTempImage.png";

}  // namespace pagepicture
