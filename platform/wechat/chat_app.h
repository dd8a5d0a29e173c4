#pragma once
// The chat app's client library as the app sees it: register the app, send pay / auth / web-page
// requests, and turn the chat app's callback URL back into a response for a delegate.
//
// Here the chat app is headless: send() records each request (sentRequests()), and a response comes
// back when the runner or a test opens the URL that callbackURLFor() builds through the
// application's open-URL path, which hands it to handleOpenURL().
//
// Callback URL format (the scheme is the registered app id, compared without regard to case):
//   <appId>://pay/?ret=<errCode>[&errStr=<text>]
//   <appId>://oauth?ret=<errCode>[&code=<code>][&state=<state>][&errStr=<text>]
//   <appId>://message?ret=<errCode>[&errStr=<text>]
// Values are percent-encoded UTF-8. `ret` is a decimal integer (see ChatAppErrorCode).
//
// Settings read: "wechatInstalled" ("0" or "false": not installed; default installed) and
// "wechatInstallPageURL" (the page that installs the chat app).
//
// Main thread only.

#include <string>
#include <vector>

#include "platform/wechat/chat_app_types.h"

namespace platform {

class ChatApp {
  public:
    // Registers the app under its id; later callbacks must come on the id's scheme. An empty id is
    // refused.
    static bool registerApp(const std::string& appId, const std::string& description);
    static bool isRegistered();
    static const std::string& registeredDescription();

    // Reads a callback URL of the registered app's scheme and hands its response to `delegate`
    // (when given) before returning. False, and nothing handed over, for a URL of another scheme, an
    // unknown kind of response or a malformed one.
    static bool handleOpenURL(const std::string& url, ChatAppDelegate* delegate);

    static bool isInstalled();
    static std::string installPageURL();

    // Hands a request to the chat app. False when the app isn't registered or the chat app isn't
    // installed; nothing is recorded then.
    static bool send(const ChatRequest& request);

    // --- headless back end (tests and the runner) ---
    // The callback URL that carries `response` to the registered app (or, before registration, to
    // the app id of the settings).
    static std::string callbackURLFor(const ChatResponse& response);
    static const std::vector<ChatRequest>& sentRequests();
    static void clearSentRequests();
    // Forgets the registration and every recorded request.
    static void reset();
};

}  // namespace platform
