#pragma once
// Script messages from pages to the app. A page posts a message to a handler by name
// ("window.webkit.messageHandlers.<name>.postMessage(body)" in a browser); the user content
// controller of the web view hands it to the handler registered under that name.
//
// Handlers are held weakly: registering a screen as a handler never keeps the screen alive, and a
// screen that has gone gets no more messages (the message is dropped, as for an unknown name).
//
//   config.userContentController->addScriptMessageHandler(weakAs<WebScreen>(), "yzt");
//   void WebScreen::userContentController_didReceiveScriptMessage(UserContentController&,
//                                                                 const ScriptMessage& m) {
//       if (m.frameInfo.securityOrigin.host != trustedHost) return;   // the app decides
//       …
//   }

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/json.h"
#include "platform/web/web_types.h"

namespace platform {

class UserContentController;
class WebView;

struct ScriptMessage {
    std::string name;  // the handler name the page posted to
    Json body;         // what the page posted (an object, mostly)
    FrameInfo frameInfo;
    std::weak_ptr<WebView> webView;
};

class ScriptMessageHandler {
  public:
    virtual ~ScriptMessageHandler() = default;
    virtual void userContentController_didReceiveScriptMessage(UserContentController& controller,
                                                               const ScriptMessage& message) = 0;
};

class UserContentController : public std::enable_shared_from_this<UserContentController> {
  public:
    static std::shared_ptr<UserContentController> create() {
        return std::make_shared<UserContentController>();
    }

    // Registers `handler` under `name`. False (and nothing changes) for an empty name, a null handler,
    // or a name a living handler already holds; a name whose handler has gone may be taken again.
    bool addScriptMessageHandler(std::weak_ptr<ScriptMessageHandler> handler, const std::string& name);
    void removeScriptMessageHandlerForName(const std::string& name);
    void removeAllScriptMessageHandlers();
    // Whether a living handler holds the name.
    bool hasScriptMessageHandler(const std::string& name) const;
    // Names with a living handler, in name order.
    std::vector<std::string> scriptMessageHandlerNames() const;

    // Hands the message to the living handler of its name; false when there is none (the message is
    // dropped). Registrations of handlers that have gone are forgotten on the way.
    bool deliver(const ScriptMessage& message);

  private:
    std::map<std::string, std::weak_ptr<ScriptMessageHandler>> handlers_;
};

}  // namespace platform
