/*
 * Collects a head picture and an identity, then registers the account with what the earlier
 * screens handed over. A tap on the picture leads through a source choice and the picker to
 * savaImage, which writes the picture to a fixed file and sets isSelectImage_, the flag
 * registerBtnClick asks for. The server's answer goes to registered, which announces the sign-in
 * and starts the picture upload; whether that works or fails, leaveRegistration follows. One
 * BusyHold travels along this chain and keeps the user in place until it ends.
 */
#include "app/register_three_vc.h"

#include <filesystem>
#include <system_error>

#include "app/account_form.h"
#include "common/failure_text.h"
#include "common/toast_helper.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/app_folders.h"
#include "platform/foundation/files.h"
#include "platform/picker/image_picker_controller.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/busy.h"
#include "platform/ui/gesture.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/screen.h"
#include "platform/ui/text/attributed_string.h"
#include "platform/ui/window.h"
#include "service/request_manager.h"
#include "service/wns_utils.h"

using namespace platform;

namespace {

// One choice: title labels the radio button, code is what the registration sends, description is
// shown under the row. The position in the array is the radio index, so moving an entry moves its
// button, and entry 0 is the preselected one.
struct Identity {
    const char* title;
    const char* code;
    const char* description;
};

// In the order of the radio buttons.
constexpr Identity kIdentities[] = {
    {"地主", "0", "从事农业种植及管理者"},
    {"商家", "1", "从事农资生产及经营者"},
    {"专家", "2", "从事农业技术及推广者"},
    {"其他", "3", "其它人员"},
};

// Said when the picked head picture cannot be written for its upload (no room on the phone).
constexpr const char* kPictureNotKept = "手机存储空间不足，头像未能保存，请清理后再选";
constexpr const char* kRegisterRefused = "注册失败";
// A registration that went out and got no answer: the server may have made the account.
constexpr const char* kRegisterNotKnown = "未收到回应，注册结果暂未确认，请尝试登录";
// Characters 0 to 10 stay black and the rest turns green, so a change to the words before the
// first "<" needs a new start index.
constexpr const char* kAgreement = "注册意味着同意耘知堂的<<岚禾用户协议>>";
// The agreement's name is green from the first "<" (the twelfth character) on.
constexpr size_t kAgreementNameStart = 11;

}  // namespace

// Builds the screen from top to bottom, with most frames derived from one above: picture 40 to
// 120, caption 140 to 160, radio row 225 to 245, description 255 to 269, button from 299. A view
// has to exist before its frame is read, which fixes the order of creation.
void RegisterThreeVC::viewDidLoad() {
    ChirdViewController::viewDidLoad();
    manager_ = RequestManager::shareWithMessagesManager();
    setTitle("注册");
    // These agree with what is drawn below: code "0" belongs to the preselected radio button, and
    // without a picture the register button starts in the waiting colour.
    ident_ = "0";
    isSelectImage_ = false;
    view()->setBackgroundColor(WnsUtils::colorWithHexString("#EBEBF1"));
    const double w = Screen::width();

    headImageView_ = View::create<ImageView>(Rect(0, 40, 80, 80));
    headImageView_->setCenterX(w / 2);
    headImageView_->setImageNamed("userDefaut");
    // Half of the 80-point side, which together with the clipping turns the square into a circle.
    headImageView_->setCornerRadius(40);
    headImageView_->setClipsToBounds(true);
    headImageView_->setUserInteractionEnabled(true);
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->addTarget(weakAs<RegisterThreeVC>(), &RegisterThreeVC::selectUserHeaderImage);
    headImageView_->addGestureRecognizer(tap);
    view()->addSubview(headImageView_);

    updateDescription_ = View::create<Label>(Rect(0, headImageView_->frame().maxY() + 20, 150, 20));
    updateDescription_->setCenterX(w / 2);
    updateDescription_->setText("上传头像图片");
    updateDescription_->setTextAlignment(TextAlignment::Center);
    view()->addSubview(updateDescription_);

    auto greenBar = View::create<View>(Rect(20, updateDescription_->frame().maxY() + 25, 3, 20));
    greenBar->setBackgroundColor(accountform::readyColor());
    view()->addSubview(greenBar);

    auto chooseLabel = View::create<Label>(Rect(greenBar->frame().maxX() + 5, greenBar->y(), 150, 20));
    chooseLabel->setText("请选择你的身份");
    view()->addSubview(chooseLabel);

    radioView_ = View::create<View>(Rect(20, updateDescription_->frame().maxY() + 65, w - 40, 20));
    view()->addSubview(radioView_);
    creatRadioButton();

    identityLab_ = View::create<Label>(Rect(20, radioView_->frame().maxY() + 10, w, 14));
    identityLab_->setFont(Font::systemFont(15));
    identityLab_->setTextColor(WnsUtils::colorWithHexString("#797c81"));
    identityLab_->setText(kIdentities[0].description);
    view()->addSubview(identityLab_);

    registerBtn_ = accountform::button(Rect(20, identityLab_->frame().maxY() + 30, w - 40, 43), "完成注册",
                                       accountform::waitingColor());
    registerBtn_->addTarget(weakAs<RegisterThreeVC>(), ControlEvent::TouchUpInside,
                            &RegisterThreeVC::registerBtnClick);
    view()->addSubview(registerBtn_);

    auto agreement = View::create<Label>(Rect(20, registerBtn_->frame().maxY() + 5, w - 40, 0));
    agreement->setFont(Font::named("Arial", 14));
    agreement->setTextColor(Color::black());
    agreement->setNumberOfLines(0);
    TextAttributes plain;
    plain.font = Font::named("Arial", 14);
    plain.foregroundColor = Color::black();
    AttributedString text(kAgreement, plain);
    TextAttributes name;
    name.foregroundColor = accountform::readyColor();
    // Runs to the end of the text: of 21 characters, 21 - 11 = 10 are coloured.
    text.addAttributes(name, TextRange(kAgreementNameStart, text.length() - kAgreementNameStart));
    agreement->setAttributedText(text);
    agreement->setUserInteractionEnabled(false);
    agreement->sizeToFit();
    // sizeToFit finds the height of the wrapped text but may also narrow the label, so the full
    // width is put back.
    agreement->setWidth(w - 40);
    view()->addSubview(agreement);
}

// --- identity ---

void RegisterThreeVC::creatRadioButton() {
    // The first entry is selected before the change handler is set: radioGroupUpdated writes to
    // identityLab_, which viewDidLoad creates after this call and fills with the first description
    // itself.
    group_ = View::create<RadioGroup>(radioView_->bounds());
    for (size_t i = 0; i < std::size(kIdentities); ++i)
        group_->addButton(creatRadionButtonItem_isSelect(kIdentities[i].title, i == 0));
    group_->setSelectedIndex(0);
    auto weak = weakAs<RegisterThreeVC>();
    // The handler holds the screen weakly and goes with the group, so nothing is left observing.
    group_->setChangeHandler([weak](RadioGroup& group) {
        if (auto self = weak.lock()) self->radioGroupUpdated(group);
    });
    radioView_->addSubview(group_);
}

std::shared_ptr<RadioButton> RegisterThreeVC::creatRadionButtonItem_isSelect(const std::string& title,
                                                                             bool isSelect) {
    auto button = View::create<RadioButton>(title, 15, 5);
    const Color green = accountform::readyColor();
    button->setColors(Color::white(), green, green);
    button->titleLabel()->setFont(Font::systemFont(16));
    button->setSelected(isSelect);
    return button;
}

// Carries a new choice into the label and into ident_, which registerBtnClick sends. Index 2, for
// example, shows the third description and sets "2". An index outside the table, such as a
// negative one, leaves both as they were.
void RegisterThreeVC::radioGroupUpdated(RadioGroup& group) {
    const long index = group.selectedIndex();
    if (index < 0 || index >= static_cast<long>(std::size(kIdentities))) return;
    identityLab_->setText(kIdentities[index].description);
    ident_ = kIdentities[index].code;
}

// --- head picture ---

void RegisterThreeVC::selectUserHeaderImage() {
    // Each tap makes a new picker. It is kept in controller_ because the sheet's actions run after
    // this method has returned and find it there.
    controller_ = ViewControllerBase::create<ImagePickerController>();
    auto bar = controller_->navigationBar();
    bar->setBarTintColor(Color::black());
    bar->setTintColor(Color::white());

    auto sheet = AlertController::create(std::nullopt, std::nullopt, AlertStyle::Alert);
    auto weak = weakAs<RegisterThreeVC>();
    auto choose = [weak](ImagePickerSourceType source) {
        return [weak, source](AlertAction&) {
            auto self = weak.lock();
            if (!self || !self->controller_) return;
            self->controller_->setSourceType(source);
            self->importPhoto();
        };
    };
    sheet->addAction(
        AlertAction::create("相机", AlertActionStyle::Default, choose(ImagePickerSourceType::Camera)));
    sheet->addAction(
        AlertAction::create("相册", AlertActionStyle::Default, choose(ImagePickerSourceType::PhotoLibrary)));
    sheet->addAction(AlertAction::create("取消", AlertActionStyle::Destructive));
    present(sheet, true);
}

void RegisterThreeVC::importPhoto() {
    // Equips the prepared picker and presents it. The handlers are stored in the picker, which
    // controller_ owns, so a strong capture of the screen would form a cycle and keep both alive.
    auto picker = controller_;
    if (!picker) return;
    picker->setCropMode(CropMode::circle());
    auto weak = weakAs<RegisterThreeVC>();
    picker->setFinalizationHandler([weak](ImagePickerController& p, const PickedImageInfo& info) {
        auto self = weak.lock();
        if (!self) return;
        ImagePtr picture = info.image();
        // A new camera shot also goes to the photo album; a picture from the library is already
        // there.
        if (info.sourceType == ImagePickerSourceType::Camera && picture)
            AssetsLibrary().writeImageToSavedPhotosAlbum(picture, {});
        self->savaImage(picture);
        accountform::colourButton(*self->registerBtn_, true);
        self->dismissController(
            std::static_pointer_cast<ViewControllerBase>(p.sharedAs<ImagePickerController>()));
    });
    picker->setCancellationHandler([weak](ImagePickerController& p) {
        // From the crop editor back to the photo list; any other cancel closes the picker.
        if (p.isInCropStep() && p.viewControllers().size() > 1) {
            p.popViewControllerAnimated(true);
            return;
        }
        if (auto self = weak.lock())
            self->dismissController(
                std::static_pointer_cast<ViewControllerBase>(p.sharedAs<ImagePickerController>()));
    });
    presentController_push_sender(picker, false);
}

void RegisterThreeVC::presentController_push_sender(const std::shared_ptr<ViewControllerBase>& controller,
                                                    bool push) {
    if (push) {
        if (auto nav = navigationController()) nav->pushViewController(controller, true);
        return;
    }
    present(controller, true);
}

void RegisterThreeVC::dismissController(const std::shared_ptr<ViewControllerBase>& controller) {
    // Undoes either way of showing a controller: a presented one is dismissed, a pushed one is
    // popped from its navigation stack. The picker comes from importPhoto with push false, so it
    // was presented.
    if (controller->presentingViewController()) {
        controller->dismiss(true);
        return;
    }
    if (auto nav = controller->navigationController()) nav->popViewControllerAnimated(true);
}

void RegisterThreeVC::savaImage(const ImagePtr& image) {
    // A null picture changes nothing: an earlier pick, its file and the flag stay as they are.
    if (!image) return;
    // Each pick writes to this same file, so a new picture replaces the former one. The upload in
    // registered is given no path, so a change of this name has to be matched there.
    imagePath_ = (AppFolders::documents() / "yztTempImage.png").string();
    std::string data = image->encodePNG();
    if (data.empty()) data = image->encodeJPEG(1.0);
    if (data.empty() || !writeFileAtomically(imagePath_, data)) {
        // Not written (a full disk): the upload would send the picture an earlier pick left in the
        // file, or none. That file goes (a removal needs no room), the pick is not taken, and the user
        // hears why rather than a failed upload after the account is made.
        std::error_code ec;
        std::filesystem::remove(imagePath_, ec);
        isSelectImage_ = false;
        accountform::colourButton(*registerBtn_, false);
        ToastHelper::showError_toView(kPictureNotKept, view());
        return;
    }
    // Reached once the file is written, so that the picture on the screen and the one to upload
    // agree.
    headImageView_->setImage(image);
    isSelectImage_ = true;
    accountform::colourButton(*registerBtn_, true);
}

// --- registration ---

void RegisterThreeVC::registerBtnClick() {
    if (!isSelectImage_) {
        ToastHelper::showError_toView("请选择头像", view());
        return;
    }
    // Raised before the request goes out, so that a second tap cannot start another registration
    // meanwhile. Both handlers capture the hold, which keeps it alive until one of them releases
    // it or passes it on.
    auto waiting = holdUserOnStep();
    auto weak = weakAs<RegisterThreeVC>();
    manager_->requestBeforLoginWithTel_Password_PasswordSecound_TelCode_ident_uname_BlockHandleIsSuccess(
        telephoneNumber_, password_, password_, telCode_, ident_, userName_,
        [weak, waiting](bool ok) {
            if (auto self = weak.lock()) self->registered(ok, waiting);
        },
        // No answer: the server may have made the account. The user learns that it is not known (and
        // may sign in), or, offline, why nothing was sent.
        [weak, waiting](const RequestFailure& failure) {
            // Released before the toast, so that the overlay is gone when the message shows.
            waiting->release();
            auto self = weak.lock();
            ToastHelper::showError_toView(notKnownFailureText(failure, kRegisterRefused, kRegisterNotKnown),
                                          self ? self->view() : nullptr);
        });
}

std::shared_ptr<BusyHold> RegisterThreeVC::holdUserOnStep() {
    // The waiting overlay covers the whole window, the navigation bar too: neither "返回" nor a back
    // swipe takes the user off a registration that may create the account.
    auto window = view()->window();
    return ToastHelper::waitingFor("正在注册", window ? std::shared_ptr<View>(window) : view());
}

// Goes on from the server's answer. A refusal ends the hold here and leaves the user on the screen
// to try again; a success moves the hold into the upload's two handlers.
void RegisterThreeVC::registered(bool isSuccess, std::shared_ptr<BusyHold> waiting) {
    if (!isSuccess) {
        waiting->release();
        ToastHelper::showError_toView(kRegisterRefused, view());
        return;
    }
    // Announced before the upload, because the account exists from here on and a failed picture
    // does not take the sign-in back.
    accountform::postSignedIn();
    auto weak = weakAs<RegisterThreeVC>();
    manager_->uploadUserImageWithUrl_BlockHandelSuccess("/api/pub/user/userinfo.ashx?action=headpic",
                                                        releasingAfter(waiting,
                                                                       [weak](const Json&) {
                                                                           if (auto self = weak.lock())
                                                                               self->headPictureUploaded();
                                                                       }),
                                                        releasingAfter(waiting, [weak] {
                                                            if (auto self = weak.lock())
                                                                self->headPictureUploadFailed();
                                                        }));
}

void RegisterThreeVC::headPictureUploaded() {
    auto manager = manager_;
    // Reads the user's own record and, if that works, the manager record for "0". The handler
    // holds the manager and not the screen, so this chain can finish after leaveRegistration has
    // taken the screen away.
    manager_->requestSelfInfoBlockHandleIsSuccess([manager](bool ok) {
        if (ok) manager->requestManagerInfoWithCropID_BlockHandleIsSuccess(std::string("0"), [](bool) {});
    });
    leaveRegistration();
}

void RegisterThreeVC::headPictureUploadFailed() {
    // The account exists and the app is signed in: say that the picture did not go up and leave.
    // On the window, so that the toast stays while the screens leave.
    ToastHelper::showError_toView("头像上传失败", nullptr);
    leaveRegistration();
}

// Counts back from the top of the stack. With six screens the target is stack[6 - 5], that is
// stack[1], and four screens go; with five it is the root. For four or fewer the root is taken
// directly, since size - 5 would wrap around in unsigned arithmetic.
void RegisterThreeVC::leaveRegistration() {
    auto nav = navigationController();
    if (!nav) return;
    const auto stack = nav->viewControllers();
    if (stack.size() <= 4) {
        nav->popToRootViewControllerAnimated(true);
        return;
    }
    nav->popToViewController(stack[stack.size() - 5], true);
}
