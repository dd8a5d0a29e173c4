#pragma once
// A web view: loads pages by address, tells its navigation delegate how each load goes, hands the
// page's script messages to the handlers of its user content controller, evaluates scripts in the
// page and shows the page's alerts through its UI delegate.
//
//   WebViewConfiguration config;
//   config.userContentController->addScriptMessageHandler(weakAs<WebScreen>(), "yzt");
//   auto web = View::create<WebView>(Screen::bounds(), config);
//   web->setNavigationDelegate(weakAs<WebScreen>());
//   web->loadRequest(URLRequest::withURL(host + "/v1/user.html"));
//   web->evaluateJavaScript("kweb.doEvent()");
//
// Headless back end. There is no script engine and no page drawing:
//   - a load of an http or https address fetches the page with the HTTP client; a page that does not
//     come (no answer, a status outside 200-299) fails like a real one, and a page that comes is shown:
//     URL() and title() (the page's <title>) change, then the delegate hears of the finish. "about:"
//     addresses show an empty page; other schemes fail as unsupported.
//   - evaluateJavaScript records the script (evaluatedScripts()) and completes later on the main loop
//     with no result and no error, as a script whose value is undefined does (with
//     WebViewErrorInvalidated when the web view has gone by then).
//   - postScriptMessage() is a page posting a message: tests and the runner say which page address it
//     comes "from", and the frame's origin is read truthfully from that address.
//   - runJavaScriptAlertPanel() is the page calling alert().
//
// Delegates and handlers are held weakly. A load's callbacks never run after the web view has gone.
// Everything runs on the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/error.h"
#include "platform/foundation/json.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view.h"
#include "platform/web/user_content_controller.h"
#include "platform/web/web_types.h"

namespace platform {

class HttpRequestHandle;
class WebView;

struct WebViewConfiguration {
    std::shared_ptr<UserContentController> userContentController = UserContentController::create();
};

// How loads go. Every call is optional. For one navigation: started, then finished or failed.
class WebNavigationDelegate {
  public:
    virtual ~WebNavigationDelegate() = default;
    virtual void webView_didStartProvisionalNavigation(WebView& webView, const WebNavigation& navigation) {}
    // The page is shown: webView.URL() and webView.title() are the new page's.
    virtual void webView_didFinishNavigation(WebView& webView, const WebNavigation& navigation) {}
    // The page did not come; the web view still shows what it showed before.
    virtual void webView_didFailNavigation_withError(WebView& webView, const WebNavigation& navigation,
                                                     const Error& error) {}
};

// The page's own panels.
class WebUIDelegate {
  public:
    virtual ~WebUIDelegate() = default;
    // The page called alert(message); the page waits until completionHandler runs. The default
    // completes at once.
    virtual void webView_runJavaScriptAlertPanelWithMessage_initiatedByFrame_completionHandler(
        WebView& webView, const std::string& message, const FrameInfo& frame,
        std::function<void()> completionHandler) {
        completionHandler();
    }
};

class WebView : public View {
  public:
    using ScriptCompletion = std::function<void(const std::optional<Json>& result, const Error* error)>;

    explicit WebView(const Rect& frame = Rect(), WebViewConfiguration configuration = {});
    ~WebView() override;
    std::string className() const override { return "WebView"; }
    // The page's address and title.
    std::string describe() const override;

    const WebViewConfiguration& configuration() const { return configuration_; }
    // The scroll view the page scrolls in (its bounces and indicator flags are the page's).
    std::shared_ptr<ScrollView> scrollView();

    std::weak_ptr<WebNavigationDelegate> navigationDelegate() const { return navigationDelegate_; }
    void setNavigationDelegate(std::weak_ptr<WebNavigationDelegate> d) { navigationDelegate_ = std::move(d); }
    std::weak_ptr<WebUIDelegate> UIDelegate() const { return uiDelegate_; }
    void setUIDelegate(std::weak_ptr<WebUIDelegate> d) { uiDelegate_ = std::move(d); }

    // Whether a horizontal swipe may go back and forward in the page history (recorded).
    bool allowsBackForwardNavigationGestures() const { return backForwardGestures_; }
    void setAllowsBackForwardNavigationGestures(bool allows) { backForwardGestures_ = allows; }

    // --- loading ---
    // Starts loading the page; a load still running is cancelled first (its delegate hears of the
    // failure with WebViewErrorCancelled). The start is told on the main loop's next turn.
    WebNavigation loadRequest(const URLRequest& request);
    // Loads the page shown again (nothing when none is shown; returns a navigation with id 0).
    WebNavigation reload();
    // Cancels a running load.
    void stopLoading();
    bool isLoading() const { return pending_ != nullptr; }
    // The address of the page being loaded, else of the page shown ("" before any).
    const std::string& URL() const;
    // The <title> of the page shown ("" when it has none or before any page).
    const std::string& title() const { return title_; }

    // --- history ---
    bool canGoBack() const { return historyIndex_ > 0; }
    bool canGoForward() const { return historyIndex_ + 1 < history_.size(); }
    // Load the previous (next) page of the history; a navigation with id 0 when there is none.
    WebNavigation goBack();
    WebNavigation goForward();
    // The pages shown, oldest first, and the position of the page shown in it.
    const std::vector<std::string>& backForwardList() const { return history_; }

    // --- scripts ---
    void evaluateJavaScript(const std::string& script, ScriptCompletion completion = {});

    // --- headless back end (tests and the runner) ---
    // Every script asked for, in order.
    const std::vector<std::string>& evaluatedScripts() const { return scripts_; }
    void clearEvaluatedScripts() { scripts_.clear(); }
    // Told of every script any web view is asked to evaluate, as it is asked (the runner prints them).
    using ScriptObserver = std::function<void(const WebView& web, const std::string& script)>;
    static void setScriptObserver(ScriptObserver observer);
    // Every address asked to load, in order.
    const std::vector<std::string>& requestedURLs() const { return requested_; }
    // The body of the page shown.
    const std::string& pageContent() const { return content_; }
    // A page at `pageURL` posts `body` to the handler `name`. The frame is the main frame when the
    // address is the page shown, else a sub-frame. Returns whether a living handler got it.
    bool postScriptMessage(const std::string& name, const Json& body, const std::string& pageURL);
    // The page shown calls alert(message). `completion` runs once the UI delegate completes the
    // panel (at once without a UI delegate); a delegate that completes twice runs it once.
    void runJavaScriptAlertPanel(const std::string& message, std::function<void()> completion = {});

    void layoutSubviews() override;

  private:
    enum class LoadKind { New, Reload, Back, Forward };
    struct Pending;

    WebNavigation startLoad(const std::string& url, LoadKind kind, size_t historyTarget);
    void finishLoad(uint64_t id, const std::string& body);
    void failLoad(uint64_t id, const Error& error);
    void cancelPending();
    FrameInfo frameFor(const std::string& url) const;

    WebViewConfiguration configuration_;
    std::shared_ptr<ScrollView> scrollView_;
    std::weak_ptr<WebNavigationDelegate> navigationDelegate_;
    std::weak_ptr<WebUIDelegate> uiDelegate_;
    bool backForwardGestures_ = false;

    std::unique_ptr<Pending> pending_;
    std::string url_;  // the page shown
    std::string title_;
    std::string content_;
    std::vector<std::string> history_;
    size_t historyIndex_ = 0;
    std::vector<std::string> scripts_;
    std::vector<std::string> requested_;
};

}  // namespace platform
