/*
 * Gives each load a pending record with its own id, and lets a load's callbacks act only while
 * that id is still the pending one. startLoad() ends the previous load, queues the start notice
 * and begins the fetch; finishLoad() or failLoad() then takes the record, and only finishLoad()
 * changes the page, its document number and the history. A script aimed at a frame must match that
 * frame's current document number to run. Code that calls out to a delegate or handler first holds
 * a shared pointer to the view, since the callee may release it.
 */
#include "platform/web/web_view.h"

#include "platform/foundation/dispatch.h"
#include "platform/foundation/text.h"
#include "platform/net/http_client.h"
#include "platform/web/page_title.h"

namespace platform {

struct WebView::Pending {
    WebNavigation navigation;
    LoadKind kind = LoadKind::New;
    size_t historyTarget = 0;
    // Set once the delegate's start notice is due, so that the queued block and finishLoad() or
    // failLoad() do not both send it.
    bool startTold = false;
    std::shared_ptr<HttpRequestHandle> request;
};

namespace {

// Appends to a record of the headless back end, dropping its oldest entry once it holds
// WebView::kRecordsKept.
template <typename T>
void keepLatest(std::vector<T>& record, const T& entry) {
    if (record.size() >= WebView::kRecordsKept) record.erase(record.begin());
    record.push_back(entry);
}

// Counts up before returning, so the first id is 1 and 0 stays free for the empty navigation that
// reload(), goBack() and goForward() return when there is nothing to load.
uint64_t nextNavigationId() {
    static uint64_t last = 0;
    return ++last;
}
// Frames and documents are numbered across all web views, so that no number ever names two.
uint64_t nextFrameId() {
    static uint64_t last = 0;
    return ++last;
}
uint64_t nextDocumentId() {
    static uint64_t last = 0;
    return ++last;
}
}  // namespace

WebView::WebView(const Rect& frame, WebViewConfiguration configuration)
    : View(frame),
      configuration_(std::move(configuration)),
      mainFrameID_(nextFrameId()),
      documentID_(nextDocumentId()) {}

// Defined here rather than in the header because destroying the unique_ptr to Pending needs the
// complete type.
WebView::~WebView() {
    // Nobody is told: the delegates must not hear from a view that is going away.
    if (pending_ && pending_->request) pending_->request->cancel();
}

std::string WebView::describe() const {
    std::string text = "<" + URL() + ">";
    if (!title_.empty()) text += " \"" + title_ + "\"";
    return text;
}

std::shared_ptr<ScrollView> WebView::scrollView() {
    if (!scrollView_) {
        scrollView_ = View::create<ScrollView>(Rect(Point(), bounds().size));
        scrollView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        addSubview(scrollView_);
    }
    return scrollView_;
}

void WebView::layoutSubviews() {
    View::layoutSubviews();
    scrollView()->setFrame(Rect(Point(), bounds().size));
}

// The reference points into the pending record or url_, so a caller that keeps the address past
// the end of the load must copy it.
const std::string& WebView::URL() const {
    return pending_ ? pending_->navigation.url : url_;
}

WebNavigation WebView::loadRequest(const URLRequest& request) {
    return startLoad(request.url, LoadKind::New, 0);
}

WebNavigation WebView::reload() {
    if (url_.empty() || history_.empty()) return {};
    return startLoad(url_, LoadKind::Reload, historyIndex_);
}

WebNavigation WebView::goBack() {
    if (!canGoBack()) return {};
    // The index moves only when the page arrives. At index 2, two quick calls both aim at 1: the
    // second cancels the first while historyIndex_ is still 2.
    return startLoad(history_[historyIndex_ - 1], LoadKind::Back, historyIndex_ - 1);
}

WebNavigation WebView::goForward() {
    if (!canGoForward()) return {};
    return startLoad(history_[historyIndex_ + 1], LoadKind::Forward, historyIndex_ + 1);
}

void WebView::stopLoading() {
    cancelPending();
}

WebNavigation WebView::startLoad(const std::string& url, LoadKind kind, size_t historyTarget) {
    // Runs before the new record exists, so the old load's failure is reported under its own
    // navigation and not the new one's.
    cancelPending();
    keepLatest(requested_, url);

    auto pending = std::make_unique<Pending>();
    pending->navigation = WebNavigation{nextNavigationId(), url};
    pending->kind = kind;
    pending->historyTarget = historyTarget;
    const uint64_t id = pending->navigation.id;
    pending_ = std::move(pending);

    std::weak_ptr<WebView> weak = weakAs<WebView>();
    dispatchMain([weak, id] {
        auto self = weak.lock();
        // By the time this runs the load may have ended or been replaced. The id check stops the
        // notice from being sent for another load, and startTold stops a second one.
        if (!self || !self->pending_ || self->pending_->navigation.id != id || self->pending_->startTold)
            return;
        self->pending_->startTold = true;
        WebNavigation navigation = self->pending_->navigation;
        if (auto d = self->navigationDelegate_.lock())
            d->webView_didStartProvisionalNavigation(*self, navigation);
    });

    auto origin = SecurityOrigin::fromURL(url);
    if (origin && (origin->scheme == "http" || origin->scheme == "https")) {
        pending_->request = HttpClient::shared().get(
            url, {},
            [weak, id](const HttpResponse& response) {
                if (auto self = weak.lock()) self->finishLoad(id, response.body);
            },
            [weak, id](const Error& error) {
                if (auto self = weak.lock()) self->failLoad(id, error);
            });
    } else if (origin && origin->scheme == "about") {
        // Finishing on the main loop, not inside this call, lets the caller receive the navigation
        // before the delegate hears that it finished.
        dispatchMain([weak, id] {
            if (auto self = weak.lock()) self->finishLoad(id, "");
        });
    } else {
        Error error = origin ? Error(WebViewErrorCode::UnsupportedURL, "unsupported URL")
                             : Error(WebViewErrorCode::BadURL, "bad URL");
        dispatchMain([weak, id, error] {
            if (auto self = weak.lock()) self->failLoad(id, error);
        });
    }
    return pending_->navigation;
}

void WebView::finishLoad(uint64_t id, const std::string& body) {
    if (!pending_ || pending_->navigation.id != id) return;
    auto self = sharedAs<WebView>();
    // Taking the record out first makes isLoading() false and lets URL() fall back to url_, so the
    // delegate sees the load as over and a late callback with this id does nothing.
    std::unique_ptr<Pending> done = std::move(pending_);
    auto delegate = navigationDelegate_.lock();
    // The answer can come before the queued start notice. The start is then told here, and the
    // queued block finds its record gone and returns.
    if (!done->startTold && delegate)
        delegate->webView_didStartProvisionalNavigation(*this, done->navigation);

    url_ = done->navigation.url;
    // A new document: whatever the old one held, its frames included, is gone.
    documentID_ = nextDocumentId();
    subFrames_.clear();
    title_ = pageTitleOfHTML(body);
    content_ = body;
    switch (done->kind) {
        case LoadKind::New:
            // A new page drops the forward entries. With history A, B, C and index 0, loading D
            // resizes to 1 and appends, leaving A, D with index 1.
            if (!history_.empty()) history_.resize(historyIndex_ + 1);
            history_.push_back(url_);
            historyIndex_ = history_.size() - 1;
            break;
        case LoadKind::Reload:
            break;
        case LoadKind::Back:
        case LoadKind::Forward:
            historyIndex_ = done->historyTarget;
            break;
    }
    scrollView()->setContentOffset(Point());
    if (delegate) delegate->webView_didFinishNavigation(*this, done->navigation);
}

void WebView::failLoad(uint64_t id, const Error& error) {
    if (!pending_ || pending_->navigation.id != id) return;
    auto self = sharedAs<WebView>();
    // The page, title and history are left alone, so the view goes on showing what it had. Without
    // a delegate the record is still dropped.
    std::unique_ptr<Pending> failed = std::move(pending_);
    auto delegate = navigationDelegate_.lock();
    if (!delegate) return;
    if (!failed->startTold) delegate->webView_didStartProvisionalNavigation(*this, failed->navigation);
    delegate->webView_didFailNavigation_withError(*this, failed->navigation, error);
}

void WebView::cancelPending() {
    if (!pending_) return;
    // The request is cancelled before failLoad() because that call destroys the record holding the
    // handle. An about: load has no handle; its queued finish is stopped by the id check instead.
    if (pending_->request) pending_->request->cancel();
    failLoad(pending_->navigation.id, Error(WebViewErrorCode::Cancelled, "cancelled"));
}

namespace {

WebView::ScriptObserver& scriptObserver() {
    static WebView::ScriptObserver observer;
    return observer;
}

}  // namespace

void WebView::setScriptObserver(ScriptObserver observer) {
    scriptObserver() = std::move(observer);
}

// --- frames ---

FrameInfo WebView::frameInfo(bool isMain, const std::string& url, uint64_t frameID, uint64_t documentID) {
    FrameInfo frame;
    frame.isMainFrame = isMain;
    frame.request = URLRequest::withURL(url);
    // An address that cannot be parsed gives an origin with empty scheme, empty host and port 0,
    // not an error.
    frame.securityOrigin = SecurityOrigin::fromURL(url).value_or(SecurityOrigin{});
    frame.frameID = frameID;
    frame.documentID = documentID;
    return frame;
}

FrameInfo WebView::mainFrame() const {
    return frameInfo(true, URL(), mainFrameID_, documentID_);
}

std::optional<FrameInfo> WebView::frameShowing(uint64_t frameID, uint64_t documentID) const {
    if (frameID == mainFrameID_) {
        if (documentID != documentID_) return std::nullopt;
        return mainFrame();
    }
    // Both numbers must match, since navigateSubFrame() keeps the frame's id but renumbers its
    // document. A FrameInfo holding frame 5, document 9 stops matching once frame 5 shows document
    // 10.
    for (const auto& sub : subFrames_)
        if (sub.id == frameID && sub.documentID == documentID)
            return frameInfo(false, sub.url, sub.id, documentID);
    return std::nullopt;
}

FrameInfo WebView::addSubFrame(const std::string& url) {
    subFrames_.push_back(SubFrame{nextFrameId(), url, nextDocumentId()});
    const SubFrame& sub = subFrames_.back();
    return frameInfo(false, sub.url, sub.id, sub.documentID);
}

bool WebView::navigateSubFrame(uint64_t frameID, const std::string& url) {
    for (auto& sub : subFrames_) {
        if (sub.id != frameID) continue;
        sub.url = url;
        sub.documentID = nextDocumentId();
        return true;
    }
    return false;
}

void WebView::removeSubFrame(uint64_t frameID) {
    std::erase_if(subFrames_, [frameID](const SubFrame& sub) { return sub.id == frameID; });
}

std::vector<FrameInfo> WebView::subFrames() const {
    std::vector<FrameInfo> frames;
    for (const auto& sub : subFrames_) frames.push_back(frameInfo(false, sub.url, sub.id, sub.documentID));
    return frames;
}

FrameInfo WebView::frameFor(const std::string& url) {
    if (url == URL() || url == url_) {
        FrameInfo frame = mainFrame();
        // While a load is pending mainFrame() reports the pending address. A post from the page
        // still shown at url_ therefore takes its request and origin from the address given.
        frame.request = URLRequest::withURL(url);
        frame.securityOrigin = SecurityOrigin::fromURL(url).value_or(SecurityOrigin{});
        return frame;
    }
    for (const auto& sub : subFrames_)
        if (sub.url == url) return frameInfo(false, sub.url, sub.id, sub.documentID);
    return addSubFrame(url);
}

// --- scripts ---

void WebView::evaluateJavaScript(const std::string& script, ScriptCompletion completion) {
    runScript(script, mainFrame(), std::move(completion));
}

void WebView::evaluateJavaScript(const std::string& script, const FrameInfo& frame,
                                 ScriptCompletion completion) {
    if (auto target = frameShowing(frame.frameID, frame.documentID)) {
        // Passes on the frame as just looked up, so the record holds the view's own data and not
        // the fields of the caller's copy.
        runScript(script, *target, std::move(completion));
        return;
    }
    // The frame went away or shows another document: the script is not for what it shows now.
    if (!completion) return;
    dispatchMain([completion = std::move(completion)] {
        Error error(WebViewErrorCode::InvalidFrameTarget, "the frame no longer shows that document");
        completion(std::nullopt, &error);
    });
}

void WebView::runScript(const std::string& script, const FrameInfo& frame, ScriptCompletion completion) {
    keepLatest(scripts_, script);
    // Appended together with the script and trimmed at the same size, so equal positions in the
    // two records belong to the same run.
    keepLatest(scriptFrames_, frame);
    if (const auto& observer = scriptObserver()) observer(*this, script, frame);
    if (!completion) return;
    std::weak_ptr<WebView> weak = weakAs<WebView>();
    dispatchMain([weak, completion = std::move(completion)] {
        if (weak.lock()) {
            completion(std::nullopt, nullptr);
        } else {
            // The error lives only for the duration of the completion, which must copy it to keep
            // it.
            Error error(WebViewErrorCode::Invalidated, "the web view was released");
            completion(std::nullopt, &error);
        }
    });
}

// --- messages and alerts ---

bool WebView::deliverMessage(const std::string& name, const Json& body, const FrameInfo& frame) {
    if (!configuration_.userContentController) return false;
    auto self = sharedAs<WebView>();
    ScriptMessage message{name, body, frame, self};
    return configuration_.userContentController->deliver(message);
}

bool WebView::postScriptMessage(const std::string& name, const Json& body, const std::string& pageURL) {
    if (!configuration_.userContentController) return false;
    return deliverMessage(name, body, frameFor(pageURL));
}

bool WebView::postScriptMessageFromFrame(const std::string& name, const Json& body, uint64_t frameID) {
    for (const auto& sub : subFrames_)
        if (sub.id == frameID)
            return deliverMessage(name, body, frameInfo(false, sub.url, sub.id, sub.documentID));
    return false;
}

void WebView::runJavaScriptAlertPanel(const std::string& message, std::function<void()> completion) {
    // Copies of a std::function copy its captures, so the flag sits behind a shared pointer that
    // every copy of the handler sees. It is set before the completion runs, which also covers a
    // repeated call from inside the completion.
    auto done = std::make_shared<bool>(false);
    std::function<void()> once = [done, completion = std::move(completion)] {
        if (*done) return;
        *done = true;
        if (completion) completion();
    };
    auto delegate = uiDelegate_.lock();
    if (!delegate) {
        once();
        return;
    }
    auto self = sharedAs<WebView>();
    delegate->webView_runJavaScriptAlertPanelWithMessage_initiatedByFrame_completionHandler(
        *this, message, mainFrame(), once);
}

}  // namespace platform
