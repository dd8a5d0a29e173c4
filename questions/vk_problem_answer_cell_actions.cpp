// What the user does on one answer: votes, the red packet or the deletion of the user's own answer,
// reply, the answerer's page, collect; and the moderator's panel with its three actions.

#include "common/acts_under_way.h"
#include "common/cell_helpers.h"
#include "common/confirmed_act.h"
#include "common/failure_text.h"
#include "common/item_screens.h"
#include "common/notification_names.h"
#include "platform/foundation/text.h"
#include "platform/ui/busy.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "questions/markup_label.h"
#include "questions/vk_problem_answer_cell.h"
#include "questions/vk_question_answer_manager_view.h"
#include "service/answer_model.h"
#include "service/request_manager.h"
#include "service/vk_wallet_manager.h"

using platform::NotificationCenter;
using platform::Rect;

namespace {

bool isOwnAnswer(const AnswerModel& answer) {
    return cell_helpers::text(answer.isCover) == "-1";
}

}  // namespace

// --- votes ---

void VKProblemAnswerCell::agreeHe() {
    vote("1", "不能赞同自己哦");
}

void VKProblemAnswerCell::againstHe() {
    vote("2", "不能反对自己哦");
}

void VKProblemAnswerCell::vote(const std::string& flag, const std::string& ownAnswerToast) {
    if (!model_) return;
    // Signed in only.
    if (!manager_->uid()) {
        showToast("未登录", false);
        return;
    }
    // Never on the user's own answer.
    if (isOwnAnswer(*model_)) {
        showToast(ownAnswerToast, false);
        return;
    }
    // The answer's vote, not these buttons': both buttons of every cell that shows the answer wait for
    // its end, and a tap meanwhile sends nothing (a second vote would take the first back).
    const auto self = weakAs<VKProblemAnswerCell>();
    const auto answer = model_;
    const int voted = flag == "1" ? 1 : 2;
    auto busy = ActsUnderWay::shared().take(ItemAct::Kind::answerVote, cell_helpers::text(answer->answerID));
    if (!busy) return;
    // What the server accepted applies to this answer, whatever the cell shows then, and reaches every
    // list of the answer on screen. The vote is the one the server says it left (another phone of the
    // account may have voted meanwhile); only a reply that says neither is read as the turn of the vote
    // the answer showed. A vote whose answer never came may have been taken: it is said so, and the
    // answers' next load reads it again.
    manager_->postZanOrCaiWithPersonID_AnswerID_Flag_BlockHandleIsSuccess(
        answer->personID, answer->answerID, flag, {},
        platform::releasingAfter(busy,
                                 [self](const RequestFailure& failure) {
                                     // A refusal, or a vote that never left, shows nothing.
                                     if (failure.isRefusal() || !failure.wentOut) return;
                                     if (auto cell = self.lock())
                                         cell->showToast(failuretext::kVoteNotKnown, false);
                                 }),
        platform::releasingAfter(busy, [self, answer, voted, manager = manager_](std::optional<int> left) {
            auto cell = self.lock();
            const int next = left   ? *left
                             : cell ? cell->shownVoteAfter(answer, voted)
                                    : AnswerModel::voteAfter(*answer, voted);
            if (next < 0) return;
            if (cell) cell->applyVote(answer, next);
            answer->takeVote(next);
            manager->actConfirmed(
                ItemAct::answerVote(cell_helpers::text(answer->answerID), std::to_string(next)));
        }));
}

int VKProblemAnswerCell::shownVoteAfter(const std::shared_ptr<AnswerModel>& answer, int voted) const {
    // The state the cell shows for the answer; for an answer it no longer shows, the record's.
    return answer == model_ ? AnswerModel::voteAfter(isZanCai_, voted)
                            : AnswerModel::voteAfter(*answer, voted);
}

void VKProblemAnswerCell::applyVote(const std::shared_ptr<AnswerModel>& answer, int next) {
    if (answer != model_) return;
    // The record keeps the new vote, so a later fill shows it with its counts.
    answer->takeVote(next);
    isZanCai_ = next;
    setAgreeAndAgainstWithZancai(answer->isZanCai);
}

// --- red packet or delete ---

void VKProblemAnswerCell::follwingHe(platform::Control& sender) {
    if (!model_) return;
    // Signed in only.
    if (!manager_->uid()) {
        showToast("未登录", false);
        return;
    }
    // Only the cell's own red-packet button.
    const int buttonTag = tag() + 100;
    const auto button = contentView()->viewWithTag(buttonTag);
    if (!button || button->tag() != sender.tag()) return;
    // The user's own answer: ask before deleting it.
    if (isOwnAnswer(*model_)) {
        confirm("是否删除", "将会永久删除此条回复", kDeleteOwnAlertTag);
        return;
    }
    // Another user's answer: hand the red packet to the wallet; none for a question whose delete is
    // out or taken.
    if (itemscreens::stopsAct(ItemAct::Kind::questionDelete, cell_helpers::text(question_.questionID()),
                              nullptr))
        return;
    auto wallet = VKWalletManager::shareWalletManager();
    wallet->setToUserID(model_->personID);
    wallet->setToUserIcon(iconImage_);
    wallet->setToUserName(model_->name);
    wallet->setToUserIconUrlStr(model_->iconStr);
    wallet->setReplyID(model_->answerID);
    NotificationCenter::defaultCenter().post(notification::kJumpToRedPacket);
}

void VKProblemAnswerCell::deleteAnswer(const std::shared_ptr<AnswerModel>& answer, bool own, long row) {
    const std::string answerID = cell_helpers::text(answer->answerID);
    // The answer's delete, not this button's: every button of the answer waits for its end, whatever
    // cell shows the answer by then; a second sends nothing.
    auto busy = ActsUnderWay::shared().take(ItemAct::Kind::answerDelete, answerID);
    if (!busy) return;
    const auto self = weakAs<VKProblemAnswerCell>();
    const std::string questionID = cell_helpers::text(question_.questionID());
    // The delete taken is the service's: the question's stored count goes down and every list of the
    // question on screen drops the answer, whoever holds a screen of it by then. The screen that sent
    // it hears "deleteAnswer" too, with the row the answer had at the tap.
    auto finished = [self, answer, own, row, answerID, questionID, manager = manager_](bool isSuccess) {
        if (isSuccess)
            manager->actConfirmed(ItemAct::answerDelete(answerID, questionID), [self, row, answerID](bool) {
                platform::UserInfo info = {{"row", std::to_string(row)}, {kAnswerIDKey, answerID}};
                if (auto cell = self.lock())
                    info[kSenderKey] = platform::NotificationValue(cell->sharedAs<platform::View>());
                NotificationCenter::defaultCenter().post(notification::kDeleteAnswer, std::move(info));
            });
        // A moderator's delete closes the panel, done or not, on the cell that still shows the answer.
        auto cell = self.lock();
        if (!own && cell && cell->model_ == answer) cell->closeManagerView();
    };
    auto lent = question_.handOver();
    if (own)
        manager_->postDeleteSelfReplyWithQuestionID_ReplyID_BlockHandleIsSuccess(
            std::nullopt, answer->answerID, platform::releasingAfter(std::move(busy), std::move(finished)));
    else
        manager_->postDeleteAnswerWithAnswerID_QuestionID_BlockHandleIsSuccess(
            answer->answerID, std::nullopt, platform::releasingAfter(std::move(busy), std::move(finished)));
}

// --- reply, the answerer's page, collect ---

void VKProblemAnswerCell::answerHe() {
    if (!model_) return;
    NotificationCenter::defaultCenter().post(
        notification::kAnswer, {{"key", cell_helpers::text(model_->personID)},
                                {"name", cell_helpers::text(model_->name)},
                                {kSenderKey, platform::NotificationValue(sharedAs<platform::View>())}});
}

void VKProblemAnswerCell::jumpToUserInfo() {
    if (!model_) return;
    NotificationCenter::defaultCenter().post(
        notification::kJumpToUserInfoAnswer,
        {{"key", cell_helpers::text(model_->personID)},
         {kSenderKey, platform::NotificationValue(sharedAs<platform::View>())}});
}

void VKProblemAnswerCell::touchesEnded(const platform::Touch& touch) {
    TableViewCell::touchesEnded(touch);
    if (icon_->frame().contains(touch.locationIn(contentView().get()))) jumpToUserInfo();
}

void VKProblemAnswerCell::collect() {
    if (!model_) return;
    // The answer's collect, not the cell's: the menu's 收藏 of any cell that shows the answer does
    // nothing until it has ended.
    auto busy =
        ActsUnderWay::shared().take(ItemAct::Kind::answerCollect, cell_helpers::text(model_->answerID));
    if (!busy) return;
    const auto self = weakAs<VKProblemAnswerCell>();
    auto own = question_.handOver();
    manager_->postToShouCangArticleWithQuestionID_AnswerID_BlockHandleIsSuccess(
        std::string(), model_->answerID, platform::releasingAfter(std::move(busy), [self](bool isSuccess) {
            auto cell = self.lock();
            if (cell && isSuccess) cell->showToast("收藏成功", true);
        }));
}

// --- moderator panel ---

void VKProblemAnswerCell::managerIT() {
    // A second press closes the open panel.
    if (managerView_) {
        closeManagerView();
        return;
    }
    if (!model_) return;
    // Titles from the answer's flags.
    const std::vector<std::string> titles = {"删除", model_->isAllowAnswer ? "禁言" : "取消禁言",
                                             model_->isBeeInvite ? "取消推荐" : "推荐"};
    // The panel from its nib, centred on the screen, 20 points below the avatar's centre.
    managerView_ = std::dynamic_pointer_cast<VKQuestionAnswerManagerView>(
        platform::Nib::instantiate(VKQuestionAnswerManagerView::kNibName));
    if (!managerView_) return;
    managerView_->setFrame(Rect(0, 0, 240, 40));
    managerView_->setCenter({platform::Screen::width() / 2, icon_->centerY() + 20});
    // Titles and the taps.
    managerView_->setButtonstitleWithTitlesArr(titles);
    // Each entry waits while its act on this answer or its writer is out, from whatever cell, panel or
    // row sent it (a question row's 禁言 of the same person too).
    auto& acts = ActsUnderWay::shared();
    const std::string personID = cell_helpers::text(model_->personID);
    acts.show(*managerView_->firstButton(), ItemAct::Kind::answerDelete,
              cell_helpers::text(model_->answerID));
    acts.show(*managerView_->secoundButton(), ItemAct::Kind::mute, personID);
    acts.show(*managerView_->thirdButton(), ItemAct::Kind::recommend, personID);
    const auto self = weakAs<VKProblemAnswerCell>();
    managerView_->setDidTapButton([self](long index) {
        if (auto cell = self.lock()) cell->didTapManagerButtonIndex(index);
    });
    // Shown in the cell.
    contentView()->addSubview(managerView_);
}

void VKProblemAnswerCell::didTapManagerButtonIndex(long index) {
    if (!model_) return;
    switch (index) {
        case 1:
            confirm("是否删除", "此条回复将会被永久删除!", kDeleteAlertTag);
            break;
        case 2:
            if (model_->isAllowAnswer)
                confirm("是否禁言", "将会禁止此人发送问题!", kMuteAlertTag);
            else
                confirm("是否取消禁言", "将会取消禁止此人发送问题!", kMuteAlertTag);
            break;
        case 3:
            if (model_->isBeeInvite)
                confirm("是否取消推荐", "将会取消此人在首页推荐专家显示!", kRecommendAlertTag);
            else
                confirm("是否推荐", "将会推荐此人在首页显示!", kRecommendAlertTag);
            break;
        default:
            break;
    }
}

void VKProblemAnswerCell::hiddinMoreView() {
    closeManagerView();
}

void VKProblemAnswerCell::closeManagerView() {
    if (!managerView_) return;
    managerView_->setHidden(true);
    managerView_->removeFromSuperview();
    managerView_.reset();
}

// --- confirmations ---

void VKProblemAnswerCell::confirm(const std::string& title, const std::string& message, long tag) {
    // The confirmation carries the answer the cell shows now, at the tap that asks, and the row it has:
    // 确认 acts on that answer (or its writer), whatever the cell shows by then. A delete acts on none
    // once the answer is gone; a silence or a recommendation is its writer's, who is still there when
    // the answer has gone. The alert holds the cell until it is answered.
    const auto answer = model_;
    const auto self = sharedAs<VKProblemAnswerCell>();
    const long row = this->tag();
    // What a silence or a recommendation does is what the confirmation says: set or undone as the
    // answer's flags read at the tap.
    const bool on = tag == kMuteAlertTag ? answer->isAllowAnswer : !answer->isBeeInvite;
    const bool isDelete = tag == kDeleteOwnAlertTag || tag == kDeleteAlertTag;
    confirmAct(title, message, tag,
               {{"确认",
                 [self, answer, tag, row, on, isDelete] {
                     if (isDelete)
                         self->deleteAnswer(answer, tag == kDeleteOwnAlertTag, row);
                     else
                         self->runModeratorAction(tag, answer, on);
                 }}},
               isDelete ? StillThere([answer] { return !answer->gone; }) : nullptr);
}

void VKProblemAnswerCell::runModeratorAction(long alertTag, const std::shared_ptr<AnswerModel>& answer,
                                             bool on) {
    const auto self = weakAs<VKProblemAnswerCell>();
    // The act is its writer's, taken at the confirmation: one asked twice before the first went sends
    // nothing the second time.
    const auto kind = alertTag == kMuteAlertTag ? ItemAct::Kind::mute : ItemAct::Kind::recommend;
    auto busy = ActsUnderWay::shared().take(kind, cell_helpers::text(answer->personID));
    if (!busy) return;
    // The panel closes at the end only on the cell that still shows the answer.
    const auto closePanel = [answer](VKProblemAnswerCell& cell) {
        if (cell.model_ == answer) cell.closeManagerView();
    };
    // Mute or unmute, recommend or stop, as asked: a toast, and on success the act reaches every
    // answer of the person on every screen (and a silence the person's stored question rows),
    // whatever this cell shows by then.
    const bool isMute = alertTag == kMuteAlertTag;
    const std::string personID = cell_helpers::text(answer->personID);
    const auto finished = [self, answer, isMute, personID, on, closePanel,
                           manager = manager_](bool isSuccess) {
        if (isSuccess) {
            if (isMute)
                answer->isAllowAnswer = !on;
            else
                answer->isBeeInvite = on;
            manager->actConfirmed(isMute ? ItemAct::mute(personID, on) : ItemAct::recommend(personID, on));
        }
        auto cell = self.lock();
        if (!cell) return;
        cell->showToast(isSuccess ? "操作成功！" : "操作失败！", isSuccess);
        closePanel(*cell);
    };
    if (isMute)
        manager_->postJinYanWithPersonID_ForbidFlag_BlockHandleIsSuccess(
            answer->personID, std::string(on ? "1" : "0"),
            platform::releasingAfter(std::move(busy), finished));
    else
        manager_->postTuiJianExpertWithExpertID_DoTuiJian_BlockHandleIsSuccess(
            answer->personID, on, platform::releasingAfter(std::move(busy), finished));
}

void VKProblemAnswerCell::showToast(const std::string& message, bool success) {
    cell_helpers::showToast(message, success, contentView());
}
