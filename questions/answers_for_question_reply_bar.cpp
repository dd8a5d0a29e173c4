// The question screen's reply bar: a growing text view, "发布" and the more button that swaps the
// keyboard for the more panel; replying to the question or to one answerer, and sending the reply.

#include <algorithm>
#include <iterator>

#include "common/failure_text.h"
#include "common/foundation_extend.h"
#include "common/item_screens.h"
#include "common/jump_view_controller.h"
#include "common/toast_helper.h"
#include "common/typed_text.h"
#include "common/unsent_replies.h"
#include "common/vk_super_text_view.h"
#include "platform/foundation/text.h"
#include "platform/ui/busy.h"
#include "platform/ui/button.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/text/font.h"
#include "questions/answers_for_question.h"
#include "questions/vk_more_view_key_board.h"
#include "service/answer_model.h"
#include "service/request_manager.h"
#include "service/user.h"
#include "service/vk_location_manager.h"
#include "service/wns_utils.h"

using namespace platform;

namespace {

constexpr double kTextViewX = 56, kTextViewY = 11, kTextViewHeight = 31;
// Height of an empty text view, and what the bar adds to the text view.
constexpr double kEmptyTextHeight = 64, kBarExtra = 22;
constexpr double kPanelHeight = 120;
constexpr double kInputSwapSeconds = 0.25;

const char* const kMeTarget = "me";

bool isAdvertisementRow(const std::shared_ptr<AnswerModel>& row) {
    return row && (row->type == "VKAD" || row->type == "VKAD2");
}

}  // namespace

double AnswersForQuestion::font() const {
    const double W = Screen::width();
    return W == 320 ? 14 : W == 375 ? 15 : 16;
}

void AnswersForQuestion::initInPutBackView() {
    const double W = Screen::width();
    const double H = view()->bounds().height();
    backView_ = View::create<View>(Rect(0, H - kBarHeight, W, kBarHeight));
    backView_->setBackgroundColor(WnsUtils::colorWithHexString("#eeeef0"));
    backView_->setAutoresizingMask(FlexibleTopMargin | FlexibleWidth);
    view()->addSubview(backView_);

    space_ = View::create<View>(Rect(0, 0, W, 1));
    space_->setBackgroundColor(WnsUtils::colorWithHexString("#e0e0eb"));
    backView_->addSubview(space_);

    textView_ = View::create<VKSuperTextView>(Rect(kTextViewX, kTextViewY, W - 130, kTextViewHeight));
    textView_->setBackgroundColor(Color::white());
    textView_->setFont(Font::named("Arial", font()));
    textView_->setBorderColor(WnsUtils::colorWithHexString("#cccdd0"));
    textView_->setBorderWidth(1);
    textView_->setCornerRadius(6);
    textView_->setClipsToBounds(true);
    textView_->setContentInset(EdgeInsets(2, 3, 2, 0));
    textView_->setDelegate(weakAs<AnswersForQuestion>());
    textView_->setAccessibilityIdentifier("textView");
    backView_->addSubview(textView_);

    pressBtn_ = View::create<Button>(Rect(W - 63, 18, 50, 30));
    pressBtn_->setCenter(Point(pressBtn_->center().x, textView_->center().y));
    pressBtn_->setBorderColor(WnsUtils::colorWithHexString("#cccdd0"));
    pressBtn_->setBorderWidth(1);
    pressBtn_->setCornerRadius(3);
    pressBtn_->setClipsToBounds(true);
    pressBtn_->setTitle("发布");
    pressBtn_->setTitleColor(WnsUtils::colorWithHexString("#46bc62"));
    pressBtn_->titleLabel()->setFont(Font::systemFont(16));
    pressBtn_->addTarget(weakAs<AnswersForQuestion>(), ControlEvent::TouchUpInside,
                         &AnswersForQuestion::pressMessage);
    backView_->addSubview(pressBtn_);

    pressBtn1_ = View::create<Button>(Rect(19, 14, 26, 26));
    pressBtn1_->setImageNamed("问题-更多.png");
    pressBtn1_->setAccessibilityIdentifier("pressBtn1");
    pressBtn1_->addTarget(weakAs<AnswersForQuestion>(), ControlEvent::TouchUpInside,
                          &AnswersForQuestion::jumpToMyRecipe);
    backView_->addSubview(pressBtn1_);
}

void AnswersForQuestion::loadKeyBoard() {
    moreKeyBoard_ = VKMoreViewKeyBoard::initWithFrame(Rect(0, 0, Screen::width(), kPanelHeight));
    moreKeyBoard_->setBackgroundColor(Color::white());
    const auto weak = weakAs<AnswersForQuestion>();
    moreKeyBoard_->setDidTapBlockhandle([weak](long index) {
        auto self = weak.lock();
        if (!self) return;
        if (index == 0) {
            auto page = ViewControllerBase::create<JumpViewController>();
            page->setHtmlAddress(formulaPageAddress());
            self->pushHidingBottomBar(page);
        } else if (index == 1) {
            self->hidInputView();
            self->openScene("expertVC");
        }
    });
}

// --- editing ---

bool AnswersForQuestion::textViewShouldBeginEditing(TextView&) {
    // Signed in only.
    if (!requestManager_->uid()) {
        toast("未登录");
        return false;
    }
    // The dim cover over the screen, the bar in front of it.
    if (!backButton_) {
        backButton_ = View::create<Button>(view()->bounds());
        backButton_->setBackgroundColor(Color::black());
        backButton_->setAlpha(0.3);
        backButton_->addTarget(weakAs<AnswersForQuestion>(), ControlEvent::TouchUpInside,
                               &AnswersForQuestion::hidInputView);
        view()->addSubview(backButton_);
        view()->bringSubviewToFront(backView_);
    }
    // The system keyboard.
    textView_->setInputView(nullptr);
    return true;
}

void AnswersForQuestion::keyBoardWillChangeFrame(const Notification& note) {
    // The keyboard's frame is in screen points: the view's bottom is taken there too (the view
    // begins below the navigation bar). A keyboard gone below the screen gives 0.
    const double keyboardTop = Keyboard::frameFrom(note).minY();
    const double bottom = view()->convertPointTo(Point(0, view()->bounds().height()), nullptr).y;
    transformValue_ = std::max(0.0, bottom - keyboardTop);
    backView_->setTransform(Transform::translation(0, -transformValue_));
}

void AnswersForQuestion::textViewDidChange(TextView&) {
    const double W = Screen::width();
    // The text's height, or 64 for an empty text.
    const Size measured = NSStringExtension::sizeWithFont_andMaxSize(
        textView_->text(), Font::named("Arial", font()), Size(W - 130, 1000));
    const double h = measured.height <= 1 ? kEmptyTextHeight : measured.height + 20;
    // The text view and the bar grow with it, up to 200 points of text.
    if (h >= kTextViewHeight) layoutInputBar(std::min(h, kTextViewMaxHeight));
    // No sideways scrolling.
    textView_->setContentSize(Size(0, textView_->contentSize().height));
}

void AnswersForQuestion::layoutInputBar(double textHeight) {
    const double W = Screen::width();
    const double H = view()->bounds().height();
    const double barHeight = textHeight + kBarExtra;
    Rect textFrame = textView_->frame();
    textFrame.size.height = textHeight;
    textView_->setFrame(textFrame);
    // The bar ends `transformValue` above the bottom; its translation carries that part.
    backView_->setFrame(Rect(0, H - barHeight, W, barHeight));
    space_->setCenter(Point(space_->center().x, 0));
    for (const auto& control : std::initializer_list<std::shared_ptr<View>>{textView_, pressBtn_, pressBtn1_})
        control->setCenter(Point(control->center().x, barHeight / 2));
}

void AnswersForQuestion::jumpToMyRecipe() {
    const bool editing = textView_->isEditing();
    if (editing && textView_->inputView() == moreKeyBoard_) {
        View::animate(kInputSwapSeconds, [this] { textView_->setInputView(nullptr); });
    } else if (editing) {
        textView_->setInputView(moreKeyBoard_);
    } else {
        if (!textView_->becomeFirstResponder()) return;
        textView_->setInputView(moreKeyBoard_);
    }
    View::animate(kInputSwapSeconds, [this] { textView_->reloadInputViews(); });
}

void AnswersForQuestion::SendFormulaMessage(const Notification& note) {
    // Only the question whose page chose it: the question screen nearest under the page that sent it
    // on its navigation stack. Another question open further down keeps its bar as it is.
    const auto sender =
        note.has("sender") ? note.userInfo.at("sender").object<ViewControllerBase>() : nullptr;
    const auto nav = sender ? sender->navigationController() : nullptr;
    if (!nav) return;
    const auto& stack = nav->viewControllers();
    const auto page = std::find(stack.begin(), stack.end(), sender);
    if (page == stack.end()) return;
    const auto question = std::find_if(
        std::make_reverse_iterator(page), stack.rend(),
        [](const auto& screen) { return std::dynamic_pointer_cast<AnswersForQuestion>(screen) != nullptr; });
    if (question == stack.rend() || question->get() != this) return;
    textView_->setText(textView_->text() + note.text("formula"));
    textViewDidChange(*textView_);
}

void AnswersForQuestion::answerQuestionWithdic(const Notification& note) {
    toUserID_ = note.text("key");
    toUserName_ = note.text("name");
    answerQuestionWithPerson(kMeTarget);
}

void AnswersForQuestion::answerQuestionWithPerson(const std::string& person) {
    if (person != kMeTarget) return;
    if (!requestManager_->uid()) {
        toast("未登录");
        return;
    }
    textView_->becomeFirstResponder();
}

// --- sending ---

void AnswersForQuestion::pressMessage() {
    // Nobody signed in (the key check may have ended the sign-in while the words were in the bar):
    // nothing goes out, and the words stay in the bar for their writer.
    if (!requestManager_->mayHandOverPost()) {
        toast("未登录");
        return;
    }
    // No reply goes to a question whose delete is out or taken; the words stay in the bar.
    if (itemscreens::stopsAct(ItemAct::Kind::questionDelete, question_.questionID().value_or(""), view()))
        return;
    // Something to send.
    const std::string typed = textView_->text();
    if (typedtext::isBlank(typed)) {
        toast("请输入回复内容");
        return;
    }
    // The content, addressed to the answerer when there is one.
    const std::string toUserID = toUserID_, toUserName = toUserName_;
    const std::string content = toUserID.empty() ? typed : formatString("回复@%@：", {toUserName}) + typed;
    // The local row shows at once.
    auto row = std::make_shared<AnswerModel>();
    row->name = user_->name();
    row->iconStr = user_->icon();
    row->adress = user_->adress();
    row->text = content;
    row->time = user_->postQuestionTime();
    row->agreeCount = "0";
    row->disAgreeCount = "0";
    row->isFollwHe = "-1";
    row->isZanCai = "-1";
    row->isCover = "-1";
    row->shangjia = user_->identities();
    row->personID = user_->userID();
    row->answerID = "0";
    row->type = "problem";
    row->isAnswerSomeOne = !toUserID.empty();
    insertLocalReply(row);
    tableView_->reloadData();
    // The form.
    const Parameters form = {{"ID", question_.questionID().value_or("")},
                             {"content", content},
                             {"Province", user_->provience().value_or("")},
                             {"City", user_->city().value_or("")},
                             {"District", locationManager_ ? locationManager_->countyName() : std::string()},
                             {"ToUserID", toUserID}};
    const auto weak = weakAs<AnswersForQuestion>();
    unansweredReplies_.push_back(row);
    // The reply belongs to its question and its writer, not to this screen, which may be gone or
    // under another one when the answer comes.
    // Its writer is the signed-in account, whether or not its profile has come.
    const std::string writer = requestManager_->signedInAccount();
    const auto questionID = question_.questionID();
    const UnsentReplies::Reply unsent{typed, toUserID, toUserName};
    const auto send = UnsentReplies::shared().newSend();
    // One reply at a time: the send button waits for the answer. A reply that did not go owes its
    // writer its text, whoever is signed in when the answer comes: it waits for this question's
    // reply bar of that writer (the request path settles it, a dropped answer included).
    // A reply that did not go, or (mayBePosted) went out with no answer: said over whatever screen is
    // on top; its row goes and its text comes back either way.
    auto ended = [weak, row, send](bool isSuccess, bool mayBePosted) {
        if (!isSuccess)
            ToastHelper::showError_toView(mayBePosted ? failuretext::kPostNotKnown : "回复失败，请重试",
                                          nullptr);
        auto self = weak.lock();
        if (!self) return;
        // Withdrawn at a change of account: its row is gone and its text kept for its writer.
        if (!self->repliesOut_.ended(send)) return self->reloadTableVIewData();
        auto& unanswered = self->unansweredReplies_;
        unanswered.erase(std::remove(unanswered.begin(), unanswered.end(), row), unanswered.end());
        // Its row goes at once (the reload below may fail too), and the text comes back.
        if (!isSuccess) {
            self->removeLocalReply(row);
            self->takeBackUnsentReply(send);
        }
        // The server's list takes the local row's place.
        self->reloadTableVIewData();
    };
    auto busy = platform::holdBusy(*pressBtn_);
    requestManager_->postReplayQusetionWithDic_BlockHandleIsSuccess(
        form, platform::releasingAfter(busy, [ended](bool isSuccess) { ended(isSuccess, false); }),
        [writer, questionID, send, unsent](bool taken) {
            if (!taken)
                UnsentReplies::shared().keep(UnsentReplies::To::question, writer, questionID, send, unsent);
        },
        platform::releasingAfter(busy, [ended] { ended(false, true); }));
    // Its row is its writer's alone: another account in front never sees it.
    repliesOut_.out(send, writer, [weak, writer, row] {
        if (auto self = weak.lock()) self->withdrawReply(writer, row);
    });
    // The bar is cleared at once.
    hidInputView();
}

void AnswersForQuestion::withdrawReply(const std::string& writer, const std::shared_ptr<AnswerModel>& row) {
    // The reply itself is settled for its writer by its end (kept when refused). The row goes, and
    // with it the count it raised.
    unansweredReplies_.erase(std::remove(unansweredReplies_.begin(), unansweredReplies_.end(), row),
                             unansweredReplies_.end());
    removeLocalReply(row);
    // What the writer typed in the bar since is the writer's too.
    keepTypedReply(writer);
}

void AnswersForQuestion::keepTypedReply(const std::string& writer) {
    // The words in the bar wait for their writer's next bar of this question; the bar empties.
    if (!textView_ || typedtext::isBlank(textView_->text())) return;
    UnsentReplies::shared().keep(UnsentReplies::To::question, writer, question_.questionID(),
                                 UnsentReplies::shared().newSend(),
                                 {textView_->text(), toUserID_, toUserName_});
    hidInputView();
}

void AnswersForQuestion::insertLocalReply(const std::shared_ptr<AnswerModel>& row) {
    auto at = array_.end();
    if (!array_.empty()) {
        const auto& last = array_.back();
        if (isAdvertisementRow(last)) {
            at = array_.end() - 1;
        } else if (last->identities == "无数据") {
            at = array_.end() - 1;
            if (array_.size() >= 2 && isAdvertisementRow(array_[array_.size() - 2])) at = array_.end() - 2;
        }
    }
    array_.insert(at, row);
}

void AnswersForQuestion::removeLocalReply(const std::shared_ptr<AnswerModel>& row) {
    const auto at = std::find(array_.begin(), array_.end(), row);
    if (at == array_.end()) return;
    array_.erase(at);
    tableView_->reloadData();
}

void AnswersForQuestion::takeBackUnsentReply(std::optional<uint64_t> send) {
    // A bar with text in it is the user's now: the kept reply waits for the next time it is empty.
    // Only its writer's bar takes it: signed out, or under another account, it stays kept.
    if (!textView_ || !textView_->text().empty() || !requestManager_->uid()) return;
    const std::string writer = requestManager_->signedInAccount();
    auto reply =
        send ? UnsentReplies::shared().takeSent(*send, writer)
             : UnsentReplies::shared().take(UnsentReplies::To::question, writer, question_.questionID());
    if (!reply) return;
    textView_->setText(reply->text);
    toUserID_ = reply->toUserID;
    toUserName_ = reply->toUserName;
    textViewDidChange(*textView_);
}

void AnswersForQuestion::hidInputView() {
    // The cover goes.
    if (backButton_) {
        backButton_->setHidden(true);
        backButton_->removeFromSuperview();
        backButton_.reset();
    }
    // An empty text, and the bar back to its size.
    textView_->setText("");
    textViewDidChange(*textView_);
    // Editing ends.
    textView_->resignFirstResponder();
    // No reply target.
    toUserName_.clear();
    toUserID_.clear();
}
