#include "articles/reprinted_articl_vc.h"

#include "common/failure_text.h"
#include "common/sized_picture.h"
#include "common/toast_helper.h"
#include "common/typed_text.h"
#include "common/unsent_replies.h"
#include "common/vk_text_view.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/text.h"
#include "platform/ui/busy.h"
#include "platform/ui/color.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_overlay.h"
#include "service/request_manager.h"
#include "service/store_entities.h"
#include "service/wns_utils.h"

using namespace platform;

void ReprintedArticlVC::viewDidLoad() {
    ViewControllerBase::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    setTitle("转载文章");
    setNavigationBar();
    setUpView();
    // The words are their writer's: once another account is in front they leave the input, kept for
    // the writer's next reprint screen of this article.
    wordsOnScreen_.typedIn([weak = weakAs<ReprintedArticlVC>()](const std::string& writer) {
        if (auto self = weak.lock()) self->keepTypedWords(writer);
    });
    takeBackKeptWords();
}

void ReprintedArticlVC::viewWillAppear(bool animated) {
    ViewControllerBase::viewWillAppear(animated);
    article_.makeCurrent();
    // The writer signed in again over this screen.
    takeBackKeptWords();
}

void ReprintedArticlVC::willMoveToParentViewController(platform::ViewControllerBase* parent) {
    ViewControllerBase::willMoveToParentViewController(parent);
    if (!parent) wordsOnScreen_.leaving(*this);
}

void ReprintedArticlVC::keepTypedWords(const std::string& writer) {
    if (!textView_ || typedtext::isBlank(textView_->text())) return;
    const auto& article = article_.model();
    UnsentReplies::shared().keep(UnsentReplies::To::reprint, writer,
                                 article ? article->articleID() : std::nullopt,
                                 UnsentReplies::shared().newSend(), {textView_->text(), {}, {}});
    textView_->setText("");
}

void ReprintedArticlVC::takeBackKeptWords() {
    auto manager = RequestManager::shareWithMessagesManager();
    if (!textView_ || !textView_->text().empty() || !manager->uid()) return;
    const auto& article = article_.model();
    if (auto kept = UnsentReplies::shared().take(UnsentReplies::To::reprint, manager->signedInAccount(),
                                                 article ? article->articleID() : std::nullopt))
        textView_->setText(kept->text);
}

void ReprintedArticlVC::setNavigationBar() {
    auto cancel = BarButtonItem::withTitle("取消");
    cancel->setTintColor(Color::white());
    cancel->addTarget(weakAs<ReprintedArticlVC>(), &ReprintedArticlVC::cancleUpInsideEvent);
    navigationItem()->setLeftBarButtonItem(cancel);
    sendItem_ = BarButtonItem::withTitle("发送");
    sendItem_->setTintColor(Color::white());
    sendItem_->addTarget(weakAs<ReprintedArticlVC>(), &ReprintedArticlVC::sendUpInsideEvent);
    navigationItem()->setRightBarButtonItem(sendItem_);
}

void ReprintedArticlVC::setUpView() {
    const auto& article = article_.model();
    // The input.
    textView_ = View::create<VKTextView>();
    textView_->setAccessibilityIdentifier("reprintTextView");
    textView_->setBounces(false);
    textView_->setShowsVerticalScrollIndicator(false);
    textView_->setMyPlaceholder(std::string("这一刻的想法..."));
    textView_->setMyPlaceholderColor(Color::lightGray());
    view()->addSubview(textView_);
    // The card.
    container_ = View::create<View>();
    container_->setBackgroundColor(WnsUtils::colorWithHexString("#EBEBF1"));
    view()->addSubview(container_);
    // The first picture of the article.
    placeholderImage_ = View::create<ImageView>();
    container_->addSubview(placeholderImage_);
    const auto photos = split(article ? article->photoStr().value_or("") : "", "*");
    const std::string first = photos.empty() ? std::string() : photos.front();
    sized_picture::load(*placeholderImage_, first, "@1e_1c_100w_100h");
    placeholderImage_->setClipsToBounds(true);
    // The title, two lines at most.
    titleLable_ = View::create<Label>();
    titleLable_->setFont(Font::systemFont(14));
    titleLable_->setText(article ? article->textTitle().value_or("") : "");
    titleLable_->setNumberOfLines(2);
    titleLable_->setLineBreakMode(LineBreakMode::TruncatingTail);
    container_->addSubview(titleLable_);
    // The frames of the input and the card.
    makeConstraintInViews();
}

void ReprintedArticlVC::makeConstraintInViews() {
    const double W = view()->width();
    textView_->setFrame({8, 0, W - 16, 200});
    container_->setFrame({8, textView_->frame().maxY(), W - 16, 50});
    placeholderImage_->setFrame({5, 5, 40, 40});
    titleLable_->setFrame({placeholderImage_->frame().maxX() + 5, 5, container_->width() - 5 - 50, 40});
}

void ReprintedArticlVC::cancleUpInsideEvent() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void ReprintedArticlVC::sendUpInsideEvent() {
    // Nobody signed in (the key check may have ended the sign-in while the screen was open): nothing
    // goes out, and the words stay on screen for their writer.
    if (!RequestManager::shareWithMessagesManager()->mayHandOverPost())
        return ToastHelper::showError_toView("未登录", view());
    // Waiting; one request at a time. The overlay and the disabled button go with the request,
    // however it ends (the block holds them).
    auto waiting = ToastHelper::waitingFor("请稍后", view());
    sendItem_->setEnabled(false);
    auto sending = BusyHold::calling([item = std::weak_ptr<BarButtonItem>(sendItem_)] {
        if (auto send = item.lock()) send->setEnabled(true);
    });
    // The words as typed, an empty text included.
    const auto& article = article_.model();
    std::weak_ptr<ReprintedArticlVC> weak = weakAs<ReprintedArticlVC>();
    RequestManager::shareWithMessagesManager()->postToTakeArticleWithArticleID_MoreWords_BlockHandelSuccess(
        article ? article->articleID() : std::nullopt, textView_->text(),
        [weak, waiting, sending](bool isSuccess) {
            // A screen that was left shows the result on the key window and pops nothing.
            auto self = weak.lock();
            std::shared_ptr<View> shown = self ? self->view() : nullptr;
            waiting->release();
            if (!isSuccess) {
                sending->release();
                ToastHelper::showError_toView("转载失败，请重试！", shown);
                return;
            }
            ToastHelper::showSuccess_toView("转载成功！", shown);
            if (!self) return;
            // The reprint is taken: the screen keeps 发送 off until it has gone, so a tap while
            // "转载成功！" shows cannot post it again.
            self->taken_ = sending;
            dispatchAfter(0.7, [weak] {
                auto screen = weak.lock();
                if (!screen) return;
                if (auto nav = screen->navigationController()) nav->popViewControllerAnimated(true);
            });
        },
        // No answer: the reprint may have been taken, so it is not said failed; the words stay, and
        // the user looks at the list before sending again. One that never left failed.
        [weak, waiting, sending](const RequestFailure& failure) {
            auto self = weak.lock();
            waiting->release();
            sending->release();
            ToastHelper::showError_toView(failure.wentOut ? failuretext::kPostNotKnown : "转载失败，请重试！",
                                          self ? self->view() : nullptr);
        });
}
