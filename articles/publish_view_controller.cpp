/*
 * Shows a full-screen menu of three things to publish and opens the chosen one. viewDidLoad
 * subscribes to the dismiss notification and then builds the screen; initData has to run before
 * initView, which makes one button for each title. Each choice button carries its position in its
 * tag, and jumpViewControllerMethod picks the page by that tag once the user is known to be signed
 * in. The close button dismisses the screen with animation, the notification without.
 */
#include "articles/publish_view_controller.h"

#include "common/jump_view_controller.h"
#include "common/notification_names.h"
#include "common/screen_observer.h"
#include "common/toast_helper.h"
#include "platform/foundation/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/color.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "service/request_manager.h"
#include "service/some_essential_words.h"
#include "service/vk_edit_article_manager.h"
#include "service/wns_utils.h"

using namespace platform;

void PublishViewController::viewDidLoad() {
    ViewControllerBase::viewDidLoad();
    view()->setBackgroundColor(Color::rgb255(228, 228, 228));
    // The subscription gets a weak pointer, so it does not keep the screen alive by itself.
    std::weak_ptr<PublishViewController> weak = weakAs<PublishViewController>();
    dismissObserver_ = observeForScreen(notification::kDismissPresentViewController, weak, WhileScreen::alive,
                                        &PublishViewController::callBackClick1);
    setStatusBar();
    initData();
    initView();
}

void PublishViewController::setStatusBar() {
    statusBarView_ = View::create<View>(Rect{0, 0, Screen::width(), 20});
    statusBarView_->setBackgroundColor(WnsUtils::colorWithHexString("#212121"));
    view()->addSubview(statusBarView_);
}

void PublishViewController::viewWillAppear(bool animated) {
    ViewControllerBase::viewWillAppear(animated);
    // Runs at each appearance, so the bar is hidden again on return from a pushed page that showed
    // it.
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true, true);
    if (statusBarView_) statusBarView_->setHidden(false);
}

void PublishViewController::viewWillDisappear(bool animated) {
    ViewControllerBase::viewWillDisappear(animated);
    // Only the strip is switched here; the navigation bar stays as viewWillAppear left it.
    if (statusBarView_) statusBarView_->setHidden(true);
}

// The two lists run in parallel, and their order is also the order of the tags: position 0 opens
// the question page, 1 the article editor and 2 the formula page. Moving an entry means changing
// the switch in jumpViewControllerMethod as well.
void PublishViewController::initData() {
    titleArr_ = {"我要提问", "撰写文章", "添加配方"};
    imageUrlArr_ = {"publishAsk", "publishArticle", "publishFormula"};
}

void PublishViewController::initView() {
    const double W = Screen::width();
    const double H = Screen::height();
    auto& root = *view();

    // The logo a seventh down the screen, the slogan under it, both centred.
    auto logo = View::create<ImageView>(Image::named("publishLogo"));
    // An image that cannot be found counts as zero by zero, so the rest of the screen is still
    // laid out: the slogan then sits 10 points below the logo's top.
    const Size logoSize = logo->image() ? Size{logo->image()->width(), logo->image()->height()} : Size{};
    logo->setFrame({0, H / 7, logoSize.width, logoSize.height});
    // Centring comes after the frame, because it needs the final width; the x of 0 given above is
    // only provisional.
    logo->setCenterX(root.width() / 2);
    root.addSubview(logo);
    auto slogan = View::create<ImageView>(Image::named("publishSlogan"));
    const Size sloganSize =
        slogan->image() ? Size{slogan->image()->width(), slogan->image()->height()} : Size{};
    slogan->setFrame({0, logo->frame().maxY() + 10, sloganSize.width, sloganSize.height});
    slogan->setCenterX(root.width() / 2);
    root.addSubview(slogan);

    // Three 57-point buttons with four equal gaps, each with its title below.
    const double gap = (W - 171) / 4;
    for (size_t i = 0; i < titleArr_.size(); ++i) {
        // 171 is three times 57. On a screen 375 wide the gap is 51 and the buttons start at 51,
        // 159 and 267; the last ends at 324, which leaves 51 again. A fourth title would start at
        // 375, off the screen, unless the 171 changes too.
        auto button = View::create<Button>(Rect{57.0 * i + (i + 1) * gap, H / 2, 57, 57});
        button->setTag(kFirstTag + static_cast<int>(i));
        button->addTarget(weakAs<PublishViewController>(), ControlEvent::TouchUpInside,
                          &PublishViewController::jumpViewControllerMethod);
        button->setBackgroundImageNamed(imageUrlArr_[i]);
        auto label = View::create<Label>(Rect{0, button->frame().maxY() + 10, 0, 0});
        label->setText(titleArr_[i]);
        label->setFont(Font::systemFont(14));
        label->setTextColor(WnsUtils::colorWithHexString("555555"));
        // The label starts with no size, so it must be fitted to its title before it can be
        // centred under the button.
        label->sizeToFit();
        label->setCenterX(button->centerX());
        root.addSubview(button);
        root.addSubview(label);
    }

    // The white bar at the bottom; the close button under the close image, both centred on it.
    auto bar = View::create<View>(Rect{0, H - 50, W, 50});
    bar->setBackgroundColor(Color::white());
    root.addSubview(bar);
    callBack_ = View::create<ImageView>(Image::named("publishCallBackImage"));
    const Size closeSize =
        callBack_->image() ? Size{callBack_->image()->width(), callBack_->image()->height()} : Size{};
    callBack_->setFrame({0, 0, closeSize.width, closeSize.height});
    callBack_->setCenter(bar->center());
    // The image is added after the button and lies over it. With interaction off, a tap on the
    // image reaches the button below.
    callBack_->setUserInteractionEnabled(false);
    auto close = View::create<Button>(Rect{0, 0, 50, 50});
    close->setCenter(bar->center());
    close->addTarget(weakAs<PublishViewController>(), ControlEvent::TouchUpInside,
                     [](PublishViewController& self, Control&) { self.callBackClick(); });
    root.addSubview(close);
    root.addSubview(callBack_);
}

void PublishViewController::jumpViewControllerMethod(Control& sender) {
    auto requestManager = RequestManager::shareWithMessagesManager();
    auto words = SomeEssentialWords::shareWords();
    auto nav = navigationController();
    // The sign-in test comes first for every choice.
    if (!requestManager->uid()) return ToastHelper::showError_toView("未登录", view());
    switch (sender.tag()) {
        case kFirstTag: {
            // Each kind has its own flag: a question still being sent blocks another question but
            // not an article, and the formula page has no such test.
            if (words->isPostQuestion())
                return ToastHelper::showError_toView("正在发送问题，请稍后！", view());
            // The page is made from its class name. If it cannot be made, or there is no
            // navigation controller, the tap does nothing.
            auto chooser = ClassRegistry::instantiate("ChooseGroupVC");
            if (chooser && nav) nav->pushViewController(chooser, true);
            return;
        }
        case kFirstTag + 1: {
            if (words->isSendArticleInfo())
                return ToastHelper::showError_toView("正在发送文章，请稍后！", view());
            // The manager is shared, so a flag left from editing an existing article would
            // otherwise carry over to this new one. It is cleared before the editor is created.
            VKEditArticleManager::shareEditArticleManager()->setIsReEditArticle(false);
            auto board = Storyboard::named("Emergency");
            auto editor = board ? board->instantiateViewControllerWithIdentifier("newArt") : nullptr;
            if (editor && nav) nav->pushViewController(editor, true);
            return;
        }
        // Takes the third button, tag kFirstTag + 2, and would take any other tag as well.
        default: {
            auto page = ViewControllerBase::create<JumpViewController>();
            page->setHtmlAddress(Settings::shared().sharePageHost() + "/v1" +
                                 "/pages/user/add-my-formula.html");
            if (nav) nav->pushViewController(page, true);
            return;
        }
    }
}

void PublishViewController::callBackClick() {
    dismiss(true);
}

// Takes the notification only because the observer passes one; its content is not read.
void PublishViewController::callBackClick1(const Notification&) {
    dismiss(false);
}
