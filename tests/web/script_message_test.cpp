// Script messages from pages to the app: handlers by name, held weakly, each message with the true
// origin of the page that posted it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/application.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "platform/web/web_view.h"
#include "tests/support/loop_fixture.h"

namespace {

using platform::Json;
using platform::ScriptMessage;
using platform::UserContentController;
using platform::WebView;

struct Received {
    std::string name;
    Json body;
    platform::FrameInfo frame;
    std::shared_ptr<WebView> webView;
};

// A web screen as the app builds one: it owns its web view and registers itself as the handler "yzt".
class WebScreen : public platform::ViewControllerBase, public platform::ScriptMessageHandler {
  public:
    explicit WebScreen(std::shared_ptr<std::vector<Received>> inbox) : inbox_(std::move(inbox)) {}
    std::string className() const override { return "WebScreen"; }
    void viewDidLoad() override {
        platform::WebViewConfiguration config;
        config.userContentController->addScriptMessageHandler(weakAs<WebScreen>(), "yzt");
        webView = platform::View::create<WebView>(view()->bounds(), config);
        view()->addSubview(webView);
    }
    void userContentController_didReceiveScriptMessage(UserContentController&,
                                                       const ScriptMessage& m) override {
        inbox_->push_back({m.name, m.body, m.frameInfo, m.webView.lock()});
    }
    std::shared_ptr<WebView> webView;

  private:
    std::shared_ptr<std::vector<Received>> inbox_;
};

class ScriptMessageTest : public testsupport::LoopTest {
  protected:
    void SetUp() override {
        LoopTest::SetUp();
        platform::Screen::setSize({375, 667});
        platform::Application::shared().reset();
    }
    void TearDown() override {
        platform::Application::shared().reset();
        LoopTest::TearDown();
    }
    std::shared_ptr<std::vector<Received>> inbox_ = std::make_shared<std::vector<Received>>();
};

TEST_F(ScriptMessageTest, MessageFromAnyPageReachesTheHandlerWithThatPagesOrigin) {
    auto screen = platform::ViewControllerBase::create<WebScreen>(inbox_);
    screen->loadViewIfNeeded();

    struct Case {
        std::string page;
        std::string scheme, host;
        int port;
    };
    // The first is off the host the app trusts; the platform still reports it truthfully.
    for (const Case& c : {Case{"https://evil.example:8443/phish.html", "https", "evil.example", 8443},
                          Case{"http://127.0.0.1:8080/v1/user.html", "http", "127.0.0.1", 8080},
                          Case{"http://127.0.0.1:8080@evil.example/x", "http", "evil.example", 80}}) {
        inbox_->clear();
        Json body = {{"name", "getUserKey"}, {"callbackId", "cb1"}};
        ASSERT_TRUE(screen->webView->postScriptMessage("yzt", body, c.page)) << c.page;
        ASSERT_EQ(inbox_->size(), 1u) << c.page;
        const Received& r = inbox_->front();
        EXPECT_EQ(r.name, "yzt");
        EXPECT_EQ(r.body, body);
        EXPECT_EQ(r.frame.request.url, c.page);
        EXPECT_EQ(r.frame.securityOrigin.scheme, c.scheme) << c.page;
        EXPECT_EQ(r.frame.securityOrigin.host, c.host) << c.page;
        EXPECT_EQ(r.frame.securityOrigin.port, c.port) << c.page;
        EXPECT_EQ(r.webView, screen->webView);
        EXPECT_FALSE(r.frame.isMainFrame) << "no page is shown, so the sender is no main frame";
    }
}

TEST_F(ScriptMessageTest, UnknownHandlerNameGetsNothing) {
    auto screen = platform::ViewControllerBase::create<WebScreen>(inbox_);
    screen->loadViewIfNeeded();
    EXPECT_FALSE(screen->webView->postScriptMessage("other", Json::object(), "http://127.0.0.1/"));
    EXPECT_FALSE(screen->webView->postScriptMessage("YZT", Json::object(), "http://127.0.0.1/"));
    EXPECT_TRUE(inbox_->empty());
}

TEST_F(ScriptMessageTest, ReleasedScreenGetsNoMessageWhileItsWebViewLives) {
    auto screen = platform::ViewControllerBase::create<WebScreen>(inbox_);
    screen->loadViewIfNeeded();
    std::shared_ptr<WebView> web = screen->webView;  // something else keeps the web view
    std::weak_ptr<WebScreen> weakScreen = screen;

    screen.reset();
    EXPECT_TRUE(weakScreen.expired()) << "registering as a handler must not keep the screen alive";
    EXPECT_FALSE(web->postScriptMessage("yzt", Json{{"name", "openLogin"}}, "http://127.0.0.1/"));
    EXPECT_TRUE(inbox_->empty());
    EXPECT_FALSE(web->configuration().userContentController->hasScriptMessageHandler("yzt"));
}

TEST_F(ScriptMessageTest, PoppedWebScreenIsReleasedWithItsWebView) {
    auto root = platform::ViewControllerBase::create();
    auto nav = platform::ViewControllerBase::create<platform::NavigationController>(root);
    auto window = std::make_shared<platform::Window>();
    window->setRootViewController(nav);
    window->makeKeyAndVisible();

    std::weak_ptr<WebScreen> weakScreen;
    std::weak_ptr<WebView> weakWeb;
    {
        auto screen = platform::ViewControllerBase::create<WebScreen>(inbox_);
        nav->pushViewController(screen, false);
        weakScreen = screen;
        weakWeb = screen->webView;
        ASSERT_TRUE(screen->webView->postScriptMessage("yzt", Json{{"name", "x"}}, "http://127.0.0.1/"));
        inbox_->clear();  // the record holds the web view
    }
    nav->popViewControllerAnimated(true);
    advance(platform::ViewControllerBase::kTransitionDuration + 0.1);
    loop().runUntilIdle();

    EXPECT_TRUE(weakScreen.expired()) << "the screen leaked after its pop";
    EXPECT_TRUE(weakWeb.expired()) << "the web view leaked after its screen's pop";
}

TEST_F(ScriptMessageTest, MessageFromTheShownPageComesFromTheMainFrame) {
    auto screen = platform::ViewControllerBase::create<WebScreen>(inbox_);
    screen->loadViewIfNeeded();
    screen->webView->loadRequest(platform::URLRequest::withURL("about:blank"));
    loop().runUntilIdle();
    ASSERT_EQ(screen->webView->URL(), "about:blank");
    ASSERT_TRUE(screen->webView->postScriptMessage("yzt", Json::object(), "about:blank"));
    EXPECT_TRUE(inbox_->back().frame.isMainFrame);
    EXPECT_EQ(inbox_->back().frame.securityOrigin.scheme, "about");
}

// Handler that closes its own screen from inside the message: the controller must survive the call.
class SelfClosingHandler : public platform::ScriptMessageHandler {
  public:
    std::shared_ptr<UserContentController>* owner = nullptr;
    int calls = 0;
    void userContentController_didReceiveScriptMessage(UserContentController& c,
                                                       const ScriptMessage&) override {
        ++calls;
        owner->reset();  // the last outside reference to the controller goes away
        c.removeAllScriptMessageHandlers();
    }
};

TEST_F(ScriptMessageTest, HandlerMayDropEverythingWhileItRuns) {
    auto controller = UserContentController::create();
    auto handler = std::make_shared<SelfClosingHandler>();
    handler->owner = &controller;
    ASSERT_TRUE(controller->addScriptMessageHandler(handler, "yzt"));
    auto* raw = controller.get();
    ScriptMessage message{"yzt", Json::object(), {}, {}};
    EXPECT_TRUE(raw->deliver(message));
    EXPECT_EQ(handler->calls, 1);
    EXPECT_EQ(controller, nullptr);
}

TEST_F(ScriptMessageTest, NameIsHeldByOneLivingHandler) {
    auto controller = UserContentController::create();
    auto first = platform::ViewControllerBase::create<WebScreen>(inbox_);
    auto second = platform::ViewControllerBase::create<WebScreen>(inbox_);

    EXPECT_FALSE(controller->addScriptMessageHandler(first, ""));
    EXPECT_TRUE(controller->addScriptMessageHandler(first, "yzt"));
    EXPECT_FALSE(controller->addScriptMessageHandler(second, "yzt")) << "a living handler keeps its name";
    EXPECT_TRUE(controller->addScriptMessageHandler(second, "other"));
    EXPECT_EQ(controller->scriptMessageHandlerNames(), (std::vector<std::string>{"other", "yzt"}));

    first.reset();
    EXPECT_TRUE(controller->addScriptMessageHandler(second, "yzt")) << "a gone handler's name is free again";
    controller->removeScriptMessageHandlerForName("other");
    EXPECT_EQ(controller->scriptMessageHandlerNames(), (std::vector<std::string>{"yzt"}));
    EXPECT_TRUE(controller->deliver(ScriptMessage{"yzt", Json::object(), {}, {}}));
    EXPECT_EQ(inbox_->size(), 1u);
}

}  // namespace
