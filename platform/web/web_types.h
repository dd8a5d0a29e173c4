#pragma once
// Small values the web view passes around: a request for a page, the frame a script or an alert
// comes from, a navigation, and the web view's own error codes.

#include <cstdint>
#include <string>

#include "platform/web/security_origin.h"

namespace platform {

struct URLRequest {
    std::string url;

    static URLRequest withURL(std::string url) { return URLRequest{std::move(url)}; }
};

// The frame a script message or a page alert came from, as it stood then.
struct FrameInfo {
    bool isMainFrame = true;
    URLRequest request;             // the frame's address
    SecurityOrigin securityOrigin;  // read from that address
    // Which frame of its web view it is, and which document the frame showed. A script sent to this
    // frame runs only while the frame still shows that document. 0: no frame.
    uint64_t frameID = 0;
    uint64_t documentID = 0;
};

// One load of a page: its id (counting from 1 per process) and the address it loads.
struct WebNavigation {
    uint64_t id = 0;
    std::string url;
    bool operator==(const WebNavigation&) const = default;
};

// Failures of the web view itself; failures of the page's download keep the HTTP client's domain
// (kHttpErrorDomain: the status code, or -1 when no answer came).
inline constexpr const char* kWebViewErrorDomain = "WebViewErrorDomain";
enum class WebViewErrorCode : long {
    Cancelled = -999,         // another load or stopLoading() replaced it
    UnsupportedURL = -1002,   // not http, https or about:
    BadURL = -1000,           // no readable address
    Invalidated = 3,          // the web view went away before a script completed
    InvalidFrameTarget = 10,  // the frame is gone or shows another document now
};
constexpr const char* errorDomain(WebViewErrorCode) {
    return kWebViewErrorDomain;
}

}  // namespace platform
