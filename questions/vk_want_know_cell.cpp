/*
 * Shows the answer count and a button that follows a question, stops following it or invites
 * experts. A tap goes through wanToKnowIT, which sends the request and, on success, posts a
 * notification; the button's look changes only when that notification comes back to the rows, this
 * one included. The row is tied to its question by questionID_, which both the observer and the
 * busy state use, while isCover_ holds what the next tap will ask for.
 */
#include "questions/vk_want_know_cell.h"

#include <algorithm>

#include "common/acts_under_way.h"
#include "common/identity_badge_colors.h"
#include "common/notification_names.h"
#include "common/screen_observer.h"
#include "common/toast_helper.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/text.h"
#include "platform/ui/busy.h"
#include "platform/ui/text/font.h"
#include "service/item_acts.h"
#include "service/request_manager.h"
#include "service/shown_value.h"

using namespace platform;

namespace {
const Color kFollowedGrey = Color::rgba(228 / 255.0, 228 / 255.0, 228 / 255.0, 1);
}  // namespace

std::shared_ptr<VKWantKnowCell> VKWantKnowCell::create() {
    return platform::View::fromNib<VKWantKnowCell>();
}

VKWantKnowCell::VKWantKnowCell() : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier) {
    contentView()->setBackgroundColor(Color::white());
    answerLabel_ = View::create<Label>();
    answerLabel_->setFont(Font::systemFont(15));
    answerLabel_->setTextColor(colorFromHex("#333333"));
    wantKnowBTN_ = View::create<Button>(Rect());
    wantKnowBTN_->setTitleColor(Color::white());
    wantKnowBTN_->titleLabel()->setFont(Font::systemFont(14));
    wantKnowBTN_->setBackgroundColor(identity_badge::kGreen);
    wantKnowBTN_->setTitle("想知道答案");
    topLine_ = View::create<View>();
    topLine_->setBackgroundColor(colorFromHex("#EFEFF4"));
    for (const auto& v : std::initializer_list<std::shared_ptr<View>>{topLine_, answerLabel_, wantKnowBTN_})
        contentView()->addSubview(v);
}

// Rounds the button and connects it to its action and to the follow notification. Both connections
// go through weak references, so neither is meant to keep the row alive.
void VKWantKnowCell::awakeFromNib() {
    wantKnowBTN_->setCornerRadius(3);
    wantKnowBTN_->setClipsToBounds(true);
    wantKnowBTN_->addTarget(weakAs<VKWantKnowCell>(), ControlEvent::TouchUpInside,
                            &VKWantKnowCell::wanToKnowIT);
    const auto weak = weakAs<VKWantKnowCell>();
    wantObserver_ = observeForScreen(notification::kVKWantKnowCellWantDidChange, weak, WhileScreen::alive,
                                     [](VKWantKnowCell& self, const Notification& note) {
                                         // The id is compared when the notification arrives, so a
                                         // reused row answers for the question it shows now; a row
                                         // without a question ignores it.
                                         if (self.questionID_ && note.text("questionID") == *self.questionID_)
                                             self.showFollowState(note.text("want") == "1");
                                     });
}

void VKWantKnowCell::setLabelTextWithStr_IsAnswer(const std::string& count,
                                                  const std::optional<std::string>& flag) {
    // The count, never below 0.
    const int64_t n = shown::count(std::optional<std::string>(count));
    answerLabel_->setText(formatString("回答 (%d)", {n}));
    // The button by the want flag.
    isSelfQuestion_ = flag;
    // An empty optional equals neither text, so a missing flag takes the branch below, as "-1"
    // does.
    if (flag == "0" || flag == "1") {
        wantKnowBTN_->setHidden(false);
        showFollowState(flag == "1");
    } else {
        wantKnowBTN_->setTitle("邀请专家回答");
    }
    setNeedsLayout();
}

void VKWantKnowCell::setQuestionID(std::optional<std::string> v) {
    questionID_ = std::move(v);
    // The busy state is kept by question and not by button, so it has to be looked up again
    // whenever the row takes another question.
    ActsUnderWay::shared().show(*wantKnowBTN_, ItemAct::Kind::wantToKnow, questionID_.value_or(""));
}

void VKWantKnowCell::showWant(bool followed) {
    wantKnowBTN_->setBackgroundColor(followed ? kFollowedGrey : identity_badge::kGreen);
    wantKnowBTN_->setTitle(followed ? "已关注问题" : "想知道答案");
}

// Sorts a tap in a fixed order: signed out shows an error, the user's own question posts the
// invitation, and what is left sends the follow request. The first two return before anything is
// marked as under way.
void VKWantKnowCell::wanToKnowIT() {
    auto manager = RequestManager::shareWithMessagesManager();
    // Signed in only.
    if (!manager->uid()) {
        // Over the window: the key window.
        ToastHelper::showError_toView("未登录", nullptr);
        return;
    }
    // The user's own question: invite experts.
    if (isSelfQuestion_ == "-1") {
        NotificationCenter::defaultCenter().post(notification::kInviteExpertToAnswerThisQuestion,
                                                 {{"sender", NotificationValue(sharedAs<View>())}});
        return;
    }
    // Follow or stop following. The answer belongs to the question, not to this row (the list
    // may reload and build another row while the request is out): its stored rows take the new
    // state, and every row showing the question shows it.
    const bool cover = isCover_;
    // Copied before the request, because the row may show another question by the time the answer
    // comes.
    const auto questionID = questionID_;
    // One change of the question at a time, from any row of it: the button waits for the answer.
    auto busy = ActsUnderWay::shared().take(ItemAct::Kind::wantToKnow, questionID.value_or(""));
    // Nothing is handed out while a change of this question is already under way, so a second tap,
    // even from another row, ends here without a request.
    if (!busy) return;
    manager->postWantToKnowInfoWithQuestionID_DoCovre_CropID_BlockHandleIsSuccess(
        questionID_, cover, cropID_,
        platform::releasingAfter(std::move(busy), [questionID, cover, manager](bool isSuccess) {
            // A failure changes nothing.
            if (!isSuccess) return;
            // Flag "0" made isCover_ true, so the tap asks to follow and success gives "1"; the
            // rows then set isCover_ to false, and the next tap gives "0".
            const std::string want = cover ? "1" : "0";
            manager->actConfirmed(ItemAct::wantToKnow(questionID.value_or(""), want));
            NotificationCenter::defaultCenter().post(
                notification::kVKWantKnowCellWantDidChange,
                {{"questionID", questionID.value_or("")}, {"want", want}});
        }));
}

// Look and next action change together: isCover_ is the opposite of the state shown, so setting
// one without the other would make a tap repeat the current state.
void VKWantKnowCell::showFollowState(bool followed) {
    showWant(followed);
    isCover_ = !followed;
}

void VKWantKnowCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const Rect b = contentView()->bounds();
    topLine_->setFrame(Rect(0, 0, b.width(), 8));
    answerLabel_->setFrame(Rect(15, 8, 160, b.height() - 8));
    // The button is centred in the space under the 8-point line: in a 375 × 52 row it sits at x
    // 260 and y 8 + 12 / 2 = 14.
    wantKnowBTN_->setFrame(Rect(b.width() - 15 - 100, 8 + (b.height() - 8 - 32) / 2, 100, 32));
}
