#include "common/web_view_container_vc.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "common/emergency_scene.h"
#include "common/failure_text.h"
#include "common/notification_names.h"
#include "common/photo_cotent_view.h"
#include "common/picture_source_words.h"
#include "common/toast_helper.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/app_folders.h"
#include "platform/foundation/encoding.h"
#include "platform/foundation/files.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/text.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/http_client.h"
#include "platform/picker/image_picker_controller.h"
#include "platform/picker/photo_browser.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "service/page_picture.h"
#include "service/request_manager.h"
#include "service/shown_value.h"
#include "service/stored_text.h"
#include "service/vk_edit_article_manager.h"
#include "service/vk_location_manager.h"

using namespace platform;

namespace {

// A body value as text: a string as it is, a number as its decimal text; nothing for other kinds.
std::optional<std::string> textOf(const Json& body, std::string_view key) {
    return shown::optionalStringOrNumberText(member(body, key));
}

// A body value that the screen shows: a string cut where it lies (never copied whole), a number as
// its decimal text; nothing for other kinds.
std::optional<std::string> shownTextOf(const Json& body, std::string_view key) {
    const Json* value = member(body, key);
    if (value && value->is_string())
        return WebViewContainerVC::shownPageText(value->get_ref<const std::string&>());
    return shown::optionalStringOrNumberText(value);
}

// A body value as a number: a number, or a text that reads as one; 0 otherwise.
double numberOf(const Json* value) {
    if (!value) return 0;
    if (value->is_number()) return value->get<double>();
    if (value->is_string()) {
        const std::string& text = value->get_ref<const std::string&>();
        char* end = nullptr;
        double number = std::strtod(text.c_str(), &end);
        if (end != text.c_str()) return number;
    }
    return 0;
}

bool has(const Json& body, std::string_view key) {
    return member(body, key) != nullptr;
}

// A list position read from a number: its whole part (toward zero), or -1, which no list holds, for
// what has no whole part a list could reach (NaN, ±infinity, ±1e308 and the like).
long listIndexOf(double number) {
    if (!std::isfinite(number)) return -1;
    const double whole = std::trunc(number);
    if (whole < 0 || whole >= 0x1p53) return -1;
    return static_cast<long>(whole);
}

// An absolute http or https address with a host.
bool isWebAddress(const std::string& url) {
    auto origin = SecurityOrigin::fromURL(url);
    return origin && (origin->scheme == "http" || origin->scheme == "https") && !origin->host.empty();
}

std::string uploadPathForFormat(double format) {
    if (format == 0) return "/api/pub/user/userinfo.ashx?action=headpic";
    if (format == -1) return "/api/test/upload.ashx?action=user";
    return "/api/pub/upload.ashx?action=user";
}

}  // namespace

// The picture a page picked is a sign-in's: the service removes its file when the sign-in ends.
static_assert(std::string_view(WebViewContainerVC::kTempImageName) == pagepicture::kFileName);

WebViewContainerVC::WebViewContainerVC() = default;

WebViewContainerVC::~WebViewContainerVC() {
    // The page may still post messages while the view goes away; nobody answers them.
    configuration_.userContentController->removeScriptMessageHandlerForName(kScriptHandlerName);
}

void WebViewContainerVC::viewDidLoad() {
    ViewControllerBase::viewDidLoad();
    view()->setBackgroundColor(Color::white());

    configuration_.userContentController->addScriptMessageHandler(weakAs<WebViewContainerVC>(),
                                                                  kScriptHandlerName);

    webView_ = View::create<WebView>(Screen::bounds(), configuration_);
    webView_->setNavigationDelegate(weakAs<WebViewContainerVC>());
    webView_->setUIDelegate(weakAs<WebViewContainerVC>());
    webView_->setUserInteractionEnabled(true);
    webView_->scrollView()->setShowsVerticalScrollIndicator(false);
    webView_->setAllowsBackForwardNavigationGestures(true);
    view()->addSubview(webView_);

    controller_ = ViewControllerBase::create<ImagePickerController>();
    auto bar = controller_->navigationBar();
    bar->setBarTintColor(Color::black());
    bar->setTintColor(Color::white());
    bar->setTitleColor(Color::white());
}

// --- replies ---

std::string WebViewContainerVC::scriptStringContent(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\'':
                out += "\\'";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                // U+2028 and U+2029 are E2 80 A8 / E2 80 A9 in UTF-8; a script ends a line at either.
                if (static_cast<unsigned char>(c) == 0xE2 && i + 2 < text.size() &&
                    static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                    (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                     static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
                    out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
                    i += 2;
                } else {
                    out += c;
                }
        }
    }
    return out;
}

std::string WebViewContainerVC::callbackScript(const std::string& callbackId, const std::string& value) {
    return "kweb.execCallback('" + scriptStringContent(callbackId) + "','" + scriptStringContent(value) +
           "')";
}

void WebViewContainerVC::execCallback(const FrameInfo& frame, const std::string& callbackId,
                                      const std::string& value, std::function<void()> evaluated) {
    if (!webView_) return;
    // Never the main frame as such: it may show another site's page around the frame that asked.
    WebView::ScriptCompletion completion;
    if (evaluated)
        completion = [evaluated](const std::optional<Json>&, const Error* error) {
            if (!error) evaluated();
        };
    webView_->evaluateJavaScript(callbackScript(callbackId, value), frame, std::move(completion));
}

std::string WebViewContainerVC::shownPageText(std::string_view text) {
    return platform::shownPart(text, kMostShownPageTextUnits);
}

bool WebViewContainerVC::isSharePageOrigin(const SecurityOrigin& origin) {
    auto share = SecurityOrigin::fromURL(Settings::shared().sharePageHost());
    return share && !share->host.empty() && origin == *share;
}

// --- dispatch ---

void WebViewContainerVC::userContentController_didReceiveScriptMessage(UserContentController&,
                                                                       const ScriptMessage& message) {
    // Served only for frames of the share-page host, judged for this message as it arrives.
    if (!isSharePageOrigin(message.frameInfo.securityOrigin)) return;
    const Json& body = message.body;
    if (!body.is_object()) return;

    const std::string name = textOf(body, "name").value_or("");
    const std::string callbackId = textOf(body, "callbackId").value_or("");
    const std::optional<std::string> url = textOf(body, "url");
    const FrameInfo& asker = message.frameInfo;
    auto manager = RequestManager::shareWithMessagesManager();

    if (name == "openLogin") {
        pushToLoginVC();
    } else if (name == "openRegister") {
        pushToRegisterVC();
    } else if (name == "getUserKey") {
        execCallback(asker, callbackId, manager->uid().value_or(""));
    } else if (name == "openWebView") {
        if (!url || !isWebAddress(*url)) return;
        auto jump = ClassRegistry::instantiate("JumpViewController", {{"htmlAddress", *url}});
        pushHidingBottomBar(jump);
    } else if (name == "getLocalPosition") {
        execCallback(asker, callbackId, VKLocationManager::shareLocaion()->adress());
    } else if (name == "selectUserHeaderImage") {
        double format = has(body, "noCut") ? -1 : 0;
        if (has(body, "width") || has(body, "height"))
            format = numberOf(member(body, "width")) / numberOf(member(body, "height"));
        selectUserHeaderImageWithFormat(format, {asker, callbackId});
    } else if (name == "upLoadImage") {
        uploadUserPortraitWithCallBackId(callbackId, asker);
    } else if (name == "openWallet") {
        jumpStoryboardWithIdentifier("wallets");
    } else if (name == "outLogin") {
        outLogin();
    } else if (name == "closeWebView") {
        popScreen();
    } else if (name == "backToSettingPersonInfo") {
        backToSettingPersonInfo();
    } else if (name == "getCropName") {
        auto cropName = UserDefaults::standard().stringForKey("CropName");
        if (cropName) execCallback(asker, callbackId, *cropName);
    } else if (name == "SaveImgToDevice") {
        saveImageToDevice(url.value_or(""), {asker, callbackId});
    } else if (name == "VKArticleInfoViewController") {
        auto articleID = textOf(body, "id");
        if (!articleID) return;
        manager->setArticleID(articleID);
        jumpStoryboardWithIdentifier("articleInfo");
    } else if (name == "VKNewArticleViewController") {
        // A page writes a new article: an earlier re-edit left unfinished must not come back.
        VKEditArticleManager::shareEditArticleManager()->setIsReEditArticle(false);
        jumpStoryboardWithIdentifier("newArt");
    } else if (name == "ChooseGroupVC") {
        jumpToNormalViewControllerWithClassName("ChooseGroupVC");
    } else if (name == "AnswersForQuestion") {
        questionCheck(body);
    } else if (name == "invokeNativeAlert") {
        showAlert(shownTextOf(body, "message").value_or(""), {asker, callbackId});
    } else if (name == "CropCircleViewController") {
        auto cropID = textOf(body, "cropID");
        if (!cropID) return;
        manager->setCropID(cropID);
        jumpStoryboardWithIdentifier("circle");
    } else if (name == "receiveFormulaMessage") {
        // The page that chose it goes with it: only the question under that page takes it.
        NotificationCenter::defaultCenter().post(
            notification::kSendFormulaMessage,
            {{"formula", NotificationValue(shownTextOf(body, "msg").value_or(""))},
             {"sender", NotificationValue(sharedAs<ViewControllerBase>())}});
    } else if (name == "PhotoBrower") {
        const Json* list = member(body, "list");
        if (!list || list->is_null()) return;
        browserImage(*list);
    }
}

// --- bars ---

double WebViewContainerVC::barFontSizeForWidth(double width) {
    if (width == 375) return 14;
    if (width == 414) return 15;
    return 13;
}

std::shared_ptr<BarButtonItem> WebViewContainerVC::backBarButtonItem(double labelFontSize) {
    const double W = Screen::width();
    Rect imageFrame(0, 3, 10, 16);
    double labelX = 6;
    if (W == 375) {
        imageFrame = Rect(0, 2, 12, 18), labelX = 8;
    } else if (W == 414) {
        imageFrame = Rect(0, 2, 12, 18), labelX = 10;
    }
    auto back = View::create<Button>(Rect(0, 10, 60, 22));
    auto arrow = View::create<ImageView>(imageFrame);
    arrow->setImageNamed("backAim");
    back->addSubview(arrow);
    auto label = View::create<Label>(Rect(labelX, 0, 40, 22));
    label->setText("返回");
    label->setTextColor(Color::white());
    label->setTextAlignment(TextAlignment::Center);
    label->setFont(Font::systemFont(labelFontSize));
    back->addSubview(label);
    back->addTarget(weakAs<WebViewContainerVC>(), ControlEvent::TouchUpInside,
                    &WebViewContainerVC::popScreen);
    return BarButtonItem::withCustomView(back);
}

void WebViewContainerVC::popScreen() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// --- opening native screens ---

void WebViewContainerVC::pushToLoginVC() {
    pushHidingBottomBar(ClassRegistry::instantiate("LoginViewController"));
}

void WebViewContainerVC::pushToRegisterVC() {
    auto registerVC = ClassRegistry::instantiate("RegisterViewController");
    if (!registerVC) return;
    registerVC->setTitle("注册");
    pushHidingBottomBar(registerVC);
}

void WebViewContainerVC::jumpStoryboardWithIdentifier(const std::string& identifier) {
    pushEmergencyScene(*this, identifier);
}

void WebViewContainerVC::jumpToNormalViewControllerWithClassName(const std::string& className) {
    pushHidingBottomBar(ClassRegistry::instantiate(className));
}

void WebViewContainerVC::questionCheck(const Json& body) {
    auto cropID = textOf(body, "cropID");
    if (!cropID) return;
    auto manager = RequestManager::shareWithMessagesManager();
    // The id goes into the request's query through the service's encoding of query values.
    // Only a reply that says so means the question is gone; no readable reply is said as a failure.
    // The question's screen is handed the question the reply made current with this link's circle,
    // both at once when the reply comes: another link tapped meanwhile names its own circle.
    auto weak = weakAs<WebViewContainerVC>();
    manager->requestQuestInfoWithQuestionID_BlockHandleIsSuccess(
        textOf(body, "id"),
        [weak, manager, cropID](bool found) {
            auto self = weak.lock();
            if (!self) return;
            if (found) {
                manager->setCropID(cropID);
                self->jumpStoryboardWithIdentifier("answers");
            } else
                ToastHelper::showError_toView("问题已被删除", self->view());
        },
        [weak](const RequestFailure& failure) {
            if (auto self = weak.lock()) toastFailure(failure, failuretext::kNoReply, self->view());
        });
}

void WebViewContainerVC::backToSettingPersonInfo() {
    auto nav = navigationController();
    if (!nav) return;
    const auto stack = nav->viewControllers();
    const size_t n = stack.size();
    size_t i = 0;
    while (i < n && stack[i].get() != this) ++i;
    if (i == n) return;
    if (n == 5) {
        NotificationCenter::defaultCenter().post(notification::kRefreshPersonSetting);
        nav->popViewControllerAnimated(true);
    } else if (i >= 3) {
        nav->popToViewController(stack[i - 3], true);
        NotificationCenter::defaultCenter().post(notification::kRefreshPersonSetting);
    }
    // Fewer than three screens below this one and not five in all: no screen to go back to.
}

void WebViewContainerVC::outLogin() {
    auto manager = RequestManager::shareWithMessagesManager();
    manager->setUid(std::nullopt);
    manager->setUID(std::nullopt);
    // Ends the sign-in: its profile and rights go with the key.
    manager->saveUid();
    if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
}

// --- pictures ---

void WebViewContainerVC::selectUserHeaderImageWithFormat(double format, const BridgeAsk& ask) {
    auto alert = AlertController::create(std::nullopt, std::nullopt, AlertStyle::Alert);
    auto weak = weakAs<WebViewContainerVC>();
    alert->addAction(
        AlertAction::create("相机", AlertActionStyle::Default, [weak, format, ask](AlertAction&) {
            auto self = weak.lock();
            if (!self || !self->controller_) return;
            // No camera: said, and the page told its pick ended with no picture.
            if (!ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::Camera)) {
                self->execCallback(ask.frame, ask.callbackId, "false");
                picturewords::sayCameraUnavailable(*self);
                return;
            }
            self->controller_->setSourceType(ImagePickerSourceType::Camera);
            self->importPhotoWithFormat(format, ask);
        }));
    alert->addAction(
        AlertAction::create("相册", AlertActionStyle::Default, [weak, format, ask](AlertAction&) {
            auto self = weak.lock();
            if (!self || !self->controller_) return;
            self->controller_->setSourceType(ImagePickerSourceType::PhotoLibrary);
            self->importPhotoWithFormat(format, ask);
        }));
    alert->addAction(AlertAction::create("取消", AlertActionStyle::Destructive));
    present(alert, true);
    // Another choice (a pick's, an alert's, the picker itself) is on screen: the user never sees this
    // one, so it is refused now, and the pick under way keeps its asker and its format.
    if (!alert->presentingViewController()) {
        execCallback(ask.frame, ask.callbackId, "false");
        return;
    }
    callbakId_ = ask.callbackId;
    format_ = format;
}

void WebViewContainerVC::importPhotoWithFormat(double format, const BridgeAsk& ask) {
    if (!controller_) return;
    if (format == 0) {
        controller_->setCropMode(CropMode::circle());
    } else if (format == -1) {
        controller_->setCropMode(CropMode::none());
    } else {
        // A ratio that is no finite positive number gives a frame the crop step replaces by a square.
        const double width = Screen::width();
        controller_->setCropMode(CropMode::rectangle(width, width / format));
    }
    auto weak = weakAs<WebViewContainerVC>();
    // The pick is for the page load and the sign-in that stand as the picker opens.
    Pick pick{format, webView_ ? webView_->mainFrame().documentID : 0,
              RequestManager::shareWithMessagesManager()->uid()};
    controller_->setFinalizationHandler(
        [weak, ask, pick](ImagePickerController& picker, const PickedImageInfo& info) {
            if (auto self = weak.lock())
                self->finishPick(picker, info.image(), info.sourceType == ImagePickerSourceType::Camera, ask,
                                 pick);
        });
    controller_->setCancellationHandler([weak](ImagePickerController& picker) {
        if (auto self = weak.lock()) self->cancelPick(picker);
    });
    presentController_push_sender(controller_, false, sharedAs<ViewControllerBase>());
}

void WebViewContainerVC::finishPick(ImagePickerController& picker, const ImagePtr& image, bool fromCamera,
                                    const BridgeAsk& ask, const Pick& pick) {
    if (image && fromCamera) AssetsLibrary().writeImageToSavedPhotosAlbum(image, {});
    // The file now holds this pick's picture: an upload sends it to the path of this pick's format.
    // One the disk had no room for is refused and said: no earlier pick stands for it, and the file
    // an earlier pick left goes (a removal needs no room), so no older picture goes up for it.
    if (image && savaImage(image, ask)) {
        pick_ = pick;
    } else if (image) {
        pick_.reset();
        std::error_code error;
        std::filesystem::remove(AppFolders::documents() / kTempImageName, error);
        ToastHelper::showError_toView(kPictureNotKept, view());
    }
    dismissController(picker.sharedAs<ViewControllerBase>());
}

void WebViewContainerVC::cancelPick(ImagePickerController& picker) {
    if (!picker.cropMode().isNone() && picker.isInCropStep() && picker.viewControllers().size() > 1) {
        // Back from the crop editor to the photo list, keeping the crop step asked for.
        picker.popViewControllerAnimated(true);
        return;
    }
    dismissController(picker.sharedAs<ViewControllerBase>());
}

void WebViewContainerVC::presentController_push_sender(const std::shared_ptr<ViewControllerBase>& controller,
                                                       bool push,
                                                       const std::shared_ptr<ViewControllerBase>&) {
    if (!controller) return;
    if (push) {
        if (auto nav = navigationController()) nav->pushViewController(controller, true);
    } else {
        present(controller, true);
    }
}

void WebViewContainerVC::dismissController(const std::shared_ptr<ViewControllerBase>& controller) {
    if (!controller) return;
    if (controller->presentingViewController()) {
        controller->dismiss(true);
    } else if (auto nav = controller->navigationController()) {
        nav->popViewControllerAnimated(true);
    }
}

bool WebViewContainerVC::savaImage(const ImagePtr& image, const BridgeAsk& ask) {
    if (!image) return false;
    const auto path = AppFolders::documents() / kTempImageName;
    std::string data = image->encodePNG();
    if (data.empty()) data = image->encodeJPEG(1.0);
    if (data.empty() || !writeFileAtomically(path, data)) return false;
    imagePath_ = path.string();
    Json reply = Json::object();
    reply["path"] = imagePath_;
    reply["text"] = base64Encode(data);
    execCallback(ask.frame, ask.callbackId, writeJson(reply, false),
                 [] { NotificationCenter::defaultCenter().post(notification::kDonotRequestRefresh); });
    return true;
}

void WebViewContainerVC::uploadUserPortraitWithCallBackId(const std::string& callBackId,
                                                          const FrameInfo& frame) {
    // Only a picture picked on this screen in this run goes up; a page cannot send an older file. It
    // goes where the pick that wrote it was for: a later pick cancelled (a head picture asked for and
    // 取消) does not make an earlier photo the head picture. A pick is its page load's and its
    // sign-in's: a page loaded again, or for another account, sends nothing without a pick of its own.
    const auto format = pictureFormat();
    if (!format) return;
    uploadImageWith_callBackId_url(sharedAs<WebViewContainerVC>(), callBackId, uploadPathForFormat(*format),
                                   frame);
}

bool WebViewContainerVC::pickStands(const Pick& pick) const {
    return webView_ && webView_->mainFrame().documentID == pick.pageLoad &&
           RequestManager::shareWithMessagesManager()->uid() == pick.key;
}

std::optional<double> WebViewContainerVC::pictureFormat() const {
    if (!pick_ || !pickStands(*pick_)) return std::nullopt;
    return pick_->format;
}

void WebViewContainerVC::uploadImageWith_callBackId_url(const std::shared_ptr<WebViewContainerVC>& screen,
                                                        const std::string& callBackId, const std::string& url,
                                                        const FrameInfo& frame) {
    std::weak_ptr<WebViewContainerVC> weak = screen;
    RequestManager::shareWithMessagesManager()->uploadUserImageWithUrl_BlockHandelSuccess(
        url, [weak, callBackId, frame](const Json& reply) {
            auto self = weak.lock();
            if (!self) return;
            Json answer = Json::object();
            answer["code"] = ::storedText(reply, std::string_view("code"));
            answer["datas"] = ::storedText(reply, std::string_view("datas"));
            answer["messge"] = ::storedText(reply, std::string_view("messge"));
            self->execCallback(frame, callBackId, writeJson(answer, false));
        });
}

void WebViewContainerVC::saveImageToDevice(const std::string& url, const BridgeAsk& ask) {
    auto weak = weakAs<WebViewContainerVC>();
    auto failed = [weak, ask] {
        if (auto self = weak.lock()) self->image_didFinishSavingWithError_contextInfo(true, ask);
    };
    if (!isWebAddress(url)) {
        failed();
        return;
    }
    HttpClient::shared().get(
        url, {},
        [weak, ask](const HttpResponse& response) {
            if (!weak.lock()) return;
            AssetsLibrary().writeImageDataToSavedPhotosAlbum(
                response.body, [weak, ask](const std::optional<std::string>&, const Error* error) {
                    if (auto self = weak.lock())
                        self->image_didFinishSavingWithError_contextInfo(error != nullptr, ask);
                });
        },
        [failed](const Error&) { failed(); });
}

void WebViewContainerVC::image_didFinishSavingWithError_contextInfo(bool failed, const BridgeAsk& ask) {
    execCallback(ask.frame, ask.callbackId, failed ? "false" : "true");
}

// --- alerts ---

void WebViewContainerVC::showAlert(const std::string& message, const BridgeAsk& ask) {
    auto alert = AlertController::create(std::nullopt, message, AlertStyle::Alert);
    auto weak = weakAs<WebViewContainerVC>();
    auto answer = [weak, ask](const char* value) {
        return [weak, ask, value](AlertAction&) {
            if (auto self = weak.lock()) self->execCallback(ask.frame, ask.callbackId, value);
        };
    };
    alert->addAction(AlertAction::create("确定", AlertActionStyle::Cancel, answer("true")));
    alert->addAction(AlertAction::create("取消", AlertActionStyle::Destructive, answer("false")));
    present(alert, true);
    // Another alert (or picker) is on screen: the user never sees this one, so it is refused now and
    // the answer to the one on screen stays with its own page.
    if (!alert->presentingViewController()) execCallback(ask.frame, ask.callbackId, "false");
}

void WebViewContainerVC::webView_runJavaScriptAlertPanelWithMessage_initiatedByFrame_completionHandler(
    WebView&, const std::string& message, const FrameInfo&, std::function<void()> completionHandler) {
    auto alert = AlertController::create(shownPageText(message), std::nullopt, AlertStyle::Alert);
    alert->addAction(AlertAction::create("确定", AlertActionStyle::Cancel, [completionHandler](AlertAction&) {
        if (completionHandler) completionHandler();
    }));
    present(alert, true);
    // Not shown (another alert is on screen): the page's alert ends at once rather than never.
    if (!alert->presentingViewController() && completionHandler) completionHandler();
}

// --- photo browser ---

void WebViewContainerVC::browserImage(const Json& list) {
    const Json* urls = member(list, "urls");
    networkImageShow(listIndexOf(numberOf(member(list, "index"))), urls ? *urls : Json::array());
}

void WebViewContainerVC::networkImageShow(long index, const Json& urls) {
    if (!urls.is_array() || urls.empty() || index < 0 || static_cast<size_t>(index) >= urls.size()) return;
    std::vector<BrowserPhoto> photos;
    photoOrigins_.clear();
    for (const Json& item : urls) {
        auto origin = View::create<PhotoCotentView>();
        origin->setImages({Image::filled(1, 1, Rgba{})});
        photoOrigins_.push_back(origin);
        BrowserPhoto photo;
        photo.url = stringMember(item, "url") + "@1e_1c_2000w";
        photo.title = stringMember(item, "symptom");
        photo.description = stringMember(item, "describe");
        if (!origin->subviews().empty()) photo.sourceView = origin->subviews().front();
        photos.push_back(std::move(photo));
    }
    auto browser = ViewControllerBase::create<PhotoBrowser>(std::move(photos));
    browser->showFrom(*this, static_cast<size_t>(index));
}
