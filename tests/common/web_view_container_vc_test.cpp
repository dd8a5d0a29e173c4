/*
 * Checks the bridge between web pages and native screens by posting messages as a page would,
 * letting the loop go idle and comparing what came back. Results show up as scripts evaluated in a
 * given frame, as requests at the sample server, or as changes to the navigation stack and the
 * presented controller. BridgeTest holds the web screen and its navigation controller, which its
 * posting and reading helpers use, so a screen must be launched before a message is posted.
 * Sign-in, settings and the picked picture's file outlive a single screen, so tests set them
 * explicitly. A smaller fixture at the end covers the advertisement screen.
 */
#include "common/web_view_container_vc.h"

#include <gtest/gtest.h>

#include "common/ad_browser.h"
#include "common/jump_view_controller.h"
#include "common/notification_names.h"
#include "platform/foundation/app_folders.h"
#include "platform/foundation/encoding.h"
#include "platform/foundation/files.h"
#include "platform/foundation/full_disk.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/text.h"
#include "platform/foundation/user_defaults.h"
#include "platform/picker/image_picker_controller.h"
#include "platform/picker/photo_browser.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "platform/ui/testing/text_measure_record.h"
#include "service/hand_over.h"
#include "tests/app/app_screen_fixture.h"

using namespace platform;
using platform::testing::Query;

namespace {

// A screen without content, used to fill a navigation stack and to stand for the scenes and
// classes the bridge opens.
class Plain : public ViewControllerBase {
  public:
    std::string className() const override { return "Plain"; }
};

class BridgeTest : public AppScreenTest {
  protected:
    void SetUp() override {
        AppScreenTest::SetUp();
        JumpViewController::registerClass();
    }
    // A web screen on top of `below` plain screens in a navigation stack, on screen.
    std::shared_ptr<JumpViewController> showWebScreen(size_t below = 1) {
        std::vector<std::shared_ptr<ViewControllerBase>> stack;
        // The stack ends up with `below` + 1 screens: the default gives 2, the count that tests
        // compare with to show that nothing was opened.
        for (size_t i = 0; i < below; ++i) stack.push_back(ViewControllerBase::create<Plain>());
        web_ = ViewControllerBase::create<JumpViewController>();
        web_->setHtmlAddress(page());
        stack.push_back(web_);
        // The controller is created on the first screen and then given the whole list, so the web
        // screen is on top from the start without a push.
        nav_ = ViewControllerBase::create<NavigationController>(stack.front());
        nav_->setViewControllers(stack);
        launch(nav_);
        // Scripts evaluated while the screen came up are dropped; the comparisons in the tests are
        // exact and must hold just the answers to their own messages.
        web_->webView()->clearEvaluatedScripts();
        return web_;
    }
    // An address on the test server, which the bridge serves until a test changes kSharePageHost.
    std::string page() const { return baseUrl() + "/pages/demo/user.html"; }
    // The page at `from` posts the message; the loop runs until idle.
    void post(const Json& body, const std::string& from) {
        // The message goes through the web view's handler "yzt", as a page's own would. An address
        // other than the shown page's stands for a frame inside it.
        web_->webView()->postScriptMessage("yzt", body, from);
        ui().runUntilIdle();
    }
    void post(const Json& body) { post(body, page()); }
    // The callback answers evaluated in the page (the nudges "kweb.doEvent()" left out).
    std::vector<std::string> scripts() const {
        std::vector<std::string> answers;
        // rfind with position 0 can match nowhere but at the start, so this keeps the scripts that
        // begin with the callback's name. It does not tell the main frame from a frame inside;
        // mainFrameScripts and frameScripts do.
        for (const auto& script : web_->webView()->evaluatedScripts())
            if (script.rfind("kweb.execCallback(", 0) == 0) answers.push_back(script);
        return answers;
    }

    std::shared_ptr<JumpViewController> web_;
    std::shared_ptr<NavigationController> nav_;
};

TEST(CallbackScriptTest, EscapesBothValuesAsScriptStringContent) {
    struct Case {
        std::string id, value, script;
    };
    // The values end up between single quotes, so a quote, a backslash and line ends must be
    // escaped, in the id as well as the value. U+2028 and U+2029, given here as UTF-8 bytes, count
    // as line ends in older script engines. Double quotes need nothing. In the last row the text
    // would close the string and run as script if its quotes were passed as they are.
    const Case cases[] = {
        {"7", "", "kweb.execCallback('7','')"},
        {"a'b", "x", "kweb.execCallback('a\\'b','x')"},
        {"1\n2", "c:\\d", "kweb.execCallback('1\\n2','c:\\\\d')"},
        {"r\r", "\xE2\x80\xA8|\xE2\x80\xA9", "kweb.execCallback('r\\r','\\u2028|\\u2029')"},
        {"9", "{\"code\":\"200\"}", "kweb.execCallback('9','{\"code\":\"200\"}')"},
        {"中", "稻'); alert(1); ('", "kweb.execCallback('中','稻\\'); alert(1); (\\'')"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WebViewContainerVC::callbackScript(c.id, c.value), c.script) << c.id;
}

TEST_F(BridgeTest, GetUserKeyAnswersTheKeyOrNothingWhenSignedOut) {
    showWebScreen();
    // Signed out, the page still gets its callback, with an empty value, so it is not left
    // waiting.
    post({{"name", "getUserKey"}, {"callbackId", "cb1"}});
    EXPECT_EQ(scripts(), std::vector<std::string>{"kweb.execCallback('cb1','')"});

    manager().setUid("key-7");
    web_->webView()->clearEvaluatedScripts();
    // The id comes from the page too: its quote and line break are escaped in the answer, like a
    // value would be.
    post({{"name", "getUserKey"}, {"callbackId", "it's\nmine"}});
    EXPECT_EQ(scripts(), std::vector<std::string>{"kweb.execCallback('it\\'s\\nmine','key-7')"});
}

TEST_F(BridgeTest, OnlyFramesOfTheSharePageHostAreServed) {
    showWebScreen();
    manager().setUid("key-7");
    manager().setCropID("3");
    const std::string port = std::to_string(server().port());
    // Each differs from the served address in a way that a loose comparison could miss. A search
    // for the share host anywhere in the text would accept the one with it in the query, and a
    // test of the beginning would accept the one with it before the @.
    const std::string strangers[] = {
        "http://example.com/v1/user.html",
        "http://localhost:" + port + "/v1/user.html",                                 // another host name
        "http://127.0.0.1:" + std::to_string(server().port() + 1) + "/v1/user.html",  // another port
        "https://127.0.0.1:" + port + "/v1/user.html",                                // another scheme
        "http://127.0.0.1:" + port + "@example.com/v1/user.html",  // user info, not the host
        "http://example.com/?u=" + baseUrl(),
        "about:blank",
    };
    // One message that reads, one that changes shared state and one that signs out: a refused
    // sender must get no answer and also leave no effect, so the crop id and the key are compared
    // afterwards.
    for (const auto& from : strangers) {
        post({{"name", "getUserKey"}, {"callbackId", "1"}}, from);
        post({{"name", "CropCircleViewController"}, {"cropID", "99"}}, from);
        post({{"name", "outLogin"}}, from);
    }
    EXPECT_TRUE(scripts().empty());
    EXPECT_EQ(manager().cropID(), std::optional<std::string>("3"));
    EXPECT_EQ(manager().uid(), std::optional<std::string>("key-7"));

    // The check is made per message with the setting as it stands: the same page is served once the
    // share host is its host.
    Settings::shared().set(Settings::kSharePageHost, "http://example.com");
    // With the setting changed, the roles swap: the other host gets the key and the page served so
    // far gets nothing, so one answer is expected from two asks.
    post({{"name", "getUserKey"}, {"callbackId", "1"}}, "http://example.com/v1/user.html");
    post({{"name", "getUserKey"}, {"callbackId", "2"}}, page());
    EXPECT_EQ(scripts(), std::vector<std::string>{"kweb.execCallback('1','key-7')"});
}

// The answers evaluated in the page's main frame itself.
std::vector<std::string> mainFrameScripts(const WebView& web) {
    std::vector<std::string> out;
    // The scripts and their frames are two lists in step: entry i of one belongs to entry i of the
    // other. Unlike scripts(), this keeps the nudges too.
    for (size_t i = 0; i < web.evaluatedScripts().size(); ++i)
        if (web.evaluatedScriptFrames()[i].isMainFrame) out.push_back(web.evaluatedScripts()[i]);
    return out;
}

TEST_F(BridgeTest, AShareHostFrameInsideAnotherSitesPageGetsItsAnswersAndThePageNone) {
    // The page shown is another site's (the share host is elsewhere); it holds a share-host page in a
    // frame, which asks for the key as the circle page does.
    writeDataFile("pages/demo/user.html", "<html><head><title>广告</title></head></html>");
    // Set before the screen is launched, so the page shown is foreign to the share host from its
    // first message on.
    Settings::shared().set(Settings::kSharePageHost, "http://share.example:8080");
    showWebScreen();
    waitUntil([&] { return !web_->webView()->isLoading(); });
    // Makes sure the outer page really is the one on the test server; otherwise the refusal below
    // would prove nothing.
    ASSERT_EQ(web_->webView()->URL(), page());
    manager().setUid("key-7");
    const std::string framed = "http://share.example:8080/v1/user.html";

    post({{"name", "getUserKey"}, {"callbackId", "page"}});  // the outer page itself: refused
    post({{"name", "getUserKey"}, {"callbackId", "k"}}, framed);
    // The position answer here is four commas, that is five empty fields, and it goes to the frame
    // like the key does.
    post({{"name", "getLocalPosition"}, {"callbackId", "p"}}, framed);
    EXPECT_EQ(scripts(),
              (std::vector<std::string>{"kweb.execCallback('k','key-7')", "kweb.execCallback('p',',,,')"}));
    EXPECT_TRUE(mainFrameScripts(*web_->webView()).empty()) << "the outer page must not see the key";
    // An answer sent to the right address but in another frame would leak the key to the outer
    // page, so the frame of each script is compared, not just the text.
    for (const auto& frame : web_->webView()->evaluatedScriptFrames()) EXPECT_EQ(frame.request.url, framed);
}

TEST_F(BridgeTest, AnAnswerAfterTheFrameOrThePageMovedOnIsDropped) {
    writeDataFile("pages/demo/user.html", "<html><head><title>圈子</title></head></html>");
    showWebScreen();
    waitUntil([&] { return !web_->webView()->isLoading(); });
    auto webView = web_->webView();
    const std::string framed = baseUrl() + "/v1/frame.html";

    // A frame asks for a native alert, then shows another document before the user answers.
    post({{"name", "invokeNativeAlert"}, {"callbackId", "a1"}, {"message", "确认删除？"}}, framed);
    // Posting from an address other than the page's made this frame; it is the one sent on to a
    // new document below.
    ASSERT_EQ(webView->subFrames().size(), 1u);
    // The frame moves to the same address again. The address alone therefore cannot decide whether
    // an answer is still wanted: the document has to be the one that asked.
    ASSERT_TRUE(webView->navigateSubFrame(webView->subFrames()[0].frameID, framed));
    ui().advance(1);
    ui().pressAlertAction("确定");
    EXPECT_TRUE(scripts().empty());

    // The page itself asks, then reloads (a new document) before the user answers.
    post({{"name", "invokeNativeAlert"}, {"callbackId", "a2"}, {"message", "确认删除？"}});
    // A reload keeps the page's address but makes a new document, so the alert that is still open
    // belongs to a page that is gone.
    webView->reload();
    waitUntil([&] { return !webView->isLoading(); });
    ui().advance(1);
    ui().pressAlertAction("取消");
    EXPECT_TRUE(scripts().empty());

    // Asked again by the page as it is now, the answer arrives.
    post({{"name", "invokeNativeAlert"}, {"callbackId", "a3"}, {"message", "确认删除？"}});
    ui().advance(1);
    ui().pressAlertAction("确定");
    EXPECT_EQ(mainFrameScripts(*webView), std::vector<std::string>{"kweb.execCallback('a3','true')"});

    // A picture picked for a frame goes back to that frame; its upload's reply, which comes after the
    // frame has gone, goes nowhere.
    useBundledData();
    manager().setUid("key-7");
    webView->clearEvaluatedScripts();
    post({{"name", "selectUserHeaderImage"}, {"callbackId", "pic"}, {"noCut", 1}}, framed);
    ui().pressAlertAction("相册");
    ui().advance(1);
    // Hands the picture to the screen as if the user had chosen it in the library. The pick is
    // uncut, so no cropping step comes before the answer.
    web_->controller()->didPick(Image::filled(8, 8, Rgba{10, 200, 30, 255}),
                                ImagePickerSourceType::PhotoLibrary, "");
    ui().advance(1);
    ASSERT_EQ(scripts().size(), 1u);
    EXPECT_FALSE(webView->evaluatedScriptFrames()[0].isMainFrame);
    EXPECT_EQ(webView->evaluatedScriptFrames()[0].request.url, framed);

    webView->clearEvaluatedScripts();
    // Replies are held so that the upload has reached the server but is unanswered when its frame
    // is removed; otherwise the reply could arrive first.
    server().holdReplies(true);
    post({{"name", "upLoadImage"}, {"callbackId", "up"}}, framed);
    ASSERT_TRUE(server().waitForHeld(1));
    webView->removeSubFrame(webView->subFrames()[0].frameID);
    server().releaseAll();
    server().holdReplies(false);
    // All replies must be in and handled before the scripts are looked at, or an empty list would
    // just mean that the answer is late.
    waitUntil(allRequestsAnswered);
    ui().runUntilIdle();
    // The upload itself went out once; it is the reply that was dropped.
    EXPECT_EQ(server().requestsTo("/api/test/upload.ashx", "user").size(), 1u);
    EXPECT_TRUE(scripts().empty());
}

// The answers evaluated in frames inside the page, each with the frame's address first.
std::vector<std::string> frameScripts(const WebView& web) {
    std::vector<std::string> out;
    // The counterpart of mainFrameScripts: each evaluated script is in exactly one of the two
    // lists, so a test can show both who got an answer and who got none.
    for (size_t i = 0; i < web.evaluatedScripts().size(); ++i)
        if (!web.evaluatedScriptFrames()[i].isMainFrame)
            out.push_back(web.evaluatedScriptFrames()[i].request.url + " " + web.evaluatedScripts()[i]);
    return out;
}

TEST_F(BridgeTest, AnAlertsAnswerGoesOnlyToThePageThatAskedForIt) {
    writeDataFile("pages/demo/user.html", "<html><head><title>圈子</title></head></html>");
    showWebScreen();
    waitUntil([&] { return !web_->webView()->isLoading(); });
    auto webView = web_->webView();
    const std::string framed = baseUrl() + "/v1/frame.html";

    // The page's alert is on screen; a frame asks for one of its own: it is refused at once, and the
    // alert on screen stays the page's.
    post({{"name", "invokeNativeAlert"}, {"callbackId", "page"}, {"message", "确认删除这张图片？"}});
    // The refusal is the answer 'false', given at once without the user having pressed anything,
    // so the frame's script is not left waiting behind the page's alert.
    post({{"name", "invokeNativeAlert"}, {"callbackId", "frame"}, {"message", "确认支付？"}}, framed);
    EXPECT_TRUE(ui().exists(Query::text("确认删除这张图片？")));
    EXPECT_FALSE(ui().exists(Query::text("确认支付？")));
    EXPECT_EQ(frameScripts(*webView),
              std::vector<std::string>{framed + " kweb.execCallback('frame','false')"});
    EXPECT_TRUE(mainFrameScripts(*webView).empty());

    ui().advance(1);
    ui().pressAlertAction("确定");
    EXPECT_EQ(mainFrameScripts(*webView), std::vector<std::string>{"kweb.execCallback('page','true')"});
    EXPECT_EQ(frameScripts(*webView).size(), 1u) << "the frame got no answer meant for the page";

    // Once the alert is gone, the frame's next ask shows and its answer is its own.
    webView->clearEvaluatedScripts();
    // The earlier alert has been answered, so the same frame is no longer refused: its alert
    // shows, and 'false' now comes from the button 取消. The scripts were cleared above to keep the
    // two 'false' answers apart.
    post({{"name", "invokeNativeAlert"}, {"callbackId", "frame2"}, {"message", "确认支付？"}}, framed);
    ui().advance(1);
    ui().pressAlertAction("取消");
    EXPECT_EQ(frameScripts(*webView),
              std::vector<std::string>{framed + " kweb.execCallback('frame2','false')"});
    EXPECT_TRUE(mainFrameScripts(*webView).empty());
}

TEST_F(BridgeTest, EachPictureSaveAnswersItsOwnAskWhileAnAlertIsShown) {
    writeDataFile("pages/demo/user.html", "<html><head><title>圈子</title></head></html>");
    // The picture is put where the test server will serve it, so that the frame's save can succeed
    // while the page's cannot.
    writeDataFile("static/pictures/leaf.png", Image::filled(4, 4, Rgba{10, 200, 30, 128})->encodePNG());
    showWebScreen();
    waitUntil([&] { return !web_->webView()->isLoading(); });
    auto webView = web_->webView();
    const std::string framed = baseUrl() + "/v1/frame.html";

    // An alert of the page is waiting for the user; a frame saves a picture and the page saves one
    // that cannot be read: each save answers its own ask, and the alert keeps its own.
    post({{"name", "invokeNativeAlert"}, {"callbackId", "ask"}, {"message", "确认删除这张图片？"}});
    post({{"name", "SaveImgToDevice"},
          {"callbackId", "save1"},
          {"url", baseUrl() + "/static/pictures/leaf.png"}},
         framed);
    // Not a usable address, so this save answers 'false'. It must not be taken for the answer to
    // the alert, which is waiting in the same page.
    post({{"name", "SaveImgToDevice"}, {"callbackId", "save2"}, {"url", "not an address"}});
    // The frame's picture has to be fetched first, so its answer comes later than the post.
    waitUntil([&] { return frameScripts(*webView).size() == 1; });
    EXPECT_EQ(frameScripts(*webView),
              std::vector<std::string>{framed + " kweb.execCallback('save1','true')"});
    EXPECT_EQ(mainFrameScripts(*webView), std::vector<std::string>{"kweb.execCallback('save2','false')"});

    ui().advance(1);
    ui().pressAlertAction("确定");
    // The order shows the independence: the save was asked for after the alert but answered before
    // it, and the alert's answer came when the button was pressed.
    EXPECT_EQ(mainFrameScripts(*webView), (std::vector<std::string>{"kweb.execCallback('save2','false')",
                                                                    "kweb.execCallback('ask','true')"}));
    EXPECT_EQ(frameScripts(*webView).size(), 1u);
}

TEST_F(BridgeTest, APickedPictureGoesToThePageThatAskedAndAnAskWhileAChoiceShowsIsRefused) {
    writeDataFile("pages/demo/user.html", "<html><head><title>圈子</title></head></html>");
    const std::string framed = baseUrl() + "/v1/frame.html";
    // When the frame asks: while the page's pick offers its sources, while its picker shows, while
    // the page's own alert waits (the page's pick then comes after it).
    enum class While { sourceChoice, picker, alert };
    // Each moment gets a new screen, so no alert, picker or format is carried from one pass to the
    // next.
    for (While moment : {While::sourceChoice, While::picker, While::alert}) {
        SCOPED_TRACE(static_cast<int>(moment));
        showWebScreen();
        waitUntil([&] { return !web_->webView()->isLoading(); });
        auto webView = web_->webView();
        // The answers evaluated in the page itself (its nudges left out).
        auto pageAnswers = [&] {
            // The page receives nudges as well as answers once a picture is picked; dropping them
            // lets the count of answers be exact.
            std::vector<std::string> answers;
            for (const auto& script : mainFrameScripts(*webView))
                if (script.rfind("kweb.execCallback(", 0) == 0) answers.push_back(script);
            return answers;
        };
        // The frame asks for a picture while another ask is under way: it alone is told no.
        auto askForAPictureFromTheFrame = [&] {
            // Width and height of 1 would set the format to 1 if this ask were taken up. The
            // page's own pick has format -1, so the comparison further down shows whether the
            // refused ask left a trace.
            post({{"name", "selectUserHeaderImage"},
                  {"callbackId", "frame-pick"},
                  {"width", 1},
                  {"height", 1}},
                 framed);
            EXPECT_EQ(frameScripts(*webView),
                      std::vector<std::string>{framed + " kweb.execCallback('frame-pick','false')"});
        };
        // Here the page's pick comes after the alert. The frame asks and is refused while the
        // alert shows, then the alert is answered and the scripts cleared, which is why no frame
        // answer is expected at the end of this pass.
        if (moment == While::alert) {
            post({{"name", "invokeNativeAlert"}, {"callbackId", "ask"}, {"message", "确认删除这张图片？"}});
            askForAPictureFromTheFrame();
            ui().advance(1);
            ui().pressAlertAction("确定");
            ui().advance(1);
            webView->clearEvaluatedScripts();
        }
        // The pick under way in the other two passes: uncut, so the picture is answered with no
        // cropping step.
        post({{"name", "selectUserHeaderImage"}, {"callbackId", "page-pick"}, {"noCut", 1}});
        // For the picker pass the source is chosen now, so the frame's ask meets the picker rather
        // than the choice.
        if (moment == While::picker) {
            ui().pressAlertAction("相册");
            ui().advance(1);
            ASSERT_EQ(web_->presentedViewController(), web_->controller());
        }
        if (moment != While::alert) {
            askForAPictureFromTheFrame();
            EXPECT_TRUE(pageAnswers().empty());
        }
        // The refused ask changed nothing of the pick under way.
        EXPECT_EQ(web_->callbakId(), "page-pick");
        EXPECT_DOUBLE_EQ(web_->format(), -1);
        // In the picker pass the source was chosen earlier; pressing 相册 again would find no such
        // button.
        if (moment != While::picker) {
            ui().pressAlertAction("相册");
            ui().advance(1);
        }
        // Had the frame's 1 by 1 request been taken up, the picker would have a square crop
        // instead of none.
        EXPECT_EQ(web_->controller()->cropMode(), CropMode::none());
        web_->controller()->didPick(Image::filled(8, 8, Rgba{10, 200, 30, 255}),
                                    ImagePickerSourceType::PhotoLibrary, "");
        ui().advance(1);
        const auto main = pageAnswers();
        // One answer, with the page's id and a JSON text starting with the path: the picture went
        // to the page that asked, and once.
        ASSERT_EQ(main.size(), 1u) << ::testing::PrintToString(main);
        EXPECT_EQ(main[0].rfind("kweb.execCallback('page-pick','{\"path\":", 0), 0u) << main[0];
        EXPECT_EQ(frameScripts(*webView).size(), moment == While::alert ? 0u : 1u)
            << "the frame got no picture meant for the page";
        EXPECT_EQ(web_->presentedViewController(), nullptr);
    }
}

TEST_F(BridgeTest, OpenWebViewOpensOnlyHttpAndHttpsAddresses) {
    showWebScreen();
    // Other schemes, an address without scheme or host, and an http address with nothing after it
    // are ignored; the stack keeps its plain screen and its web screen.
    for (const char* url :
         {"javascript:alert(1)", "file:///etc/passwd", "/v1/user.html", "ftp://x.example/a", "http://"})
        post({{"name", "openWebView"}, {"url", url}});
    EXPECT_EQ(nav_->viewControllers().size(), 2u);

    post({{"name", "openWebView"}, {"url", "https://example.com/a?b=1"}});
    ASSERT_EQ(nav_->viewControllers().size(), 3u);
    auto opened = std::dynamic_pointer_cast<JumpViewController>(nav_->topViewController());
    ASSERT_TRUE(opened);
    // The query reaches the new screen unchanged.
    EXPECT_EQ(opened->htmlAddress(), "https://example.com/a?b=1");
    EXPECT_TRUE(opened->hidesBottomBarWhenPushed()) << "the pushed page carries the flag";
    EXPECT_FALSE(web_->hidesBottomBarWhenPushed());
}

TEST_F(BridgeTest, PictureRequestCropsByTheRatioAndUploadsToItsPath) {
    useBundledData();
    manager().setUid("key-7");
    showWebScreen();
    // The sizes may come as a number or as text: 300 and "200" give the ratio 300 / 200 = 1.5.
    post({{"name", "selectUserHeaderImage"}, {"callbackId", "pic"}, {"width", 300}, {"height", "200"}});
    EXPECT_DOUBLE_EQ(web_->format(), 1.5);
    EXPECT_EQ(web_->callbakId(), "pic");
    ui().pressAlertAction("相册");
    ui().advance(1);
    auto picker = web_->controller();
    ASSERT_EQ(web_->presentedViewController(), picker);
    // The crop box takes a width of 375 and derives its height from the ratio: 375 / 1.5 = 250.
    EXPECT_EQ(picker->cropMode(), CropMode::rectangle(375, 250));

    picker->didPick(Image::filled(60, 40, Rgba{10, 200, 30, 255}), ImagePickerSourceType::PhotoLibrary, "");
    ui().advance(1);
    bool refreshSuppressed = false;
    // The observer is added after the pick and before 选取 is tapped, so the flag can be raised by
    // confirming the crop and not by an earlier step.
    auto token = NotificationCenter::defaultCenter().addObserver(
        notification::kDonotRequestRefresh, [&](const Notification&) { refreshSuppressed = true; });
    // The crop has to be confirmed before anything is written or answered, unlike an uncut pick.
    ui().tap(Query::text("选取"));
    ui().advance(1);
    EXPECT_EQ(web_->presentedViewController(), nullptr);

    const auto file = AppFolders::documents() / "yztTempImage.png";
    auto bytes = readFile(file);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(web_->imagePath(), file.string());
    ASSERT_EQ(scripts().size(), 1u);
    // The page gets both the path of the file and its bytes as base64. The bytes are read back
    // from the file, so the check covers the answer and what was written together.
    Json reply = {{"path", file.string()}, {"text", base64Encode(*bytes)}};
    EXPECT_EQ(scripts()[0], WebViewContainerVC::callbackScript("pic", writeJson(reply, false)));
    EXPECT_TRUE(refreshSuppressed);

    web_->webView()->clearEvaluatedScripts();
    // The message names no picture: the upload takes the one last picked on this screen. A pick
    // with a ratio goes to this path, while the uncut picks in other tests go to
    // /api/test/upload.ashx.
    post({{"name", "upLoadImage"}, {"callbackId", "up"}});
    waitUntil([&] { return !scripts().empty(); });
    auto uploads = server().requestsTo("/api/pub/upload.ashx", "user");
    ASSERT_EQ(uploads.size(), 1u);
    ASSERT_TRUE(uploads[0].file("imgFile"));
    EXPECT_EQ(uploads[0].file("imgFile")->bytes, *bytes);
    EXPECT_EQ(uploads[0].param("key"), std::optional<std::string>("key-7"));
    // The server's reply is passed to the page as text; the start is enough to show that it
    // carries the server's code.
    EXPECT_NE(scripts()[0].find("kweb.execCallback('up','{\"code\":\"200\""), std::string::npos)
        << scripts()[0];
}

TEST_F(BridgeTest, FormatFollowsTheKeysOfThePictureRequest) {
    showWebScreen();
    struct Case {
        Json body;
        double format;
        CropMode crop;
    };
    // A noCut key counts by being there, so even "0" gives -1 and no crop. Without usable sizes
    // the format is 0 and the crop a circle; a width of 0 counts as unusable. Sizes win over
    // noCut: 200 / 100 = 2, and 375 / 2 = 187.5 for the box's height.
    const Case cases[] = {
        {{{"noCut", "0"}}, -1, CropMode::none()},
        {Json::object(), 0, CropMode::circle()},
        {{{"width", 0}, {"height", 100}}, 0, CropMode::circle()},
        {{{"noCut", 1}, {"width", 200}, {"height", 100}}, 2, CropMode::rectangle(375, 187.5)},
    };
    for (const auto& c : cases) {
        // The table is const, so the name is added to a copy.
        Json body = c.body;
        body["name"] = "selectUserHeaderImage";
        post(body);
        EXPECT_DOUBLE_EQ(web_->format(), c.format) << body.dump();
        ui().pressAlertAction("相册");
        ui().advance(1);
        EXPECT_EQ(web_->controller()->cropMode(), c.crop) << body.dump();
        // Cancelling closes the picker before the next case; a new ask while it shows would be
        // refused instead of setting its format.
        ui().tap(Query::text("取消"));
        ui().advance(1);
        EXPECT_EQ(web_->presentedViewController(), nullptr);
    }
    EXPECT_TRUE(scripts().empty()) << "a cancelled pick answers nothing";
}

TEST_F(BridgeTest, UploadSendsNothingWithoutAPicturePickedOnThisScreen) {
    // A file left by an earlier run or another screen is not this screen's pick.
    ASSERT_TRUE(writeFileAtomically(AppFolders::documents() / "yztTempImage.png", "old picture"));
    // Written before the screen exists, at the very path that a pick uses, so a check for the file
    // alone would find it and send it.
    useBundledData();
    manager().setUid("key-7");
    showWebScreen();
    post({{"name", "upLoadImage"}, {"callbackId", "up"}});
    ui().advance(1);
    // Loading the page makes GET requests, so the test looks for any other method instead of
    // expecting no requests.
    for (const auto& request : server().requests()) EXPECT_EQ(request.method, "GET") << request.target;
    EXPECT_TRUE(scripts().empty());
}

// A photo picked uncut, then a head picture asked for and given up (取消 in the choice of source, or
// in the picker): the upload sends the photo where its own pick was for, never as the head picture.
TEST_F(BridgeTest, AnUploadGoesWhereThePickThatWroteTheFileWasForNotWhereACancelledPickWas) {
    useBundledData();
    manager().setUid("key-7");
    for (const char* cancelIn : {"the choice", "the picker"}) {
        SCOPED_TRACE(cancelIn);
        // The requests of the first pass are cleared, so the count of one upload holds in each
        // pass.
        server().clearRequests();
        showWebScreen();
        post({{"name", "selectUserHeaderImage"}, {"callbackId", "photo"}, {"noCut", 1}});
        ui().pressAlertAction("相册");
        ui().advance(1);
        web_->controller()->didPick(Image::filled(8, 8, Rgba{10, 200, 30, 255}),
                                    ImagePickerSourceType::PhotoLibrary, "");
        // The uncut pick is written without a confirming tap, so the picker is already gone here
        // and the file can be read.
        ui().advance(1);
        ASSERT_EQ(web_->presentedViewController(), nullptr);
        const auto photo = readFile(AppFolders::documents() / "yztTempImage.png");
        ASSERT_TRUE(photo);

        post({{"name", "selectUserHeaderImage"}, {"callbackId", "head"}});
        // The second ask already changes format() to 0 before any picture is chosen. The upload
        // therefore cannot go by format(): it needs the format that belongs to the picture on
        // disk, which pictureFormat() gives.
        EXPECT_DOUBLE_EQ(web_->format(), 0);
        if (std::string(cancelIn) == "the choice") {
            ui().pressAlertAction("取消");
        } else {
            // Giving up in the picker goes one step further than in the choice, after the source
            // was chosen, and must leave the earlier photo's standing alone just the same.
            ui().pressAlertAction("相册");
            ui().advance(1);
            ASSERT_EQ(web_->presentedViewController(), web_->controller());
            ui().tap(Query::text("取消"));
        }
        ui().advance(1);
        ASSERT_EQ(web_->presentedViewController(), nullptr);

        web_->webView()->clearEvaluatedScripts();
        post({{"name", "upLoadImage"}, {"callbackId", "up"}});
        waitUntil([&] { return !scripts().empty(); });
        EXPECT_TRUE(server().requestsTo("/api/pub/user/userinfo.ashx", "headpic").empty())
            << "the photo became the head picture";
        // An uncut photo belongs at this path, and its bytes must be those of the first pick,
        // since the cancelled one produced none.
        const auto uploads = server().requestsTo("/api/test/upload.ashx", "user");
        ASSERT_EQ(uploads.size(), 1u);
        ASSERT_TRUE(uploads[0].file("imgFile"));
        EXPECT_EQ(uploads[0].file("imgFile")->bytes, *photo);
    }
}

// A pick is the page load's and the sign-in's it was made for: once the page loaded again, or another
// account (or nobody) is signed in, an upload with no new pick sends nothing, and a sign-out removes
// the picked file.
TEST_F(BridgeTest, APickAllowsAnUploadOnlyForItsPageLoadAndItsSignIn) {
    writeDataFile("pages/demo/user.html", "<html><head><title>圈子</title></head></html>");
    const auto file = AppFolders::documents() / "yztTempImage.png";
    // The first two cases leave the file on disk and still expect no upload. The permission hangs
    // on the page load and the sign-in, so the file's presence must not be taken for it.
    const struct {
        const char* what;
        std::function<void()> then;
        bool fileStays;
    } cases[] = {
        {"the page loaded again",
         [this] {
             web_->webView()->reload();
             waitUntil([&] { return !web_->webView()->isLoading(); });
         },
         true},
        {"another account signed in",
         [this] {
             manager().setUid("key-B");
             manager().setUID("20002");
             manager().saveUid();
         },
         true},
        {"signed out by the page",
         [this] {
             post({{"name", "outLogin"}});
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Signed in before the screen is made and the picture picked, so that the pick belongs to
        // this account. The previous case may have changed accounts or signed out.
        manager().setUid("key-A");
        manager().setUID("10001");
        manager().saveUid();
        showWebScreen();
        waitUntil([&] { return !web_->webView()->isLoading(); });
        post({{"name", "selectUserHeaderImage"}, {"callbackId", "head"}});
        ui().pressAlertAction("相册");
        ui().advance(1);
        web_->controller()->didPick(Image::filled(8, 8, Rgba{10, 200, 30, 255}),
                                    ImagePickerSourceType::PhotoLibrary, "");
        ui().tap(Query::text("选取"));
        ui().advance(1);
        ASSERT_EQ(web_->presentedViewController(), nullptr);
        ASSERT_TRUE(readFile(file)) << "the pick wrote its file";
        // A format of 0 shows that a head picture's pick stands. Without this check, the missing
        // upload below could come from a pick that never took hold.
        ASSERT_EQ(web_->pictureFormat(), std::optional<double>(0));

        c.then();
        EXPECT_EQ(readFile(file).has_value(), c.fileStays);
        // Cleared after the event, so requests made by the reload or the sign-out itself are not
        // mistaken for an upload.
        server().clearRequests();
        web_->webView()->clearEvaluatedScripts();
        post({{"name", "upLoadImage"}, {"callbackId", "up"}});
        ui().advance(1);
        EXPECT_TRUE(server().requestsTo("/api/pub/user/userinfo.ashx", "headpic").empty());
        for (const auto& request : server().requests()) EXPECT_EQ(request.method, "GET") << request.target;
        EXPECT_TRUE(scripts().empty());
    }
}

// A photo picked uncut, then a head picture picked while the disk has no room for it: that pick is
// refused and said, and the upload sends nothing (not the earlier photo as the head picture).
TEST_F(BridgeTest, APickTheDiskCannotTakeIsRefusedAndSaidAndNoEarlierPictureGoesUpForIt) {
    useBundledData();
    manager().setUid("key-7");
    showWebScreen();
    post({{"name", "selectUserHeaderImage"}, {"callbackId", "photo"}, {"noCut", 1}});
    ui().pressAlertAction("相册");
    ui().advance(1);
    web_->controller()->didPick(Image::filled(8, 8, Rgba{10, 200, 30, 255}),
                                ImagePickerSourceType::PhotoLibrary, "");
    ui().advance(1);
    // The earlier photo must really be on disk, or its removal further down would be no finding.
    ASSERT_TRUE(readFile(AppFolders::documents() / "yztTempImage.png"));

    post({{"name", "selectUserHeaderImage"}, {"callbackId", "head"}});
    ui().pressAlertAction("相册");
    ui().advance(1);
    {
        // The disk counts as full for this block, which takes in the confirming tap, since that is
        // when the picture is written.
        FullDiskScope full;
        web_->controller()->didPick(Image::filled(8, 8, Rgba{200, 10, 30, 255}),
                                    ImagePickerSourceType::PhotoLibrary, "");
        ui().tap(Query::text("选取"));
        // A short step, so the message is looked for while it is still on screen; the longer step
        // comes after the block.
        ui().advance(0.1);
        EXPECT_TRUE(ui().exists(Query::text(WebViewContainerVC::kPictureNotKept)));
    }
    ui().advance(1);
    ASSERT_EQ(web_->presentedViewController(), nullptr);
    // With no format kept, the upload has nothing to go by. Keeping the old one would let the
    // first photo go up in answer to the failed pick.
    EXPECT_FALSE(web_->pictureFormat()) << "no pick stands";
    EXPECT_FALSE(readFile(AppFolders::documents() / "yztTempImage.png")) << "the earlier photo's file went";

    server().clearRequests();
    web_->webView()->clearEvaluatedScripts();
    post({{"name", "upLoadImage"}, {"callbackId", "up"}});
    ui().advance(1);
    for (const auto& request : server().requests()) EXPECT_EQ(request.method, "GET") << request.target;
}

TEST_F(BridgeTest, BackToSettingsPopsThreeScreensOrOneWithFiveOnTheStack) {
    // Six plain screens and the web screen make seven; three are popped, which leaves four.
    showWebScreen(6);
    int refreshes = 0;
    auto token = NotificationCenter::defaultCenter().addObserver(notification::kRefreshPersonSetting,
                                                                 [&](const Notification&) { ++refreshes; });
    post({{"name", "backToSettingPersonInfo"}});
    ASSERT_EQ(nav_->viewControllers().size(), 4u);
    EXPECT_EQ(refreshes, 1);
    ui().advance(1);

    // Four plain screens and the web screen make five, the special case: one is popped, so four
    // are left here as well. The counter runs on from the first part, hence 2 at the end.
    showWebScreen(4);
    post({{"name", "backToSettingPersonInfo"}});
    EXPECT_EQ(nav_->viewControllers().size(), 4u);
    EXPECT_EQ(refreshes, 2);
}

TEST_F(BridgeTest, PhotoBrowserOpensOnlyAtAnIndexInsideTheList) {
    showWebScreen();
    Json urls =
        Json::array({{{"url", baseUrl() + "/static/a.jpg"}, {"symptom", "叶斑"}, {"describe", "叶片发黄"}},
                     {{"url", baseUrl() + "/static/b.jpg"}, {"symptom", "根腐"}, {"describe", "根系腐烂"}}});
    // The index counts from 0, so 2 is one past the end of this list. The next two messages have
    // an empty list, where not even 0 fits, and no list at all.
    post({{"name", "PhotoBrower"}, {"list", {{"index", 2}, {"urls", urls}}}});
    post({{"name", "PhotoBrower"}, {"list", {{"index", 0}, {"urls", Json::array()}}}});
    post({{"name", "PhotoBrower"}});
    // Numbers with no whole part a list could reach (reading them as an integer used to be undefined).
    for (const Json& index : {Json(1e308), Json(-1e308), Json(-1.5), Json(1.8446744073709552e19), Json("nan"),
                              Json("-inf"), Json("1e400")})
        post({{"name", "PhotoBrower"}, {"list", {{"index", index}, {"urls", urls}}}});
    EXPECT_EQ(web_->presentedViewController(), nullptr);

    // An index given as text is accepted when it is a whole number inside the list.
    post({{"name", "PhotoBrower"}, {"list", {{"index", "1"}, {"urls", urls}}}});
    auto browser = std::dynamic_pointer_cast<PhotoBrowser>(web_->presentedViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->currentIndex(), 1u);
    ASSERT_EQ(browser->photos().size(), 2u);
    // The browser is given the address with a suffix added, not the bare one from the message; the
    // title and the description come from the same entry's symptom and describe.
    EXPECT_EQ(browser->photos()[1].url, baseUrl() + "/static/b.jpg@1e_1c_2000w");
    EXPECT_EQ(browser->photos()[1].title, "根腐");
    EXPECT_EQ(browser->photos()[1].description, "根系腐烂");
}

TEST_F(BridgeTest, QuestionIdGoesToTheServerAsOneQueryValue) {
    useBundledData();
    showWebScreen();
    // The id holds & and #, which would start a new parameter and cut off the rest if put into the
    // address as they are. This first message has no cropID and sends no request.
    post({{"name", "AnswersForQuestion"}, {"id", "5&action=del#x"}});
    EXPECT_TRUE(server().requestsTo("/ashx/bbs_Card.ashx", "show").empty()) << "no cropID, nothing happens";

    // The question's record names the id asked.
    server().setReply("/ashx/bbs_Card.ashx", "show",
                      R"({"code":"200","datas":[{"ID":"5&action=del#x","CropID":12,"contents":"c"}]})");
    post({{"name", "AnswersForQuestion"}, {"cropID", 12}, {"id", "5&action=del#x"}});
    waitUntil([&] { return !server().requestsTo("/ashx/bbs_Card.ashx", "show").empty(); });
    auto requests = server().requestsTo("/ashx/bbs_Card.ashx", "show");
    ASSERT_EQ(requests.size(), 1u);
    // The server reads back the id as it was posted, so it travelled as a single value.
    EXPECT_EQ(requests[0].param("ID"), std::optional<std::string>("5&action=del#x"));
    // The circle is handed over with the question, when the reply comes.
    ASSERT_TRUE(runUntil(allRequestsAnswered));
    ui().runUntilIdle();
    // Read after the reply was handled: the crop id goes into the shared slot together with the
    // question, so checking right after the tap would be too early.
    EXPECT_EQ(manager().cropID(), std::optional<std::string>("12"));

    // A question the server says it no longer has: the toast, and nothing opens.
    server().setReply("/ashx/bbs_Card.ashx", "show", R"({"code":"404","datas":[]})");
    // A reply with the code "404" is what means deleted; the next tests but one show replies that
    // must not be read that way.
    post({{"name", "AnswersForQuestion"}, {"cropID", 12}, {"id", "404"}});
    waitUntil([&] { return ui().exists(Query::text("问题已被删除")); });
    EXPECT_EQ(nav_->viewControllers().size(), 2u);
}

// A question screen that keeps what the slots hand over when it is made.
class QuestionTaker : public ViewControllerBase {
  public:
    std::string className() const override { return "QuestionTaker"; }
    // Filled in while the object is being constructed, so it shows what was in the slots at the
    // moment the screen was made, which is when a screen has to read them.
    const HandedQuestion handed = HandedQuestion::inSlots();
};

TEST_F(BridgeTest, TwoQuestionLinksTappedQuicklyOpenEachQuestionWithItsOwnCircle) {
    useBundledData();
    // Opening the answers scene now makes the recording screen, whose values can be compared with
    // the link tapped.
    Storyboard::registerScene("Emergency", "answers",
                              [] { return ViewControllerBase::create<QuestionTaker>(); });
    showWebScreen();
    server().holdReplies(true);
    // Other replies may already be held when the test begins, so the counts and positions below
    // start from this number.
    const size_t held = server().heldCount();
    post({{"name", "AnswersForQuestion"}, {"cropID", "3"}, {"id", "1089"}});
    ASSERT_TRUE(server().waitForHeld(held + 1));
    // The second link is tapped while the first reply is still held. If the circle were stored at
    // the tap, the first question would open with "4".
    post({{"name", "AnswersForQuestion"}, {"cropID", "4"}, {"id", "1090"}});
    ASSERT_TRUE(server().waitForHeld(held + 2));
    // The first link's question comes first, then the second's.
    const auto opened = [&](size_t screens) {
        // Counts from the two screens already there: opened(3) releases the reply at position
        // `held`, the first link's, and opened(4) the one after it.
        server().release(held + screens - 3);
        waitUntil([&] { return nav_->viewControllers().size() == screens; });
        return std::dynamic_pointer_cast<QuestionTaker>(nav_->topViewController());
    };
    auto first = opened(3);
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->handed.model);
    // The id and the circle must come from the same tap: 1089 with 3, then 1090 with 4, although
    // both taps were made before either screen opened.
    EXPECT_EQ(first->handed.questionID, std::optional<std::string>("1089"));
    EXPECT_EQ(first->handed.cropID, std::optional<std::string>("3"));
    auto second = opened(4);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->handed.questionID, std::optional<std::string>("1090"));
    EXPECT_EQ(second->handed.cropID, std::optional<std::string>("4"));
    server().holdReplies(false);
}

TEST_F(BridgeTest, AQuestionThatDoesNotComeIsAFailureNotADeletedQuestion) {
    showWebScreen();
    // In the first row the body says "404" but the HTTP status is 500, and the status decides: the
    // deletion message would tell the user something the server never properly said.
    const struct {
        const char* what;
        sampleserver::Reply reply;
    } cases[] = {
        {"HTTP 500", {500, R"({"code":"404"})"}},
        {"a proxy's page", {200, "<html><body>502 Bad Gateway</body></html>", "text/html"}},
        // A "200" that carries no record of the question read nothing.
        {"no record", {200, R"({"code":"200","datas":null})"}},
        {"an empty list", {200, R"({"code":"200","datas":[]})"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server().setReply("/ashx/bbs_Card.ashx", "show", c.reply);
        post({{"name", "AnswersForQuestion"}, {"cropID", 12}, {"id", "404"}});
        waitUntil([&] { return ui().exists(Query::text("网络失去连接")); });
        EXPECT_FALSE(ui().exists(Query::text("问题已被删除")));
        EXPECT_EQ(nav_->viewControllers().size(), 2u);
        // Lets the message go before the next case, whose wait would otherwise be met by this one.
        ui().advance(2);
    }
}

TEST_F(BridgeTest, APageOpensTheEditorOnANewArticle) {
    Storyboard::registerScene("Emergency", "newArt", [] { return ViewControllerBase::create<Plain>(); });
    // A re-edit left unfinished earlier.
    VKEditArticleManager::shareEditArticleManager()->setIsReEditArticle(true);
    showWebScreen();
    post({{"name", "VKNewArticleViewController"}});
    // The flag is checked after the scene has opened: the new article must not start in the state
    // of the re-edit.
    EXPECT_EQ(nav_->topViewController()->storyboardIdentifier(), "newArt");
    EXPECT_FALSE(VKEditArticleManager::shareEditArticleManager()->isReEditArticle());
}

TEST_F(BridgeTest, ScreensAndSharedStateTheBridgeOpens) {
    Storyboard::registerScene("Emergency", "articleInfo", [] { return ViewControllerBase::create<Plain>(); });
    Storyboard::registerScene("Emergency", "circle", [] { return ViewControllerBase::create<Plain>(); });
    ClassRegistry::registerClass("ChooseGroupVC",
                                 [](const Json&) { return ViewControllerBase::create<Plain>(); });
    ClassRegistry::registerClass("RegisterViewController",
                                 [](const Json&) { return ViewControllerBase::create<Plain>(); });
    showWebScreen();
    manager().setArticleID("1");
    // Without an id the message does nothing: the stored article stays and no screen opens. Had
    // the slot been cleared first, the comparison with "1" would fail.
    post({{"name", "VKArticleInfoViewController"}});
    EXPECT_EQ(manager().articleID(), std::optional<std::string>("1"));
    EXPECT_EQ(nav_->viewControllers().size(), 2u);

    // The id comes as a number and is stored as text, as is the crop id 7 below.
    post({{"name", "VKArticleInfoViewController"}, {"id", 42}});
    EXPECT_EQ(manager().articleID(), std::optional<std::string>("42"));
    EXPECT_EQ(nav_->topViewController()->storyboardIdentifier(), "articleInfo");

    post({{"name", "CropCircleViewController"}, {"cropID", 7}}, page());
    EXPECT_EQ(manager().cropID(), std::optional<std::string>("7"));
    EXPECT_EQ(nav_->topViewController()->storyboardIdentifier(), "circle");

    post({{"name", "ChooseGroupVC"}});
    post({{"name", "openRegister"}});
    EXPECT_EQ(nav_->topViewController()->title(), std::optional<std::string>("注册"));
    // The two screens at the start plus the article, the circle, the group choice and the
    // registration make six.
    EXPECT_EQ(nav_->viewControllers().size(), 6u);
    // Unknown names and scenes nobody registered open nothing.
    post({{"name", "openwallet"}});
    post({{"name", "openWallet"}});
    EXPECT_EQ(nav_->viewControllers().size(), 6u);
}

TEST_F(BridgeTest, SignOutClearsKeyAndRightsAndGoesToTheRoot) {
    manager().setUid("key-7");
    manager().setUID("u1");
    // Saves the sign-in to disk as well, so that the checks on the stored defaults below have
    // something that must be removed.
    manager().saveUid();
    // The shared user object is taken before the sign-out and read after it, so the test shows
    // that this object is emptied and not merely replaced.
    auto user = User::shareUserInfo();
    user->setUserID("u1");
    user->setName("老王");
    user->setDoctorManager("1");
    user->setRePlyManager("1");
    showWebScreen(3);
    post({{"name", "outLogin"}});
    EXPECT_FALSE(manager().uid());
    EXPECT_FALSE(manager().UID());
    EXPECT_FALSE(user->userID());
    EXPECT_FALSE(user->doctorManager());
    // The profile goes with the sign-in, on disk too.
    EXPECT_FALSE(user->name());
    EXPECT_FALSE(UserDefaults::standard().stringForKey("name"));
    EXPECT_FALSE(UserDefaults::standard().stringForKey("uid"));
    // Three plain screens and the web screen were on the stack; just the root is left.
    EXPECT_EQ(nav_->viewControllers().size(), 1u);
}

// A page address that carries the login key is kept without it, in the settings file on disk, and
// the kept address goes with the sign-in.
TEST_F(BridgeTest, AKeptPageAddressHoldsNoLoginKeyAndGoesAtSignOut) {
    writeDataFile("pages/demo/user.html", "<html><head><title>圈子</title></head></html>");
    manager().setUid("sample-login-key-10001");
    manager().setUID("10001");
    manager().saveUid();
    // The stack is built by hand because showWebScreen gives the page's address without a query,
    // and here the query is what matters.
    std::vector<std::shared_ptr<ViewControllerBase>> stack{ViewControllerBase::create<Plain>()};
    web_ = ViewControllerBase::create<JumpViewController>();
    web_->setHtmlAddress(page() + "?key=sample-login-key-10001&tab=2");
    stack.push_back(web_);
    nav_ = ViewControllerBase::create<NavigationController>(stack.front());
    nav_->setViewControllers(stack);
    launch(nav_);
    // The address is stored some time after the launch, so the test waits for the key to appear.
    waitUntil([&] { return UserDefaults::standard().stringForKey("urlString").has_value(); });
    // Forces the defaults to disk, since the check reads the file itself and not the values in
    // memory.
    ASSERT_TRUE(UserDefaults::standard().synchronize());
    const auto kept = readFile(UserDefaults::mainFilePath());
    ASSERT_TRUE(kept);
    // The login key is taken out while the rest of the query stays, so the kept address still
    // leads to the same tab.
    EXPECT_NE(kept->find("tab=2"), std::string::npos) << *kept;
    EXPECT_EQ(kept->find("sample-login-key"), std::string::npos) << *kept;

    post({{"name", "outLogin"}});
    EXPECT_FALSE(UserDefaults::standard().stringForKey("urlString"));
    // Drops the values in memory for those in the file; an address removed from memory alone would
    // come back here.
    UserDefaults::standard().reload();
    EXPECT_FALSE(UserDefaults::standard().stringForKey("urlString")) << "after a restart too";
}

TEST_F(BridgeTest, AnswersThatCarryTextAndTheirSlots) {
    showWebScreen();
    // Here a missing value means silence, whereas getUserKey answers with an empty text.
    post({{"name", "getCropName"}, {"callbackId", "c"}});
    EXPECT_TRUE(scripts().empty()) << "no stored crop name, no answer";
    UserDefaults::standard().setObject_forKey("葡萄", "CropName");
    post({{"name", "getCropName"}, {"callbackId", "c"}});
    EXPECT_EQ(scripts(), std::vector<std::string>{"kweb.execCallback('c','葡萄')"});

    web_->webView()->clearEvaluatedScripts();
    post({{"name", "invokeNativeAlert"}, {"callbackId", "a1"}, {"message", "确认删除？"}});
    ui().advance(1);
    EXPECT_TRUE(ui().exists(Query::text("确认删除？")));
    ui().pressAlertAction("取消");
    EXPECT_EQ(scripts(), std::vector<std::string>{"kweb.execCallback('a1','false')"});

    std::string formula;
    auto token = NotificationCenter::defaultCenter().addObserver(
        notification::kSendFormulaMessage,
        [&](const Notification& n) { formula = n.userInfo.at("formula").text(); });
    // This message answers no callback: the text travels to its listeners as a notification, under
    // the key "formula".
    post({{"name", "receiveFormulaMessage"}, {"msg", "多菌灵 800倍"}});
    EXPECT_EQ(formula, "多菌灵 800倍");
}

// A text a page hands over to be shown (an alert's, its script's alert(), a formula for the reply
// bar) is cut as a server's reason is: the screen shows its start and "…", and lays out no more of
// it, however long the page made it. An advertisement page is a web screen like any other.
TEST_F(BridgeTest, APagesLongTextsAreShownByTheirStartAndCostWhatTheScreenShows) {
    showWebScreen();
    std::string text = "确认删除这张图片？";
    while (text.size() < (2u << 20)) text += "多菌灵800倍液喷雾，";
    // The expected text is taken from the same function the screen uses, and its length is checked
    // separately: the limit in UTF-16 units, plus one for the "…".
    const std::string shown = WebViewContainerVC::shownPageText(text);
    ASSERT_EQ(utf16Length(shown), WebViewContainerVC::kMostShownPageTextUnits + 1);
    ASSERT_TRUE(hasPrefix(shown, "确认删除这张图片？") && hasSuffix(shown, "…"));
    // Reads the alert's message, or its title when it has no message, so a text shown in either
    // place is found.
    const auto alertText = [&] {
        auto alert = std::dynamic_pointer_cast<AlertController>(web_->presentedViewController());
        if (!alert) return std::string("(no alert)");
        return alert->message() ? *alert->message() : alert->title().value_or("");
    };
    const auto closeAlert = [&](const char* action) {
        ui().advance(1);
        ui().pressAlertAction(action);
    };
    {
        // Records the texts measured while it lives. Comparing the longest with the limit shows
        // that the long text was cut before layout, which the text on screen alone would not
        // prove.
        platform::testing::TextMeasureRecord record;
        post({{"name", "invokeNativeAlert"}, {"callbackId", "a1"}, {"message", text}});
        EXPECT_EQ(alertText(), shown) << "the bridge's alert";
        EXPECT_LE(record.longest(), WebViewContainerVC::kMostShownPageTextUnits + 1);
        closeAlert("确定");
    }
    EXPECT_EQ(scripts(), std::vector<std::string>{"kweb.execCallback('a1','true')"});
    // Both kinds of web screen are tried, the advertisement's pushed on top of the first; they
    // share the container class and so the handling of script alerts.
    for (const bool advertisement : {false, true}) {
        SCOPED_TRACE(advertisement ? "an advertisement's page" : "a page");
        std::shared_ptr<WebViewContainerVC> screen = web_;
        if (advertisement) {
            screen = ViewControllerBase::create<AdBrowser>();
            nav_->pushViewController(screen, false);
            ui().runUntilIdle();
        }
        platform::testing::TextMeasureRecord record;
        bool ended = false;
        // The page's script waits until this callback runs, so the alert must call it when it is
        // dismissed, as `ended` checks.
        screen->webView()->runJavaScriptAlertPanel(text, [&] { ended = true; });
        ui().runUntilIdle();
        auto alert = std::dynamic_pointer_cast<AlertController>(screen->presentedViewController());
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title().value_or(""), shown) << "the script's alert()";
        EXPECT_LE(record.longest(), WebViewContainerVC::kMostShownPageTextUnits + 1);
        ui().advance(1);
        ui().pressAlertAction("确定");
        EXPECT_TRUE(ended);
    }
    std::string formula;
    auto token = NotificationCenter::defaultCenter().addObserver(
        notification::kSendFormulaMessage,
        [&](const Notification& n) { formula = n.userInfo.at("formula").text(); });
    // The variable now holds the cut text, so the later change to an empty one shows that the
    // second notification was sent, with nothing in it.
    post({{"name", "receiveFormulaMessage"}, {"msg", text}});
    EXPECT_EQ(formula, shown) << "the formula for the reply bar";
    // A formula of nothing to read adds nothing to the bar.
    post({{"name", "receiveFormulaMessage"}, {"msg", std::string(5000, '\n')}});
    EXPECT_EQ(formula, "");
}

TEST_F(BridgeTest, AClosedWebScreenIsReleased) {
    showWebScreen();
    std::weak_ptr<JumpViewController> weak = web_;
    // The web view is kept on its own, so it can still be asked after its screen is gone; holding
    // it must not keep the screen alive.
    auto webView = web_->webView();
    post({{"name", "closeWebView"}});
    // The fixture's own pointer has to go as well, or the weak pointer could not expire however
    // well the screen let go.
    web_.reset();
    ui().advance(1);
    EXPECT_TRUE(weak.expired());
    // With the screen released nobody takes the message any more, and posting it reports that with
    // false.
    EXPECT_FALSE(webView->postScriptMessage("yzt", {{"name", "getUserKey"}}, page()));
}

}  // namespace

namespace {

using platform::testing::Query;

// Builds its own stack in the test, since the screen under test is an AdBrowser and not the page
// that BridgeTest puts up.
class AdBrowserTest : public AppScreenTest {};

TEST_F(AdBrowserTest, TitleBarsAndShareOfTheAdvertisement) {
    auto ad = ViewControllerBase::create<AdBrowser>();
    // The address and the data object are set before the push, since the title is read from
    // ProductName when the screen comes up.
    ad->setHtmlString(baseUrl() + "/pages/ad/88.html");
    ad->setDataObj(Json{{"ProductName", "稻瘟灵"},
                        {"abs", "防治稻瘟病"},
                        {"cover", "http://img.example/c.jpg"},
                        {"link", "http://ad.example/88"}});
    auto nav =
        ViewControllerBase::create<NavigationController>(ViewControllerBase::create<ViewControllerBase>());
    launch(nav, {414, 736});
    nav->pushViewController(ad, false);
    ui().runUntilIdle();
    EXPECT_EQ(ad->title(), std::optional<std::string>("稻瘟灵"));
    EXPECT_FALSE(ad->webView()->scrollView()->bounces());
    auto back = ad->navigationItem()->leftBarButtonItem()->customView();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->frame().size, Size(60, 22));
    std::shared_ptr<platform::Label> label;
    // The back view holds more than can be reached by name, so its label is found by its text; if
    // two matched, the last would be kept.
    for (const auto& sub : back->subviews())
        if (auto l = std::dynamic_pointer_cast<platform::Label>(sub); l && l->text() == "返回") label = l;
    ASSERT_TRUE(label);
    EXPECT_EQ(label->x(), 10);
    EXPECT_EQ(label->font().pointSize(), 15);

    // The share view is null-checked after this call because the lines below dereference it.
    ad->rquestShare();
    ASSERT_TRUE(ad->share());
    ad->shareView_AccessShareEventWithTag(*ad->share(), 10);
    ui().advance(1);
    EXPECT_FALSE(ui().exists(Query::text("暂不支持的分享类型")));

    // The same share view is used again after the data was emptied, this time with tag 11, and the
    // message about an unsupported kind appears. With tag 10 and full data it did not.
    ad->setDataObj(Json::object());
    ad->shareView_AccessShareEventWithTag(*ad->share(), 11);
    EXPECT_TRUE(ui().exists(Query::text("暂不支持的分享类型")));
    // Tapping the custom back view has to pop the screen, since it takes the place of the
    // navigation bar's own button.
    ui().tap(back);
    ui().advance(1);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

}  // namespace
