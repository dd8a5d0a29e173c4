#pragma once
// The base of every screen that shows a server page: one web view whose page reaches the app through
// the script message handler "yzt". The page asks by message name; the app opens native screens,
// hands over the login key, the location and the crop name, picks, uploads and saves pictures, shows
// alerts and a photo browser, and signs out. Answers go back as "kweb.execCallback('<id>','<value>')".
//
// Only pages of the share-page host are served: each message is checked by the origin (scheme, host,
// port) of the frame that posted it, when it arrives, so an advertisement page, or a page that one
// redirects to, gets no answer and no login key. Every answer goes into the frame that asked, and
// only while that frame still shows the document that asked: a share-host page framed inside another
// site's page gets its answer without the outer page seeing it, and an answer that comes after the
// frame or the page moved on is dropped.
//
// Subclasses (JumpViewController, AdBrowser, PersonalCenterVC) load their page after viewDidLoad.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/json.h"
#include "platform/image/image.h"
#include "platform/ui/view_controller.h"
#include "platform/web/web_view.h"

namespace platform {
class BarButtonItem;
class ImagePickerController;
}  // namespace platform

class PhotoCotentView;

class WebViewContainerVC : public platform::ViewControllerBase,
                           public platform::ScriptMessageHandler,
                           public platform::WebNavigationDelegate,
                           public platform::WebUIDelegate {
  public:
    static constexpr const char* kScriptHandlerName = "yzt";
    static constexpr const char* kTempImageName = "yztTempImage.png";
    // Said when a picked picture could not be written for the page (a full disk): the pick is refused.
    static constexpr const char* kPictureNotKept = "手机存储空间不足，图片未能保存，请清理后再选";
    // The most of a text a page hands over to be shown (an alert's text, the formula for the reply
    // bar) that the screen takes, in UTF-16 units: more than an alert shows on any screen. A longer
    // text is cut as a server's reason is (platform::shownPart): its start, then "…".
    static constexpr size_t kMostShownPageTextUnits = 2000;
    // What the screen shows of such a text.
    static std::string shownPageText(std::string_view text);

    // The page's ask that a pick, a save or an alert answers: the frame that asked and its callback
    // id. Each ask carries its own, so an answer reaches only the page and callback it belongs to.
    struct BridgeAsk {
        platform::FrameInfo frame;
        std::string callbackId;
    };

    WebViewContainerVC();
    ~WebViewContainerVC() override;
    std::string className() const override { return "WebViewContainerVC"; }

    // --- fields ---
    // Callback id of the pick under way (the picture reply itself goes to the ask it answers).
    const std::string& callbakId() const { return callbakId_; }
    void setCallbakId(std::string v) { callbakId_ = std::move(v); }
    const std::shared_ptr<platform::WebView>& webView() const { return webView_; }
    const platform::WebViewConfiguration& configuration() const { return configuration_; }
    const std::shared_ptr<platform::ImagePickerController>& controller() const { return controller_; }
    // Full path of the picture file last written.
    const std::string& imagePath() const { return imagePath_; }
    void setImagePath(std::string v) { imagePath_ = std::move(v); }
    // Crop of the last picture request shown to the user: 0 circle, -1 none, else width ÷ height.
    // The upload goes by the format of the pick that wrote the file (pictureFormat()), not by this.
    double format() const { return format_; }
    // The format of the pick an upload would send now: none without a pick of this page load and
    // this sign-in.
    std::optional<double> pictureFormat() const;
    void setFormat(double v) { format_ = v; }

    void viewDidLoad() override;

    // --- the bridge ---
    void userContentController_didReceiveScriptMessage(platform::UserContentController& controller,
                                                       const platform::ScriptMessage& message) override;
    void pushToLoginVC();
    void pushToRegisterVC();
    void jumpStoryboardWithIdentifier(const std::string& identifier);
    void jumpToNormalViewControllerWithClassName(const std::string& className);
    void outLogin();
    // The choice of a picture's source for `ask`. While another choice is on screen (a pick's, an
    // alert's, the picker) the ask is answered "false" at once and the pick under way keeps its own.
    void selectUserHeaderImageWithFormat(double format, const BridgeAsk& ask);
    void importPhotoWithFormat(double format, const BridgeAsk& ask);
    void presentController_push_sender(const std::shared_ptr<platform::ViewControllerBase>& controller,
                                       bool push,
                                       const std::shared_ptr<platform::ViewControllerBase>& sender);
    void dismissController(const std::shared_ptr<platform::ViewControllerBase>& controller);
    // Writes the picture file and sends the picture reply to `ask`; whether the file was written.
    bool savaImage(const platform::ImagePtr& image, const BridgeAsk& ask);
    // The upload's answer goes to `frame`, the frame of the message that asked for it.
    void uploadUserPortraitWithCallBackId(const std::string& callBackId, const platform::FrameInfo& frame);
    void uploadImageWith_callBackId_url(const std::shared_ptr<WebViewContainerVC>& screen,
                                        const std::string& callBackId, const std::string& url,
                                        const platform::FrameInfo& frame);
    void image_didFinishSavingWithError_contextInfo(bool failed, const BridgeAsk& ask);
    // The alert answers "true" or "false" to `ask`; an alert that cannot be shown (another is on
    // screen) answers "false" at once.
    void showAlert(const std::string& message, const BridgeAsk& ask);
    void webView_runJavaScriptAlertPanelWithMessage_initiatedByFrame_completionHandler(
        platform::WebView& webView, const std::string& message, const platform::FrameInfo& frame,
        std::function<void()> completionHandler) override;
    void browserImage(const platform::Json& list);
    void networkImageShow(long index, const platform::Json& urls);

    // "kweb.execCallback('<id>','<value>')" with both written as the content of single-quoted script
    // strings, so any text arrives unchanged and cannot end the string.
    static std::string callbackScript(const std::string& callbackId, const std::string& value);
    // Text escaped for the inside of a single-quoted script string: \ ' line feed, carriage return,
    // U+2028 and U+2029.
    static std::string scriptStringContent(const std::string& text);
    // Whether a frame of this origin may use the bridge: exactly the share-page host's scheme, host
    // and port, read from the settings now.
    static bool isSharePageOrigin(const platform::SecurityOrigin& origin);

  protected:
    // The back button of the web screens that show a bar: a 60 × 22 button at (0, 10) holding the
    // image "backAim" and the white label "返回" (frames by screen width), popping the screen. The
    // label's font size is given by the caller.
    std::shared_ptr<platform::BarButtonItem> backBarButtonItem(double labelFontSize);
    // The font size of the back label and the share item on the advertisement page's scale.
    static double barFontSizeForWidth(double width);
    // Pops this screen, animated.
    void popScreen();

    // Evaluates the callback script in `frame` (the frame that asked) while it still shows the
    // document that asked; `evaluated` runs once it has run there.
    void execCallback(const platform::FrameInfo& frame, const std::string& callbackId,
                      const std::string& value, std::function<void()> evaluated = {});

  private:
    // A picture picked on this screen and written to the file in this run: its pick's format, and
    // what the pick was made for: the page load (the document the main frame showed when the picker
    // opened) and the sign-in (the login key then). Only while both still stand does "upLoadImage"
    // send the file, to that pick's path: after a reload, or under another sign-in (a sign-out removes
    // the file, RequestManager::saveUid), an upload without a new pick sends nothing. A pick
    // cancelled, or a choice refused, after it changes nothing of it.
    struct Pick {
        double format = 0;
        uint64_t pageLoad = 0;
        std::optional<std::string> key;
    };
    void backToSettingPersonInfo();
    void questionCheck(const platform::Json& body);
    void saveImageToDevice(const std::string& url, const BridgeAsk& ask);
    void finishPick(platform::ImagePickerController& picker, const platform::ImagePtr& image, bool fromCamera,
                    const BridgeAsk& ask, const Pick& pick);
    void cancelPick(platform::ImagePickerController& picker);

    std::string callbakId_;
    std::shared_ptr<platform::WebView> webView_;
    platform::WebViewConfiguration configuration_;
    std::shared_ptr<platform::ImagePickerController> controller_;
    std::string imagePath_;
    double format_ = 0;
    std::optional<Pick> pick_;
    // Whether the pick is this page load's and this sign-in's.
    bool pickStands(const Pick& pick) const;
    // The zoom origins of the photo browser last opened (the browser holds them weakly).
    std::vector<std::shared_ptr<PhotoCotentView>> photoOrigins_;
};
