// The reply bar of the article info screen: a growing VKSuperTextView with its placeholder and the
// send button "发表", lifted with the keyboard, with a dimming backdrop while the user writes. A sent
// comment reloads the comment list; a comment that did not go through is kept for its writer
// (UnsentReplies) and comes back in that writer's bar of the article.

#include <cmath>

#include "articles/vk_article_info_view_controller.h"
#include "common/failure_text.h"
#include "common/toast_helper.h"
#include "common/typed_text.h"
#include "common/unsent_replies.h"
#include "common/vk_super_text_view.h"
#include "platform/foundation/text.h"
#include "platform/ui/busy.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/screen.h"
#include "platform/ui/text/text_measurer.h"
#include "service/request_manager.h"
#include "service/wns_utils.h"

using platform::Font;
using platform::Rect;
using platform::View;

namespace {
constexpr double kShortestKeyboard = 220;
constexpr double kBarAnimationSeconds = 0.15;
constexpr double kFieldHeight = 33;
}  // namespace

double VKArticleInfoViewController::font() const {
    const double w = platform::Screen::width();
    return w == 320 ? 14 : w == 375 ? 15 : 16;
}

// The bar's sizes follow the screen's width and the height of this screen's view, which on this
// platform begins under the navigation bar.
void VKArticleInfoViewController::loadInputView() {
    const double W = platform::Screen::width();
    const double H = view()->bounds().height();
    // The bar.
    inputView_ = View::create<View>(Rect(0, H - kBarHeight, W, kBarHeight));
    inputView_->setBackgroundColor(WnsUtils::colorWithHexString("eeeef0"));
    inputView_->setAutoresizingMask(platform::FlexibleTopMargin);
    view()->addSubview(inputView_);
    // The text field.
    textView_ = View::create<VKSuperTextView>(Rect(15, 8, W - 85, kFieldHeight));
    textView_->setBorderColor(WnsUtils::colorWithHexString("cccdd0"));
    textView_->setBorderWidth(1);
    textView_->setCornerRadius(6);
    textView_->setClipsToBounds(true);
    textView_->setFont(Font::named("Arial", font()));
    textView_->setContentInset(platform::EdgeInsets(0, 3, 0, 0));
    textView_->setReturnKeyType(platform::ReturnKeyType::Done);
    textView_->setDelegate(weakAs<VKArticleInfoViewController>());
    // The runner's way to the field under its placeholder.
    textView_->setAccessibilityIdentifier("articleReplyText");
    inputView_->addSubview(textView_);
    // The placeholder, centred on the field's height.
    holderLabel_ = View::create<platform::Label>(Rect(17, 10, 220, 20));
    holderLabel_->setText("说两句，分享一下");
    holderLabel_->setCenter({holderLabel_->centerX() + 9, textView_->centerY()});
    holderLabel_->setFont(Font::named("Arial", font()));
    holderLabel_->setTextColor(WnsUtils::colorWithHexString("666666"));
    inputView_->addSubview(holderLabel_);
    // The send button.
    pressButton_ = View::create<platform::Button>(Rect(W - 60, 25, 50, 30));
    pressButton_->setTitleColor(WnsUtils::colorWithHexString("46bc62"));
    pressButton_->setCenterY(textView_->centerY());
    pressButton_->setBorderColor(WnsUtils::colorWithHexString("cccdd0"));
    pressButton_->setBorderWidth(1);
    pressButton_->setCornerRadius(3);
    pressButton_->setClipsToBounds(true);
    pressButton_->setTitle("发表");
    pressButton_->titleLabel()->setFont(Font::systemFont(16));
    pressButton_->addTarget(weakAs<VKArticleInfoViewController>(), platform::ControlEvent::TouchUpInside,
                            &VKArticleInfoViewController::pressMessage);
    inputView_->addSubview(pressButton_);
}

bool VKArticleInfoViewController::textViewShouldBeginEditing(platform::TextView&) {
    // Signed in only.
    if (!signedIn()) {
        ToastHelper::showError_toView("未登录", view());
        return false;
    }
    // One backdrop; the bar in front of it; no placeholder.
    if (!backButton_) {
        backButton_ = View::create<platform::Button>(view()->bounds());
        backButton_->setBackgroundColor(platform::Color(0, 0, 0, 0.5));
        backButton_->addTarget(weakAs<VKArticleInfoViewController>(), platform::ControlEvent::TouchUpInside,
                               &VKArticleInfoViewController::hideInputView);
        view()->addSubview(backButton_);
    }
    view()->bringSubviewToFront(inputView_);
    holderLabel_->setHidden(true);
    return true;
}

void VKArticleInfoViewController::keyBoardWillChangeFrame(const platform::Notification& note) {
    // The keyboard's top in this view.
    const Rect k = platform::Keyboard::frameFrom(note);
    const Rect inView = view()->convertRectFrom(k, static_cast<const View*>(nullptr));
    keyboardHeight_ = view()->frame().height() - inView.minY();
    const auto bar = inputView_;
    if (note.name == platform::Keyboard::kWillShowNotification) {
        // Only a keyboard taller than 220 points lifts the bar.
        if (k.height() <= kShortestKeyboard) return;
        const double lift = k.height();
        View::animate(kBarAnimationSeconds,
                      [bar, lift] { bar->setTransform(platform::Transform::translation(0, -lift)); });
    } else {
        // Hiding moves the bar by the height just computed.
        const double lift = keyboardHeight_;
        View::animate(kBarAnimationSeconds,
                      [bar, lift] { bar->setTransform(platform::Transform::translation(0, -lift)); });
    }
}

void VKArticleInfoViewController::textViewDidChange(platform::TextView& field) {
    const double W = platform::Screen::width();
    const double H = view()->bounds().height();
    // The placeholder while empty.
    holderLabel_->setHidden(!field.text().empty());
    // The field's height from the text's.
    const double h = field.text().empty()
                         ? 0
                         : platform::TextMeasurer::shared()
                               .boundingSize(field.text(), Font::named("Arial", font()), W - 85)
                               .height;
    double t = h > 1 ? h + 20 : 64;
    if (t <= 40) t = kFieldHeight;
    // Field, bar and centres.
    textView_->setFrame(Rect(textView_->x(), textView_->y(), textView_->width(), t));
    // The frame is the bar's place on screen: a keyboard's lift (its transform) is taken out of it,
    // as the phone's frame setter does for a moved view.
    const double lift = inputView_->transform().ty;
    inputView_->setFrame(Rect(0, H - t - 16 - keyboardHeight_ - lift, W, t + 16));
    const double middle = (t + 16) / 2;
    textView_->setCenterY(middle);
    pressButton_->setCenterY(middle);
    holderLabel_->setCenterY(middle);
}

void VKArticleInfoViewController::textViewDidEndEditing(platform::TextView& field) {
    if (field.text().empty()) holderLabel_->setHidden(false);
}

bool VKArticleInfoViewController::textViewShouldChangeText(platform::TextView& field, platform::TextRange,
                                                           const std::string& replacement) {
    if (replacement != "\n") return true;
    // The return key closes the keyboard and types nothing.
    field.resignFirstResponder();
    return false;
}

void VKArticleInfoViewController::pressMessage() {
    // Nobody signed in (the key check may have ended the sign-in while the words were in the bar):
    // nothing goes out, and the words stay in the bar for their writer.
    if (!requestManager_->mayHandOverPost()) return ToastHelper::showError_toView("未登录", view());
    // Spaces and line breaks only: nothing to send.
    const std::string typed = textView_->text();
    if (typedtext::isBlank(typed)) {
        ToastHelper::showError_toView("请输入回复内容", view());
        return;
    }
    // Sent as typed; the bar is cleared at once. A comment the server did not take owes its writer
    // its text, whoever is signed in when the answer comes: it waits for the writer's next bar of
    // this article (the request path settles it, a dropped answer included), and this bar takes it
    // back at once when its writer is still in front.
    // One comment a tap: "发表" waits for the answer.
    const auto weak = weakAs<VKArticleInfoViewController>();
    const std::string writer = requestManager_->signedInAccount();
    const auto articleID = article_.articleID();
    const auto send = UnsentReplies::shared().newSend();
    auto busy = platform::holdBusy(*pressButton_);
    // The comment goes to this screen's article.
    auto own = article_.handOver();
    requestManager_->postReplayArticleWithAnswer_BlockHandleIsSuccess(
        typed,
        platform::releasingAfter(busy,
                                 [weak](bool isSuccess) {
                                     auto self = weak.lock();
                                     if (!self || !isSuccess) return;
                                     self->requestArticleAnswerListDoAricleInfoReload([weak] {
                                         if (auto screen = weak.lock()) screen->reloadTable();
                                     });
                                 }),
        // Refused (the server's reason), not sent, or sent with no answer (it may be posted): said, and
        // the text back in the bar.
        platform::releasingAfter(busy,
                                 [weak, send](const RequestFailure& failure) {
                                     auto self = weak.lock();
                                     if (!self) return;
                                     toastPostFailure(failure, "评论失败，请稍后再试", self->view());
                                     self->takeBackUnsentComment(send);
                                 }),
        [writer, articleID, send, typed](bool taken) {
            if (!taken)
                UnsentReplies::shared().keep(UnsentReplies::To::article, writer, articleID, send,
                                             {typed, {}, {}});
        });
    // The keyboard and the backdrop go, then the text, so the bar settles where the keyboard left it.
    textView_->resignFirstResponder();
    if (backButton_) {
        backButton_->setHidden(true);
        backButton_->removeFromSuperview();
        backButton_.reset();
    }
    textView_->setText("");
    textViewDidChange(*textView_);
}

void VKArticleInfoViewController::takeBackUnsentComment(std::optional<uint64_t> send) {
    // A bar with text in it is the user's now: the kept comment waits for the next time it is empty.
    // Only its writer's bar takes it: signed out, or under another account, it stays kept.
    if (!textView_ || !textView_->text().empty() || !signedIn()) return;
    const std::string writer = requestManager_->signedInAccount();
    auto comment =
        send ? UnsentReplies::shared().takeSent(*send, writer)
             : UnsentReplies::shared().take(UnsentReplies::To::article, writer, article_.articleID());
    if (!comment) return;
    textView_->setText(comment->text);
    textViewDidChange(*textView_);
}

void VKArticleInfoViewController::keepTypedComment(const std::string& writer) {
    if (!textView_) return;
    const std::string typed = textView_->text();
    if (!typedtext::isBlank(typed))
        UnsentReplies::shared().keep(UnsentReplies::To::article, writer, article_.articleID(),
                                     UnsentReplies::shared().newSend(), {typed, {}, {}});
    if (!typed.empty()) hideInputView();
}

void VKArticleInfoViewController::hideInputView() {
    textView_->setText("");
    textViewDidChange(*textView_);
    textView_->resignFirstResponder();
    if (backButton_) {
        backButton_->setHidden(true);
        backButton_->removeFromSuperview();
        backButton_.reset();
    }
}

void VKArticleInfoViewController::answerThisArticle() {
    if (!signedIn()) return ToastHelper::showError_toView("未登录", view());
    // A fresh bar in front of everything, the bottom bar included.
    loadInputView();
}
