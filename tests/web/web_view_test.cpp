// The web view's headless back end against the sample server over real HTTP: loads, failures,
// history, scripts and the page's alert.

#include "platform/web/web_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/net/http_client.h"
#include "tools/sample-server/testing/sample_server_test.h"

namespace {

using platform::Error;
using platform::FrameInfo;
using platform::URLRequest;
using platform::WebNavigation;
using platform::WebView;

// Writes one line per navigation call: "start <url>", "finish <url> <title>", "fail <url> <domain> <code>".
class RecordingNavigationDelegate : public platform::WebNavigationDelegate {
  public:
    std::vector<std::string> log;
    // Grows in step with log: ids[i] is the navigation id of the call that wrote log[i].
    std::vector<uint64_t> ids;
    void webView_didStartProvisionalNavigation(WebView& web, const WebNavigation& n) override {
        log.push_back("start " + n.url);
        ids.push_back(n.id);
    }
    void webView_didFinishNavigation(WebView& web, const WebNavigation& n) override {
        // Address and title are read from the view and not from the navigation, so this line also
        // shows that the view already holds the new page when the delegate is told.
        log.push_back("finish " + web.URL() + " " + web.title());
        ids.push_back(n.id);
    }
    void webView_didFailNavigation_withError(WebView& web, const WebNavigation& n, const Error& e) override {
        // Uses the navigation's own address, because after a failure the view still reports the
        // page it showed before.
        log.push_back("fail " + n.url + " " + e.domain + " " + std::to_string(e.code));
        ids.push_back(n.id);
    }
};

// Gives each test a web view with a recording delegate and three small pages on the sample server.
// Tests call load() for a complete load, or loadRequest() followed by settle() when they need to
// look at the state in between.
class WebViewTest : public testsupport::SampleServerTest {
  protected:
    void SetUp() override {
        // The base fixture goes first, as the pages written below and the addresses from page()
        // rely on it.
        SampleServerTest::SetUp();
        web_ = platform::View::create<WebView>(platform::Rect(0, 0, 320, 480));
        web_->setNavigationDelegate(delegate_);
        writeDataFile("pages/a.html", "<html><head><title>页面 A</title></head><body>a</body></html>");
        writeDataFile("pages/b.html", "<html><head><title>B</title></head><body>b</body></html>");
        writeDataFile("pages/c.html", "<html><head><title>C</title></head><body>c</body></html>");
    }

    std::string page(const std::string& name) const { return url("pages/" + name); }

    // Loads and waits until the load has ended either way.
    void load(const std::string& address) {
        web_->loadRequest(URLRequest::withURL(address));
        settle();
    }
    // Waits until the load has ended and the app is done (every reply on its way handled).
    void settle() {
        // A failed ASSERT in a helper returns from the helper only, so the calling test carries on
        // with its own checks afterwards.
        ASSERT_TRUE(runUntil([&] { return !web_->isLoading(); })) << "the load never ended";
        SampleServerTest::settle();
    }

    std::shared_ptr<RecordingNavigationDelegate> delegate_ = std::make_shared<RecordingNavigationDelegate>();
    std::shared_ptr<WebView> web_;
};

TEST_F(WebViewTest, LoadReportsStartThenFinishWithThePageTitle) {
    // No turn of the loop runs between this call and settle(), so the checks in between see the
    // state loadRequest leaves behind at once: loading, the new address already reported, and no
    // delegate call yet.
    auto navigation = web_->loadRequest(URLRequest::withURL(page("a.html")));
    EXPECT_TRUE(web_->isLoading());
    EXPECT_EQ(web_->URL(), page("a.html"));
    EXPECT_TRUE(delegate_->log.empty()) << "the start is told on a later turn of the loop";
    settle();

    EXPECT_EQ(delegate_->log,
              (std::vector<std::string>{"start " + page("a.html"), "finish " + page("a.html") + " 页面 A"}));
    // Start and finish carry the id that loadRequest returned, which is how a caller matches
    // delegate calls to its own request.
    EXPECT_EQ(delegate_->ids, (std::vector<uint64_t>{navigation.id, navigation.id}));
    EXPECT_EQ(web_->title(), "页面 A");
    EXPECT_NE(web_->pageContent().find("<body>a</body>"), std::string::npos);
    auto requests = server().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/pages/a.html");
}

TEST_F(WebViewTest, MissingPageFailsAndTheShownPageStays) {
    load(page("a.html"));
    // Drops the two lines of the first load, so the size check below counts the failing load
    // alone.
    delegate_->log.clear();

    load(page("missing.html"));

    ASSERT_EQ(delegate_->log.size(), 2u);
    EXPECT_EQ(delegate_->log[0], "start " + page("missing.html"));
    // For an HTTP failure the error code is the status itself, here 404.
    EXPECT_EQ(delegate_->log[1], "fail " + page("missing.html") + " " + platform::kHttpErrorDomain + " 404");
    EXPECT_EQ(web_->URL(), page("a.html"));
    EXPECT_EQ(web_->title(), "页面 A");
    // The failed load left no history entry. Had it been added after a.html, there would be a page
    // to go back to.
    EXPECT_FALSE(web_->canGoBack());
}

// Relies on nothing listening on port 1 of the local machine, so the connection fails before there
// is any HTTP status. The error keeps the HTTP domain but has code -1, which cannot be mistaken
// for a status.
TEST_F(WebViewTest, UnreachableServerFailsAsATransportError) {
    load("http://127.0.0.1:1/v1/user.html");
    ASSERT_EQ(delegate_->log.size(), 2u);
    EXPECT_EQ(delegate_->log[1],
              std::string("fail http://127.0.0.1:1/v1/user.html ") + platform::kHttpErrorDomain + " -1");
    // No page was ever shown, so the view falls back to an empty address and not to the one that
    // failed.
    EXPECT_EQ(web_->URL(), "");
}

TEST_F(WebViewTest, AddressesOtherThanWebPagesEndWithoutANetworkRequest) {
    struct Case {
        std::string url;
        // The last log line expected. The one for about:blank ends in a space because the delegate
        // writes address, space, title, and the title is empty.
        std::string last;
    };
    const std::string domain = platform::kWebViewErrorDomain;
    // One case for each way out: a blank page finishes, a scheme the view does not load fails with
    // -1002, and text that is no address fails with -1000. Even the refused ones report a start
    // first.
    for (const Case& c : {Case{"about:blank", "finish about:blank "},
                          Case{"file:///etc/passwd", "fail file:///etc/passwd " + domain + " -1002"},
                          Case{"no address", "fail no address " + domain + " -1000"}}) {
        delegate_->log.clear();
        load(c.url);
        ASSERT_EQ(delegate_->log.size(), 2u) << c.url;
        EXPECT_EQ(delegate_->log[0], "start " + c.url);
        EXPECT_EQ(delegate_->log[1], c.last);
    }
    // Checked once after the loop, so it covers all three cases.
    EXPECT_EQ(server().requestCount(), 0u);
}

// Both loads are requested before the loop turns. The first still gets its full pair of calls, a
// start and then a failure with -999, and only after that does the second one start.
TEST_F(WebViewTest, NewLoadCancelsTheRunningOne) {
    auto first = web_->loadRequest(URLRequest::withURL(page("a.html")));
    auto second = web_->loadRequest(URLRequest::withURL(page("b.html")));
    settle();

    EXPECT_EQ(delegate_->log, (std::vector<std::string>{
                                  "start " + page("a.html"),
                                  "fail " + page("a.html") + " " + platform::kWebViewErrorDomain + " -999",
                                  "start " + page("b.html"), "finish " + page("b.html") + " B"}));
    // The cancellation is reported under the first navigation's id, so a delegate can tell it from
    // a failure of the load that replaced it.
    EXPECT_EQ(delegate_->ids, (std::vector<uint64_t>{first.id, first.id, second.id, second.id}));
    EXPECT_EQ(web_->title(), "B");
}

TEST_F(WebViewTest, StopLoadingKeepsThePageShown) {
    load(page("a.html"));
    web_->loadRequest(URLRequest::withURL(page("b.html")));
    web_->stopLoading();
    EXPECT_FALSE(web_->isLoading());
    // The base version is called directly because isLoading() is already false and there is no
    // load end to wait for. It gives a late reply for b.html the chance to arrive, so the checks
    // below would notice if it replaced the page.
    SampleServerTest::settle();
    EXPECT_EQ(web_->URL(), page("a.html"));
    EXPECT_EQ(web_->title(), "页面 A");
}

// The history runs a, b, c with c shown. Two steps back reach a, one step forward reaches b, and
// loading a from there cuts off c, which leaves a, b, a.
TEST_F(WebViewTest, HistoryGoesBackAndForwardAndANewPageDropsTheForwardList) {
    load(page("a.html"));
    load(page("b.html"));
    load(page("c.html"));
    EXPECT_TRUE(web_->canGoBack());
    EXPECT_FALSE(web_->canGoForward());

    web_->goBack();
    settle();
    EXPECT_EQ(web_->title(), "B");
    web_->goBack();
    settle();
    EXPECT_EQ(web_->title(), "页面 A");
    EXPECT_FALSE(web_->canGoBack());
    // At the first entry there is nowhere to go, and the returned navigation has id 0 to say that
    // no load began.
    EXPECT_EQ(web_->goBack().id, 0u);

    web_->goForward();
    settle();
    EXPECT_EQ(web_->title(), "B");
    EXPECT_TRUE(web_->canGoForward());

    load(page("a.html"));
    EXPECT_FALSE(web_->canGoForward());
    EXPECT_EQ(web_->backForwardList(),
              (std::vector<std::string>{page("a.html"), page("b.html"), page("a.html")}));

    web_->reload();
    settle();
    // A reload loads the current entry again without adding one, so the list stays at three.
    EXPECT_EQ(web_->backForwardList().size(), 3u);
    EXPECT_EQ(web_->requestedURLs().back(), page("a.html"));
}

TEST_F(WebViewTest, ReloadFetchesThePageAgain) {
    load(page("a.html"));
    // Changes the file between the two loads, so the new title can only come from a second fetch.
    // The bare title element also shows that no surrounding html or head is needed.
    writeDataFile("pages/a.html", "<title>changed</title>");
    web_->reload();
    settle();
    EXPECT_EQ(web_->title(), "changed");
    // One request for the load and one for the reload, so the second was not answered from a
    // cache.
    EXPECT_EQ(server().requestCount(), 2u);
}

TEST_F(WebViewTest, ReleasedWebViewTellsNothingMore) {
    web_->loadRequest(URLRequest::withURL(page("a.html")));
    // The weak pointer shows that the running load does not keep the view alive: dropping the
    // fixture's pointer destroys it at once.
    std::weak_ptr<WebView> weak = web_;
    web_.reset();
    EXPECT_TRUE(weak.expired());
    // A second view loading the same page afterwards: once it has its page, the first reply is in.
    auto probe = platform::View::create<WebView>();
    probe->loadRequest(URLRequest::withURL(page("a.html")));
    ASSERT_TRUE(runUntil([&] { return !probe->isLoading(); }));
    SampleServerTest::settle();
    // The probe has no delegate, so any line here would have come from the released view.
    EXPECT_TRUE(delegate_->log.empty());
}

TEST_F(WebViewTest, EvaluatedScriptsAreRecordedAndCompleteLater) {
    int completions = 0;
    // Starts as true so that the later check passes only if the completion really ran and got a
    // null error.
    bool sawError = true;
    web_->evaluateJavaScript("kweb.execCallback('a','b')",
                             [&](const std::optional<platform::Json>& result, const Error* error) {
                                 ++completions;
                                 sawError = error != nullptr;
                                 // Success is told by the null error alone. The result stays empty
                                 // here, so callers must not take an empty result for a failure.
                                 EXPECT_FALSE(result.has_value());
                             });
    // Passing no completion is allowed, and the script is still recorded.
    web_->evaluateJavaScript("kweb.doEvent()");
    EXPECT_EQ(completions, 0) << "a script completes on a later turn, never inline";
    loop().runUntilIdle();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(sawError);
    EXPECT_EQ(web_->evaluatedScripts(),
              (std::vector<std::string>{"kweb.execCallback('a','b')", "kweb.doEvent()"}));
}

// The records of scripts run (with their frames) and of addresses asked keep the latest entries only.
TEST_F(WebViewTest, TheRecordsOfScriptsAndLoadsKeepTheLatestOnly) {
    const size_t kept = WebView::kRecordsKept;
    // The page is loaded before the frame is added, because a new document discards the sub frames
    // of the one before it.
    const FrameInfo sub = [&] {
        web_->loadRequest(URLRequest::withURL("about:blank"));
        loop().runUntilIdle();
        return web_->addSubFrame("about:blank#sub");
    }();
    // Three times the limit is evaluated, with odd numbers going to the sub frame and even ones to
    // the main frame, so a script and its frame can be checked as a pair.
    for (size_t i = 0; i < 3 * kept; ++i) {
        if (i % 2)
            web_->evaluateJavaScript("s" + std::to_string(i), sub, {});
        else
            web_->evaluateJavaScript("s" + std::to_string(i));
    }
    ASSERT_EQ(web_->evaluatedScripts().size(), kept);
    ASSERT_EQ(web_->evaluatedScriptFrames().size(), kept);
    for (size_t at = 0; at < kept; ++at) {
        // Of the scripts s0 to s(3 * kept - 1) the last kept remain, so the oldest left is number
        // 2 * kept. With a limit of 4 that would be s8 to s11. The parity of i then tells which
        // frame is expected, which fails if the two records are trimmed out of step.
        const size_t i = 2 * kept + at;
        EXPECT_EQ(web_->evaluatedScripts()[at], "s" + std::to_string(i));
        EXPECT_EQ(web_->evaluatedScriptFrames()[at].isMainFrame, i % 2 == 0) << i;
    }
    for (size_t i = 0; i < kept + 3; ++i)
        web_->loadRequest(URLRequest::withURL("about:blank#" + std::to_string(i)));
    loop().runUntilIdle();
    EXPECT_EQ(web_->requestedURLs().size(), kept);
    // The loop above counts from 0 to kept + 2, so this is the last address asked, and it sits at
    // the back of the record.
    EXPECT_EQ(web_->requestedURLs().back(), "about:blank#" + std::to_string(kept + 2));
}

TEST_F(WebViewTest, ScriptOfAReleasedWebViewCompletesWithAnError) {
    // Empty until the completion runs, which keeps "never called" apart from 0, "called without an
    // error".
    std::optional<long> code;
    web_->evaluateJavaScript("kweb.doEvent()", [&](const std::optional<platform::Json>&, const Error* error) {
        code = error ? error->code : 0;
    });
    // The view goes away before the loop has turned, with the completion still pending. It must be
    // called all the same, with Invalidated, so that a caller waiting for it is not left hanging.
    web_.reset();
    loop().runUntilIdle();
    EXPECT_EQ(code, static_cast<long>(platform::WebViewErrorCode::Invalidated));
}

// Keeps the frame each script message came with, as a screen that answers later does.
class FrameKeeper : public platform::ScriptMessageHandler {
  public:
    std::vector<FrameInfo> frames;
    void userContentController_didReceiveScriptMessage(platform::UserContentController&,
                                                       const platform::ScriptMessage& m) override {
        // Keeps a copy of the frame as it was when the message came. Its ids do not follow later
        // navigation, which is what the tests on stale frames need.
        frames.push_back(m.frameInfo);
    }
};

// Adds a script message handler and an observer of evaluated scripts, so a test can play both
// sides: a frame that posts a message through asked(), and the app that answers it later through
// answer().
class WebFramesTest : public WebViewTest {
  protected:
    void SetUp() override {
        WebViewTest::SetUp();
        web_->configuration().userContentController->addScriptMessageHandler(keeper_, "yzt");
        // The observer is set on the class and not on one view, and it captures this fixture.
        // TearDown has to clear it, or a script evaluated by a later test would call into a
        // destroyed object.
        WebView::setScriptObserver([this](const WebView&, const std::string& script, const FrameInfo& frame) {
            observed_.push_back(script + " @" + frame.request.url);
        });
    }
    void TearDown() override {
        WebView::setScriptObserver(nullptr);
        WebViewTest::TearDown();
    }
    // The frame a message posted from `from` came with.
    FrameInfo asked(const std::string& from) {
        // The sender is chosen by address. The shown page's own address gives the main frame,
        // while another address gives a sub frame, and posting from that address again gives the
        // same one.
        EXPECT_TRUE(web_->postScriptMessage("yzt", platform::Json::object(), from));
        // Read straight after posting with no turn of the loop, so the handler must have run
        // inside the call.
        return keeper_->frames.back();
    }
    // Evaluates in `frame`; the error code the completion saw (0: none).
    long answer(const std::string& script, const FrameInfo& frame) {
        // A value that no error uses, so a completion that never ran shows up as neither success
        // nor a known code.
        long code = -12345;
        web_->evaluateJavaScript(script, frame,
                                 [&](const std::optional<platform::Json>&, const Error* error) {
                                     code = error ? error->code : 0;
                                 });
        // The completion comes on a later turn and writes to a local by reference, so the loop has
        // to run before this method returns.
        loop().runUntilIdle();
        return code;
    }

    std::shared_ptr<FrameKeeper> keeper_ = std::make_shared<FrameKeeper>();
    std::vector<std::string> observed_;
};

// A frame is matched by two numbers: frameID names the place in the page, documentID the document
// shown there. An answer is delivered only if both still fit, so it cannot reach a page that never
// asked.
TEST_F(WebFramesTest, AScriptForAFrameRunsThereOnlyWhileItShowsTheDocumentThatAsked) {
    load(page("a.html"));
    const std::string inner = "http://share.example/v1/user.html";
    FrameInfo main = asked(page("a.html"));
    FrameInfo sub = asked(inner);
    EXPECT_TRUE(main.isMainFrame);
    EXPECT_FALSE(sub.isMainFrame);
    EXPECT_EQ(sub.securityOrigin.host, "share.example");
    EXPECT_NE(sub.frameID, main.frameID);
    EXPECT_EQ(asked(inner).frameID, sub.frameID) << "the same frame posts again";
    EXPECT_EQ(asked(inner).documentID, sub.documentID);

    EXPECT_EQ(answer("kweb.execCallback('1','k')", sub), 0);
    ASSERT_EQ(web_->evaluatedScriptFrames().size(), 1u);
    EXPECT_FALSE(web_->evaluatedScriptFrames()[0].isMainFrame)
        << "the answer went to the frame, not the page";
    EXPECT_EQ(web_->evaluatedScriptFrames()[0].frameID, sub.frameID);
    EXPECT_EQ(observed_, std::vector<std::string>{"kweb.execCallback('1','k') @" + inner});

    // The frame moves on, even to the same address: the old document's answer is dropped.
    ASSERT_TRUE(web_->navigateSubFrame(sub.frameID, inner));
    EXPECT_EQ(answer("kweb.execCallback('2','k')", sub),
              static_cast<long>(platform::WebViewErrorCode::InvalidFrameTarget));
    // Same place, new document: the frame keeps its frameID and gets another documentID, and an
    // answer to this newer message is accepted again.
    FrameInfo again = asked(inner);
    EXPECT_EQ(again.frameID, sub.frameID);
    EXPECT_NE(again.documentID, sub.documentID);
    EXPECT_EQ(answer("kweb.execCallback('3','k')", again), 0);

    // A frame taken out of the page gets nothing; a frame id of no frame posts nothing.
    web_->removeSubFrame(again.frameID);
    EXPECT_EQ(answer("kweb.execCallback('4','k')", again),
              static_cast<long>(platform::WebViewErrorCode::InvalidFrameTarget));
    EXPECT_FALSE(web_->postScriptMessageFromFrame("yzt", platform::Json::object(), again.frameID));
    // A default FrameInfo matches no frame and is refused. It does not fall back to the main
    // frame.
    EXPECT_EQ(answer("kweb.execCallback('5','k')", FrameInfo{}),
              static_cast<long>(platform::WebViewErrorCode::InvalidFrameTarget));

    // Only answers 1 and 3 were delivered. The refused scripts 2, 4 and 5 leave no trace in the
    // record.
    EXPECT_EQ(web_->evaluatedScripts(),
              (std::vector<std::string>{"kweb.execCallback('1','k')", "kweb.execCallback('3','k')"}));
    EXPECT_EQ(observed_.size(), 2u) << "a dropped script is not told";
}

TEST_F(WebFramesTest, ANewPageEndsTheOldDocumentAndItsFrames) {
    load(page("a.html"));
    FrameInfo main = asked(page("a.html"));
    FrameInfo sub = web_->addSubFrame("http://share.example/v1/user.html");
    EXPECT_EQ(answer("kweb.doEvent()", main), 0);
    EXPECT_TRUE(web_->evaluatedScriptFrames().back().isMainFrame);

    // While the next page loads the old one is still shown; once it is in, the old document is gone.
    web_->loadRequest(URLRequest::withURL(page("b.html")));
    // The main frame keeps its old document until the new page is in, so the answer is still
    // accepted here although a load has begun.
    EXPECT_EQ(answer("kweb.execCallback('while','loading')", main), 0);
    settle();
    EXPECT_EQ(answer("kweb.execCallback('late','main')", main),
              static_cast<long>(platform::WebViewErrorCode::InvalidFrameTarget));
    EXPECT_EQ(answer("kweb.execCallback('late','sub')", sub),
              static_cast<long>(platform::WebViewErrorCode::InvalidFrameTarget));
    EXPECT_TRUE(web_->subFrames().empty());

    // A reload and a move back in the history are new documents as well.
    for (auto move : {+[](WebView& w) { w.reload(); }, +[](WebView& w) { w.goBack(); }}) {
        FrameInfo before = web_->mainFrame();
        move(*web_);
        settle();
        EXPECT_NE(web_->mainFrame().documentID, before.documentID);
        EXPECT_EQ(web_->mainFrame().frameID, before.frameID) << "the main frame stays the same frame";
        EXPECT_EQ(answer("kweb.doEvent()", before),
                  static_cast<long>(platform::WebViewErrorCode::InvalidFrameTarget));
    }
    EXPECT_EQ(answer("kweb.doEvent()", web_->mainFrame()), 0);
    // Scripts for the main frame as such still go to whatever it shows.
    web_->evaluateJavaScript("kweb.doEvent()");
    // The four accepted scripts in order: the first answer to main, the one sent during the load,
    // the one for the current main frame, and the one without a frame. The late ones are absent.
    EXPECT_EQ(web_->evaluatedScripts(),
              (std::vector<std::string>{"kweb.doEvent()", "kweb.execCallback('while','loading')",
                                        "kweb.doEvent()", "kweb.doEvent()"}));
}

// Both numbers are unique across views and not just within one, so a frame handed to the wrong
// view is refused and cannot match a frame there by chance.
TEST_F(WebFramesTest, FramesOfTwoWebViewsNeverShareANumber) {
    auto other = platform::View::create<WebView>();
    EXPECT_NE(other->mainFrame().frameID, web_->mainFrame().frameID);
    EXPECT_NE(other->mainFrame().documentID, web_->mainFrame().documentID);
    FrameInfo mine = web_->mainFrame();
    // Starts at the value for success, so the check below also fails if the completion is never
    // called.
    long code = 0;
    other->evaluateJavaScript("x()", mine, [&](const std::optional<platform::Json>&, const Error* error) {
        code = error ? error->code : 0;
    });
    loop().runUntilIdle();
    EXPECT_EQ(code, static_cast<long>(platform::WebViewErrorCode::InvalidFrameTarget));
    EXPECT_TRUE(other->evaluatedScripts().empty());
}

class RecordingUIDelegate : public platform::WebUIDelegate {
  public:
    std::string message;
    FrameInfo frame;
    // Held and not called, so the test decides when the user closes the alert.
    std::function<void()> completion;
    void webView_runJavaScriptAlertPanelWithMessage_initiatedByFrame_completionHandler(
        WebView&, const std::string& m, const FrameInfo& f, std::function<void()> c) override {
        message = m;
        frame = f;
        completion = std::move(c);
    }
};

TEST_F(WebViewTest, PageAlertWaitsForTheUIDelegateAndCompletesOnce) {
    load(page("a.html"));
    auto ui = std::make_shared<RecordingUIDelegate>();
    web_->setUIDelegate(ui);
    int completed = 0;
    web_->runJavaScriptAlertPanel("保存成功", [&] { ++completed; });

    EXPECT_EQ(ui->message, "保存成功");
    EXPECT_EQ(ui->frame.request.url, page("a.html"));
    EXPECT_TRUE(ui->frame.isMainFrame);
    EXPECT_EQ(completed, 0);
    ui->completion();
    // Calling the completion a second time must have no effect, so the page's callback still
    // counts 1.
    ui->completion();
    EXPECT_EQ(completed, 1);

    // The view must not own its UI delegate: dropping the test's pointer is enough to leave it
    // without one, and the next alert then raises the count from 1 to 2 within the call.
    ui.reset();  // without a UI delegate the page's alert completes at once
    web_->runJavaScriptAlertPanel("x", [&] { ++completed; });
    EXPECT_EQ(completed, 2);
}

TEST_F(WebViewTest, ScrollViewFollowsTheWebViewSize) {
    auto scroll = web_->scrollView();
    EXPECT_EQ(scroll->frame(), platform::Rect(0, 0, 320, 480));
    web_->setFrame(platform::Rect(0, 0, 320, 379));
    // Applies the layout now. The scroll view fetched before the resize is the same object
    // afterwards and takes the new height of 379.
    web_->layoutIfNeeded();
    EXPECT_EQ(scroll->frame(), platform::Rect(0, 0, 320, 379));
    EXPECT_EQ(scroll->superview(), web_);
}

}  // namespace
