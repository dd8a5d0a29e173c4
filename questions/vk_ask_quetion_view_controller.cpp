#include "questions/vk_ask_quetion_view_controller.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/app_links.h"
#include "common/notification_names.h"
#include "common/picture_source_words.h"
#include "common/screen_observer.h"
#include "common/toast_helper.h"
#include "common/typed_text.h"
#include "platform/device/camera.h"
#include "platform/picker/image_picker_controller.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/image_view.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/leave_stack.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "platform/ui/tab_bar_controller.h"
#include "platform/ui/text/text_measurer.h"
#include "platform/ui/window.h"
#include "service/request_manager.h"
#include "service/some_essential_words.h"
#include "service/user.h"
#include "service/wns_utils.h"

using namespace platform;

namespace {

// Said when the store could not keep a question's row (a failed save; a full disk only puts it off).
constexpr const char* kQuestionNotStored = "问题保存失败，请重试";
constexpr double kMargin = 10;
constexpr double kAskGap = 10;
constexpr double kAskEmptyTextHeight = 64;
constexpr double kMinTextHeight = 36;
constexpr double kSendHeight = 44;
constexpr int kAskTabIndex = 1;

}  // namespace

double VKAskQuetionViewController::font() const {
    const double width = Screen::width();
    if (width == 320) return 14;
    if (width == 375) return 15;
    return 16;
}

// --- 1. set-up ---

void VKAskQuetionViewController::viewDidLoad() {
    ChirdViewController::viewDidLoad();
    requestManager_ = RequestManager::shareWithMessagesManager();
    context_ = requestManager_->context();
    setTitle(std::string("提出问题"));
    words_ = SomeEssentialWords::shareWords();
    user_ = User::shareUserInfo();
    imagesArr_.clear();
    buildViews();
    textView_->setDelegate(weakAs<VKAskQuetionViewController>());
    std::weak_ptr<VKAskQuetionViewController> weak = weakAs<VKAskQuetionViewController>();
    keyboardObserver_ = observeForScreen(Keyboard::kWillChangeFrameNotification, weak, WhileScreen::alive,
                                         &VKAskQuetionViewController::keyBoardWillChangeFrame);
    askQ_->setCornerRadius(askQ_->height() / 2);
    askQ_->setClipsToBounds(true);
    textView_->setFont(Font::named("Arial", font()));
    writer_ = requestManager_->signedInAccount();
    wordsOnScreen_.typedIn([weak](const std::string&) {
        if (auto self = weak.lock()) self->leaveForAnotherAccount();
    });
    // A draft the signed-in account kept (a refused post, or one a kill cut off) comes back with its
    // text and pictures; anything else starts empty.
    if (auto kept = requestManager_->keptQuestionDraft()) {
        keptDraftID_ = kept->id;
        textView_->setText(kept->draft.text);
        textViewDidChange(*textView_);
        if (!kept->draft.pictures.empty()) {
            words_->setImagesArr(kept->draft.pictures);
            words_->setIsChooseImage(true);
        }
    }
}

void VKAskQuetionViewController::buildViews() {
    const double W = Screen::width();
    const double S = tileSide(W);
    view()->setBackgroundColor(WnsUtils::colorWithHexString("EFEFF4"));

    textView_ = View::create<TextView>(Rect(kMargin, kMargin, W - 2 * kMargin, kAskEmptyTextHeight));
    textView_->setBackgroundColor(Color::white());
    view()->addSubview(textView_);
    textViewHeight_ =
        LayoutConstraint::create(textView_, LayoutAttribute::Height, LayoutRelation::Equal, nullptr,
                                 LayoutAttribute::NotAnAttribute, 1, kAskEmptyTextHeight, "textViewHeight");

    // Inside the text view, so a tap on the placeholder goes to the text view beneath it.
    holderLabel_ = View::create<Label>(Rect(5, 8, W - 2 * kMargin - 10, 20));
    holderLabel_->setText("请详细描述作物的症状、发生时间和范围");
    holderLabel_->setFont(Font::systemFont(font()));
    holderLabel_->setTextColor(WnsUtils::colorWithHexString("AAAAAA"));
    holderLabel_->setUserInteractionEnabled(false);
    textView_->addSubview(holderLabel_);

    backImagesView_ = View::create<View>(Rect(kMargin, 0, W - 2 * kMargin, S + 20));
    view()->addSubview(backImagesView_);
    backViewHeight_ =
        LayoutConstraint::create(backImagesView_, LayoutAttribute::Height, LayoutRelation::Equal, nullptr,
                                 LayoutAttribute::NotAnAttribute, 1, S + 20, "backViewHeight");
    pickiImageBTN_ = View::create<Button>(Rect(0, 10, S, S));
    pickiImageBTN_->setImageNamed("添加.png");
    pickiImageBTN_->addTarget(weakAs<VKAskQuetionViewController>(), ControlEvent::TouchUpInside,
                              [](VKAskQuetionViewController& vc, Control& sender) { vc.pickImage(&sender); });
    backImagesView_->addSubview(pickiImageBTN_);
    promptLabel_ = View::create<Label>(Rect(S + 10, 10 + S / 2 - 10, W - 2 * kMargin - S - 10, 20));
    promptLabel_->setText("添加图片（最多6张）");
    promptLabel_->setFont(Font::systemFont(13));
    promptLabel_->setTextColor(WnsUtils::colorWithHexString("999999"));
    backImagesView_->addSubview(promptLabel_);

    askQ_ = View::create<Button>(Rect(kMargin * 2, 0, W - 4 * kMargin, kSendHeight));
    askQ_->setTitle("提交问题");
    askQ_->setTitleColor(Color::white());
    askQ_->setBackgroundColor(WnsUtils::colorWithHexString("3AAF57"));
    askQ_->addTarget(weakAs<VKAskQuetionViewController>(), ControlEvent::TouchUpInside,
                     &VKAskQuetionViewController::askQuestion);
    view()->addSubview(askQ_);
    placeViews();
}

void VKAskQuetionViewController::placeViews() {
    Rect text = textView_->frame();
    text.size.height = textViewHeight_->constant();
    textView_->setFrame(text);
    Rect grid = backImagesView_->frame();
    grid.origin.y = text.maxY() + kAskGap;
    grid.size.height = backViewHeight_->constant();
    backImagesView_->setFrame(grid);
    Rect send = askQ_->frame();
    send.origin.y = grid.maxY() + 3 * kAskGap;
    askQ_->setFrame(send);
}

void VKAskQuetionViewController::viewWillAppear(bool animated) {
    ChirdViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) {
        nav->navigationBar()->setTitleColor(Color::white());
        nav->navigationBar()->setTitleFont(Font::systemFont(18));
    }
    // Photos from the camera or the library picker reach the grid here.
    if (words_->isChooseImage() && !words_->imagesArr().empty()) initImagesView();
}

// --- 2. text height ---

void VKAskQuetionViewController::textViewDidChange(TextView& textView) {
    holderLabel_->setHidden(!textView.text().empty());
    TextLayoutOptions options;
    options.width = Screen::width() - 22;
    options.font = Font::named("Arial", font());
    options.lineBreakMode = LineBreakMode::TruncatingTail;
    const double h = std::min(
        1000.0, TextMeasurer::shared().boundingSize(AttributedString(textView.text()), options).height);
    const double height = h <= 1 ? kAskEmptyTextHeight : std::max(h + 20, kMinTextHeight);
    textViewHeight_->setConstant(std::min(height, maxTextViewHeight()));
    placeViews();
}

double VKAskQuetionViewController::maxTextViewHeight() {
    // The text view grows with its text until it and the form below it at its tallest (two rows of
    // tiles and the send button) fill the view; a longer text scrolls inside it, the caret's line in
    // sight. That form is taller than the keyboard at every width, so with the keyboard up part of
    // it stays above the keys for the touch that closes them.
    const double S = tileSide(Screen::width());
    const double form = kAskGap + (2 * S + 30) + 3 * kAskGap + kSendHeight;
    const double room = std::max(kAskEmptyTextHeight, view()->bounds().height() - 2 * kMargin - form);
    // Whole lines of the text below the top, so that a text scrolled to its end, where typing goes,
    // shows no line cut at the top.
    const double line = textView_->caretRect().height();
    const double inset = textView_->textContainerInset().bottom;
    if (line <= 0 || room <= inset + line) return room;
    return inset + std::floor((room - inset) / line) * line;
}

void VKAskQuetionViewController::viewDidLayoutSubviews() {
    ChirdViewController::viewDidLayoutSubviews();
    // The bound follows the view's height, which its container may set after the view was made.
    const double height = view()->bounds().height();
    if (height == boundedForHeight_) return;
    boundedForHeight_ = height;
    textViewDidChange(*textView_);
}

// --- 11. leaving without sending ---

void VKAskQuetionViewController::callBack() {
    if (std::exchange(left_, true)) return;
    letGoOfWords();
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void VKAskQuetionViewController::leaveForAnotherAccount() {
    // The screen was opened for its writer: the next account neither sees nor sends its words, and
    // finds the screen gone from wherever it stood on the stack. A screen the user left or that
    // handed its question over holds nothing of the writer's any more.
    if (std::exchange(left_, true)) return;
    letGoOfWords();
    textView_->setText("");
    textViewDidChange(*textView_);
    platform::takeOffStack(*this);
}

void VKAskQuetionViewController::letGoOfWords() {
    // Left while its writer is not signed in (the way to sign in again, or another account came in
    // front): the words and photos are the writer's, kept for their next compose screen; left by the
    // writer, they go with the screen.
    const std::string text = textView_->text();
    const ImageList photos(words_->imagesArr().begin(), words_->imagesArr().end());
    if (!typedtext::isBlank(text) || !photos.empty())
        requestManager_->keepWordsLeftWithoutTheirWriter(
            QuestionDraft{writer_, text, photos, circle_.cropID()}, keptDraftID_);
    words_->imagesArr().clear();
    words_->setIsChooseImage(false);
    // A kept draft goes with the screen the user left.
    words_->setQuestinText(std::nullopt);
    requestManager_->discardKeptDraft(std::exchange(keptDraftID_, std::string()));
    imagesArr_.clear();
}

// --- 3. photo grid ---

void VKAskQuetionViewController::initImagesView() {
    const double S = tileSide(Screen::width());
    pickiImageBTN_->setHidden(true);
    promptLabel_->setHidden(true);
    removeVisibleGridViews();
    const auto& photos = words_->imagesArr();
    imagesArr_.assign(photos.begin(), photos.end());
    imagesArr_.push_back(Image::named("相机.png"));
    // With six photos the camera tile is left out.
    const size_t tiles = photos.size() >= kMaxPhotos ? photos.size() : imagesArr_.size();
    backViewHeight_->setConstant(imagesArr_.size() <= 3 ? S + 20 : 2 * S + 30);
    for (size_t i = 0; i < tiles; ++i) {
        const size_t column = i % 3, row = i / 3;
        const double x = (S + 10) * column;
        const double y = S * row + 10 * row + 10;
        const bool camera = i == photos.size();
        auto tile = View::create<Button>(Rect(x, y, S, S));
        // The picture fills its tile.
        tile->setBackgroundImage(imagesArr_[i]);
        tile->setTag(camera ? kCameraTileTag : static_cast<int>(i));
        tile->addTarget(weakAs<VKAskQuetionViewController>(), ControlEvent::TouchUpInside,
                        [](VKAskQuetionViewController& vc, Control& sender) {
                            vc.showBigImagesOnScreenwithButtonTag(&sender);
                        });
        backImagesView_->addSubview(tile);
        if (camera) continue;
        auto remove = View::create<Button>(Rect(x + S - 20, y - 20, 40, 40));
        remove->setImageNamed("删除图片.png");
        remove->setTag(static_cast<int>(i));
        remove->addTarget(weakAs<VKAskQuetionViewController>(), ControlEvent::TouchUpInside,
                          &VKAskQuetionViewController::deleImageFromArr);
        backImagesView_->addSubview(remove);
    }
    placeViews();
}

void VKAskQuetionViewController::removeVisibleGridViews() {
    // The add button and the prompt stay while hidden.
    auto subviews = backImagesView_->subviews();
    for (const auto& subview : subviews)
        if (!subview->isHidden()) subview->removeFromSuperview();
}

// --- 4. delete from the grid ---

void VKAskQuetionViewController::deleImageFromArr(Control& sender) {
    auto& photos = words_->imagesArr();
    const int index = sender.tag();
    if (index >= 0 && static_cast<size_t>(index) < photos.size()) photos.erase(photos.begin() + index);
    removeVisibleGridViews();
    if (photos.empty()) {
        pickiImageBTN_->setHidden(false);
        promptLabel_->setHidden(false);
        backViewHeight_->setConstant(tileSide(Screen::width()) + 20);
        placeViews();
    } else {
        initImagesView();
    }
}

// --- 5. preview ---

void VKAskQuetionViewController::showBigImagesOnScreenwithButtonTag(Control* sender) {
    const int tag = sender ? sender->tag() : 0;
    if (tag == kCameraTileTag) return pickImage(nullptr);
    showPreviewOnPage(static_cast<size_t>(std::max(0, tag)));
}

void VKAskQuetionViewController::showPreviewOnPage(size_t page) {
    auto window = view()->window();
    if (!window) return;
    const double W = Screen::width(), H = Screen::height();
    const auto& photos = words_->imagesArr();

    scrollView_ = View::create<ScrollView>(Rect(0, 54, W, H - 84));
    scrollView_->setPagingEnabled(true);
    scrollView_->setBackgroundColor(Color::black());
    scrollView_->setContentSize(Size(photos.size() * W, 0));
    for (size_t i = 0; i < photos.size(); ++i) {
        auto image = View::create<ImageView>(Rect(i * W, 0, W, H - 84));
        image->setImage(photos[i]);
        image->setContentMode(ContentMode::ScaleAspectFit);
        scrollView_->addSubview(image);
    }
    scrollView_->setContentOffset(Point(W * page, 0));

    topBarView_ = View::create<View>(Rect(0, 0, W, 54));
    topBarView_->setBackgroundColor(WnsUtils::colorWithHexString("666666"));
    auto remove = View::create<Button>(Rect(W - 40, 28, 20, 20));
    remove->setBackgroundImageNamed("删除.png");
    remove->addTarget(weakAs<VKAskQuetionViewController>(), ControlEvent::TouchUpInside,
                      [](VKAskQuetionViewController& vc, Control&) { vc.deleteScrollViewOfImage(); });
    topBarView_->addSubview(remove);

    buttomView_ = View::create<View>(Rect(0, H - 44, W, 44));
    buttomView_->setBackgroundColor(WnsUtils::colorWithHexString("666666"));
    imageVCountBTN_ = View::create<Button>(Rect(W - 100, 5, 80, 30));
    imageVCountBTN_->setTitle("确定(" + std::to_string(photos.size()) + "/6)");
    imageVCountBTN_->titleLabel()->setFont(Font::systemFont(16));
    imageVCountBTN_->setTitleColor(Color::white());
    imageVCountBTN_->titleLabel()->setTextAlignment(TextAlignment::Center);
    imageVCountBTN_->setBackgroundColor(WnsUtils::colorWithHexString("3AAF57"));
    imageVCountBTN_->setCornerRadius(3);
    imageVCountBTN_->setClipsToBounds(true);
    imageVCountBTN_->addTarget(weakAs<VKAskQuetionViewController>(), ControlEvent::TouchUpInside,
                               [](VKAskQuetionViewController& vc, Control&) { vc.hideScrollVIew(); });
    buttomView_->addSubview(imageVCountBTN_);

    window->addSubview(scrollView_);
    window->addSubview(topBarView_);
    window->addSubview(buttomView_);
}

void VKAskQuetionViewController::dropPreview() {
    const std::shared_ptr<View> parts[] = {scrollView_, topBarView_, buttomView_};
    for (const auto& part : parts) {
        if (!part) continue;
        part->setHidden(true);
        part->removeFromSuperview();
    }
    scrollView_ = nullptr;
    topBarView_ = nullptr;
    buttomView_ = nullptr;
    imageVCountBTN_ = nullptr;
}

// --- 6. delete in the preview ---

void VKAskQuetionViewController::deleteScrollViewOfImage() {
    if (!scrollView_) return;
    auto& photos = words_->imagesArr();
    const double W = Screen::width();
    const size_t page = static_cast<size_t>(std::max(0.0, std::floor(scrollView_->contentOffset().x / W)));
    if (page < photos.size()) photos.erase(photos.begin() + static_cast<long>(page));
    dropPreview();
    if (photos.empty()) {
        // Built again with nothing to show, then closed.
        showPreviewOnPage(0);
        hideScrollVIew();
        return;
    }
    showPreviewOnPage(page > 0 ? page - 1 : 0);
}

// --- 7. close the preview ---

void VKAskQuetionViewController::hideScrollVIew() {
    dropPreview();
    removeVisibleGridViews();
    if (!words_->imagesArr().empty()) {
        initImagesView();
        return;
    }
    pickiImageBTN_->setHidden(false);
    promptLabel_->setHidden(false);
    backViewHeight_->setConstant(tileSide(Screen::width()) + 20);
    placeViews();
}

// --- 8. keyboard ---

void VKAskQuetionViewController::keyBoardWillChangeFrame(const Notification& note) {
    auto root = view();
    // The end frame comes in screen points and the view sits below the navigation bar: both are
    // compared where the view is placed, its own translation left out. A hidden keyboard overlaps
    // nothing, so the view goes back to its place.
    Rect end = rectFromString(note.text(Keyboard::kFrameEndKey));
    if (auto host = root->superview()) end = host->convertRectFrom(end, nullptr);
    const double viewBottom = root->center().y + root->bounds().height() / 2;
    const double d = std::max(0.0, viewBottom - end.minY());
    // Half the overlap, but never so far that the text being typed goes up under the navigation bar.
    const double shift = std::min(d / 2, std::max(0.0, textView_->frame().minY()));
    View::animate(0.25, [root, shift] { root->setTransform(Transform::translation(0, -shift)); });
}

void VKAskQuetionViewController::touchesEnded(const Touch& touch) {
    textView_->resignFirstResponder();
    ChirdViewController::touchesEnded(touch);
}

// --- 9. choose a source ---

bool VKAskQuetionViewController::isCameraAvailable() const {
    return ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::Camera);
}

// The one camera device there is serves for both.
bool VKAskQuetionViewController::isFrontCameraAvailable() const {
    return Camera::isAvailable();
}
bool VKAskQuetionViewController::isRearCameraAvailable() const {
    return Camera::isAvailable();
}

void VKAskQuetionViewController::pickImage(Control*) {
    words_->setIsChooseImage(true);
    std::weak_ptr<VKAskQuetionViewController> weak = weakAs<VKAskQuetionViewController>();
    auto alert = AlertController::create(std::nullopt, std::nullopt, AlertStyle::Alert);
    alert->addAction(AlertAction::create("相机", AlertActionStyle::Destructive, [weak](AlertAction&) {
        auto self = weak.lock();
        if (!self) return;
        auto picker = ViewControllerBase::create<ImagePickerController>(ImagePickerSourceType::PhotoLibrary);
        picker->setFinalizationHandler([weak](ImagePickerController& p, const PickedImageInfo& info) {
            if (auto self = weak.lock()) self->imagePickerController_didFinishPickingMediaWithInfo(p, info);
        });
        picker->setCancellationHandler([weak](ImagePickerController& p) {
            if (auto self = weak.lock()) self->imagePickerControllerDidCancel(p);
        });
        self->pickerViewController_ = picker;
        if (self->isCameraAvailable() && (self->isFrontCameraAvailable() || self->isRearCameraAvailable())) {
            picker->setSourceType(ImagePickerSourceType::Camera);
            self->present(picker, true);
        } else {
            picturewords::sayCameraUnavailable(*self);
        }
    }));
    alert->addAction(AlertAction::create("相册", AlertActionStyle::Destructive, [weak](AlertAction&) {
        auto self = weak.lock();
        if (!self) return;
        self->words_->setIsChooseQuestionImage(true);
        self->words_->setNumberOfSelectImages(static_cast<int32_t>(kMaxPhotos));
        self->pushHidingBottomBar(ClassRegistry::instantiate("LLLocalImageViewController"));
    }));
    alert->addAction(AlertAction::create("取消", AlertActionStyle::Cancel));
    present(alert, true);
}

void VKAskQuetionViewController::imagePickerController_didFinishPickingMediaWithInfo(
    ImagePickerController& picker, const PickedImageInfo& info) {
    // Without the unedited photo nothing is added and the picker stays.
    if (!info.originalImage) return;
    words_->imagesArr().push_back(info.originalImage);
    picker.dismiss(true);
}

void VKAskQuetionViewController::imagePickerControllerDidCancel(ImagePickerController& picker) {
    picker.dismiss(true);
}

// --- 10. send ---

void VKAskQuetionViewController::askQuestion(Control&) {
    // Nobody signed in (the key check may have ended the sign-in while the screen was open): nothing
    // is handed over and the words and photos stay here, the kept draft shown included.
    if (!requestManager_->mayHandOverPost()) return ToastHelper::showError_toView("未登录", view());
    // Spaces and line breaks only are no question either.
    const std::string text = textView_->text();
    if (typedtext::isBlank(text)) {
        ToastHelper::showError_toView("请输入问题详情！", view());
        return;
    }
    words_->setIsPostQuestion(true);
    words_->setQuestinText(text);
    std::weak_ptr<VKAskQuetionViewController> weak = weakAs<VKAskQuetionViewController>();
    // The question goes into this screen's circle.
    auto own = circle_.handOver();
    requestManager_->insertOneListModelBlockHandleIsSuccess([weak](bool handedOver) {
        auto self = weak.lock();
        if (!self) return;
        if (!handedOver) {
            // The store could not keep the question's row: nothing went, and the question stays here.
            self->words_->setIsPostQuestion(false);
            if (self->requestManager_->mayHandOverPost())
                ToastHelper::showError_toView(kQuestionNotStored, self->view());
            return;
        }
        // The post keeps its own copy now: the kept draft this screen showed is used up.
        self->requestManager_->discardKeptDraft(std::exchange(self->keptDraftID_, std::string()));
        self->left_ = true;
        self->afterSending();
    });
}

void VKAskQuetionViewController::afterSending() {
    auto nav = navigationController();
    if (!nav) return;
    auto tabs = AppLinks::tabBarController();
    const auto& stack = nav->viewControllers();
    if (!stack.empty() && stack.front()->className() == "PublishViewController") {
        // Reached from the modal publish menu: the ask tab comes forward and the menu goes.
        if (tabs) View::animate(0.3, [tabs] { tabs->setSelectedIndex(kAskTabIndex); });
        NotificationCenter::defaultCenter().post(notification::kDismissPresentViewController);
        return;
    }
    if (tabs && tabs->selectedIndex() != kAskTabIndex) tabs->setSelectedIndex(kAskTabIndex);
    nav->popToRootViewControllerAnimated(true);
}
