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
//     WebViewErrorCode::Invalidated when the web view has gone by then).
//   - Frames: the main frame shows one document per page shown (each finished load, reload or move
//     in the history is a new document). The page shown may hold sub-frames (iframes) that tests and
//     the runner add and move; a new page drops them. A script sent to a frame (a FrameInfo a message
//     came with) runs only while that frame still shows the same document.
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

    void setNavigationDelegate(std::weak_ptr<WebNavigationDelegate> d) { navigationDelegate_ = std::move(d); }
    void setUIDelegate(std::weak_ptr<WebUIDelegate> d) { uiDelegate_ = std::move(d); }

    // Whether a horizontal swipe may go back and forward in the page history (recorded).
    void setAllowsBackForwardNavigationGestures(bool allows) { backForwardGestures_ = allows; }

    // --- loading ---
    // Starts loading the page; a load still running is cancelled first (its delegate hears of the
    // failure with WebViewErrorCode::Cancelled). The start is told on the main loop's next turn.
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

    // --- frames ---
    // The main frame as it stands: the page's address, its origin and the document shown.
    FrameInfo mainFrame() const;

    // --- scripts ---
    // Evaluates the script in the main frame, whatever document it shows.
    void evaluateJavaScript(const std::string& script, ScriptCompletion completion = {});
    // Evaluates the script in one frame only, and only while that frame still shows the document
    // `frame` was read from (the frame of a script message, or mainFrame()). Otherwise nothing runs
    // and the completion, when given, gets WebViewErrorCode::InvalidFrameTarget on the main loop.
    void evaluateJavaScript(const std::string& script, const FrameInfo& frame, ScriptCompletion completion);

    // --- headless back end (tests and the runner) ---
    // The records below keep the latest kRecordsKept entries only: a web view that lives as long as the
    // app (a tab's) and runs a script at each appearance keeps a bounded record, however long it runs.
    static constexpr size_t kRecordsKept = 64;
    // The latest scripts that ran, oldest first, in whichever frame each ran.
    const std::vector<std::string>& evaluatedScripts() const { return scripts_; }
    // The frame each script of evaluatedScripts() ran in, as it stood then.
    const std::vector<FrameInfo>& evaluatedScriptFrames() const { return scriptFrames_; }
    void clearEvaluatedScripts() {
        scripts_.clear();
        scriptFrames_.clear();
    }
    // Told of every script that runs in any web view, with its frame, as it runs (the runner prints
    // them). A script sent to a frame that no longer shows its document is not told.
    using ScriptObserver =
        std::function<void(const WebView& web, const std::string& script, const FrameInfo& frame)>;
    static void setScriptObserver(ScriptObserver observer);
    // The page shown gains a sub-frame that shows `url` (an iframe); returns the frame as it stands.
    FrameInfo addSubFrame(const std::string& url);
    // A sub-frame of the page shows a new document at `url` (the same address loaded again is a new
    // document too). False when the page holds no such frame.
    bool navigateSubFrame(uint64_t frameID, const std::string& url);
    void removeSubFrame(uint64_t frameID);
    // The sub-frames of the page shown, in the order they were added.
    std::vector<FrameInfo> subFrames() const;
    // The latest addresses asked to load, in order.
    const std::vector<std::string>& requestedURLs() const { return requested_; }
    // The body of the page shown.
    const std::string& pageContent() const { return content_; }
    // A page at `pageURL` posts `body` to the handler `name`. The frame is the main frame when the
    // address is the page shown, else the first sub-frame that shows the address (one is added when
    // none does). Returns whether a living handler got it.
    bool postScriptMessage(const std::string& name, const Json& body, const std::string& pageURL);
    // The sub-frame `frameID` posts `body` to the handler `name` (false when the page holds no such
    // frame or no living handler got it).
    bool postScriptMessageFromFrame(const std::string& name, const Json& body, uint64_t frameID);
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
    FrameInfo frameFor(const std::string& url);
    struct SubFrame {
        uint64_t id = 0;
        std::string url;
        uint64_t documentID = 0;
    };
    static FrameInfo frameInfo(bool isMain, const std::string& url, uint64_t frameID, uint64_t documentID);
    // The frame as it stands now, when it still shows `documentID`.
    std::optional<FrameInfo> frameShowing(uint64_t frameID, uint64_t documentID) const;
    void runScript(const std::string& script, const FrameInfo& frame, ScriptCompletion completion);
    bool deliverMessage(const std::string& name, const Json& body, const FrameInfo& frame);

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
    uint64_t mainFrameID_;
    uint64_t documentID_;  // the document the main frame shows
    std::vector<SubFrame> subFrames_;
    std::vector<std::string> scripts_;
    std::vector<FrameInfo> scriptFrames_;
    std::vector<std::string> requested_;
};

}  // namespace platform
