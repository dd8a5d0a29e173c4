// What the question screen does for the notifications of its cells and of other screens: removing
// rows, replying, opening the disease, question, person, advertisement and formula pages, the red
// packet and the invitation of experts; the share button and its sheet; the circle's follow switch.

#include <algorithm>

#include "common/acts_under_way.h"
#include "common/ad_browser.h"
#include "common/advertisement_link.h"
#include "common/emergency_scene.h"
#include "common/item_screens.h"
#include "common/jump_view_controller.h"
#include "common/notification_names.h"
#include "common/screen_observer.h"
#include "platform/foundation/console.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/encoding.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/text.h"
#include "platform/ui/busy.h"
#include "platform/ui/button.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "platform/ui/small_controls.h"
#include "platform/ui/text/font.h"
#include "questions/answers_for_question.h"
#include "questions/vk_problem_answer_cell.h"
#include "questions/vk_problem_header_cell.h"
#include "service/answer_model.h"
#include "service/item_acts.h"
#include "service/request_manager.h"
#include "wallet/vk_send_red_packet_view_controller.h"

using namespace platform;

namespace {

// The share-page host's pages live under "/v1".
std::string pagesBase() {
    return Settings::shared().sharePageHost() + "/v1/pages";
}

// The advertisement's dictionary as JSON texts.
Json jsonOf(const UserInfo& info) {
    Json object = Json::object();
    for (const auto& [key, value] : info)
        if (!value.isObject()) object[key] = value.text();
    return object;
}

}  // namespace

// --- observers ---

void AnswersForQuestion::observeNotifications() {
    if (!observers_.empty()) return;
    const auto weak = weakAs<AnswersForQuestion>();
    // Whom a handler acts in: every screen of this kind (`alive`), the one on top (`onTop`), or the
    // one the notification is for (`forThisScreen`: on top, or showing the cell that sent it).
    const auto forThisScreen = [](auto handler) {
        return [handler](AnswersForQuestion& self, const Notification& note) {
            if (self.isForThisScreen(note)) callScreenHandler(self, handler, note);
        };
    };
    observeForScreen(observers_, Keyboard::kWillChangeFrameNotification, weak, WhileScreen::alive,
                     &AnswersForQuestion::keyBoardWillChangeFrame);
    observeForScreen(observers_, notification::kAnswer, weak, WhileScreen::alive,
                     forThisScreen(&AnswersForQuestion::answerQuestionWithdic));
    observeForScreen(observers_, notification::kDeleteAnswer, weak, WhileScreen::alive,
                     forThisScreen(&AnswersForQuestion::deleteTableViewRowWithNote));
    observeForScreen(observers_, notification::kJumpToRedPacket, weak, WhileScreen::onTop,
                     &AnswersForQuestion::jumpToRedPacket);
    observeForScreen(observers_, notification::kJumpToBinghai, weak, WhileScreen::alive,
                     forThisScreen(&AnswersForQuestion::jumpToBinghai));
    observeForScreen(observers_, notification::kPopSubController, weak, WhileScreen::alive,
                     forThisScreen(&AnswersForQuestion::popSubController));
    observeForScreen(observers_, notification::kJumpToUserInfoAnswer, weak, WhileScreen::alive,
                     forThisScreen(&AnswersForQuestion::jumpToUserInfoAnswer));
    observeForScreen(observers_, notification::kSendFormulaMessage, weak, WhileScreen::alive,
                     &AnswersForQuestion::SendFormulaMessage);
    observeForScreen(observers_, notification::kJumpToAdView, weak, WhileScreen::onTop,
                     &AnswersForQuestion::jumpToAdView);
    observeForScreen(observers_, notification::kInviteExpertToAnswerThisQuestion, weak, WhileScreen::alive,
                     forThisScreen(&AnswersForQuestion::inviteExpertToAnswerThisQuestion));
    observeForScreen(observers_, notification::kDeleAdModel, weak, WhileScreen::onTop,
                     &AnswersForQuestion::deleAdModel);
    // What an act did reaches the screen whatever its place, so it shows it on return.
    observeForScreen(observers_, RequestManager::kActConfirmed, weak, WhileScreen::alive,
                     &AnswersForQuestion::actConfirmed);
    // The question deleted: this screen leaves, wherever it stands in its stack, with every screen
    // opened for the question (its answers' red packets, its invitations).
    observers_.push_back(
        itemscreens::leaveWithItem(weak, ItemAct::Kind::questionDelete, question_.questionID().value_or("")));
}

bool AnswersForQuestion::isForThisScreen(const Notification& note) const {
    const auto it = note.userInfo.find(VKProblemHeaderCell::kSenderKey);
    const auto sender = it == note.userInfo.end() ? nullptr : it->second.object<View>();
    if (!sender) return isOnTop();
    const View* mine = const_cast<AnswersForQuestion*>(this)->view().get();
    for (auto v = sender; v; v = v->superview())
        if (v.get() == mine) return true;
    return false;
}

// --- rows ---

void AnswersForQuestion::deleteTableViewRowWithNote(const Notification& note) {
    // A cell names the answer it deleted: the list may have been loaded again since the tap, so the
    // row the answer had then may hold another answer now. The answer goes wherever it is listed; an
    // answer no longer listed takes no other row with it.
    if (note.has(VKProblemAnswerCell::kAnswerIDKey)) {
        const std::string answerID = note.text(VKProblemAnswerCell::kAnswerIDKey);
        const auto listed = std::find_if(array_.begin(), array_.end(), [&](const auto& answer) {
            return answer && answer->type == "problem" && answer->answerID == answerID;
        });
        removeRow(answerID.empty() || listed == array_.end() ? static_cast<long>(array_.size())
                                                             : static_cast<long>(listed - array_.begin()));
        return;
    }
    const long row = static_cast<long>(integerValue(note.text("row")));
    // A tag below 1000 names no row of the answers.
    removeRow(row < kRowTagBase ? static_cast<long>(array_.size()) : row - kRowTagBase);
}

void AnswersForQuestion::actConfirmed(const Notification& note) {
    const auto act = ItemAct::from(note);
    const auto& row = question_.model();
    if (!act || act->itemID.empty()) return;
    using Kind = ItemAct::Kind;
    // The question deleted: the screen leaves with its item (observeNotifications).
    if (act->kind == Kind::questionDelete) return;
    // A vote the server took on one of the answers: every record of the answer here takes it, whichever
    // screen sent it, and the rows shown are filled again.
    if (act->kind == Kind::answerVote) {
        bool changed = false;
        for (const auto& answer : array_)
            if (answer && answer->type == "problem" && answer->answerID == act->itemID)
                changed = answer->takeVote(static_cast<int>(platform::intValue(act->flag))) || changed;
        if (changed) tableView_->reloadData();
        return;
    }
    // An answer deleted, from whichever screen or cell: it leaves this list too, and the count in the
    // header (and the one this screen writes back) goes down with it. A confirmation still open on it
    // acts no more.
    if (act->kind == Kind::answerDelete) {
        const auto listed = std::find_if(array_.begin(), array_.end(), [&](const auto& answer) {
            return answer && answer->type == "problem" && answer->answerID == act->itemID;
        });
        if (listed == array_.end()) return;
        (*listed)->gone = true;
        removeRow(static_cast<long>(listed - array_.begin()));
        return;
    }
    // A person silenced or recommended: every answer of the person here shows it (the moderator panel
    // of each offers the undoing), whichever answer, panel or row sent it.
    if (act->kind == Kind::mute || act->kind == Kind::recommend) {
        bool changed = false;
        for (const auto& answer : array_) {
            if (!answer || answer->type != "problem" || answer->personID != act->itemID) continue;
            bool& flag = act->kind == Kind::mute ? answer->isAllowAnswer : answer->isBeeInvite;
            const bool next = act->kind == Kind::mute ? !act->on : act->on;
            changed = changed || flag != next;
            flag = next;
        }
        if (changed) tableView_->reloadData();
        return;
    }
    if (!row) return;
    const bool ofQuestion =
        (act->kind == Kind::wantToKnow || act->kind == Kind::pin) && question_.questionID() == act->itemID;
    const bool ofAsker = act->kind == Kind::follow && row->personID1() == act->itemID;
    if (ofQuestion || ofAsker) tableView_->reloadData();
}

void AnswersForQuestion::deleAdModel(const Notification& note) {
    removeRow(static_cast<long>(integerValue(note.text("row"))));
}

void AnswersForQuestion::removeRow(long index) {
    if (index < 0 || index >= static_cast<long>(array_.size())) {
        tableView_->reloadData();
        return;
    }
    tableView_->beginUpdates();
    array_.erase(array_.begin() + index);
    tableView_->deleteRowsAtIndexPaths({IndexPath(1, static_cast<size_t>(index))},
                                       TableViewRowAnimation::Left);
    tableView_->endUpdates();
    // The tags and the count in the section header follow once the row has gone.
    const auto weak = weakAs<AnswersForQuestion>();
    dispatchAfter(kRowRemovalReloadDelay, [weak] {
        if (auto self = weak.lock()) self->tableView_->reloadData();
    });
}

// --- pages and scenes ---

std::string AnswersForQuestion::binghaiPageAddress(const std::string& key,
                                                   const std::optional<std::string>& type) {
    if (type) {
        if (*type == "zbbh") return pagesBase() + "/index/disease-info.html?diseaseId=" + percentEncode(key);
        return pagesBase() + "/index/questions-info.html?questionId=" + percentEncode(key);
    }
    // The key of a confirmed diagnosis: the disease id and its flag joined by "&". A key without "&"
    // is all id, with no flag.
    const auto amp = key.find('&');
    const std::string id = key.substr(0, amp);
    const std::string flag = amp == std::string::npos ? std::string() : key.substr(amp + 1);
    if (flag == "1") return pagesBase() + "/index/disease-info.html?diseaseId=" + percentEncode(id);
    return pagesBase() + "/index/disease-worm-info.html?diseaseId=" + percentEncode(id);
}

std::string AnswersForQuestion::otherPersonPageAddress(const std::string& userID) {
    return pagesBase() + "/user/other-person-msg.html?userId=" + percentEncode(userID);
}

std::string AnswersForQuestion::formulaPageAddress() {
    return pagesBase() + "/user/select-my-formula.html";
}

std::string AnswersForQuestion::questionSharePageAddress(const std::string& questionID,
                                                         const std::string& cropID) {
    return Settings::shared().sharePageHost() +
           "/pages/share/topic.html?topicId=" + percentEncode(questionID) +
           "&CropID=" + percentEncode(cropID) + "&from=1";
}

void AnswersForQuestion::jumpToBinghai(const Notification& note) {
    auto page = ViewControllerBase::create<JumpViewController>();
    page->setHtmlAddress(binghaiPageAddress(
        note.text("key"), note.has("type") ? std::optional(note.text("type")) : std::nullopt));
    pushHidingBottomBar(page);
}

void AnswersForQuestion::jumpToUserInfoAnswer(const Notification& note) {
    auto page = ViewControllerBase::create<JumpViewController>();
    page->setHtmlAddress(otherPersonPageAddress(note.text("key")));
    pushHidingBottomBar(page);
}

void AnswersForQuestion::jumpToAdView(const Notification& note) {
    const std::string link = note.text("link");
    consoleLog("===================" + link);
    if (!adlink::opens(link, 11)) return;
    auto browser = ViewControllerBase::create<AdBrowser>();
    browser->setHtmlString(link);
    browser->setDataObj(jsonOf(note.userInfo));
    pushHidingBottomBar(browser);
}

void AnswersForQuestion::jumpToRedPacket() {
    // The red packet takes this screen's question.
    question_.makeCurrent();
    VKSendRedPacketViewController::openRedPacket(*this);
}

void AnswersForQuestion::inviteExpertToAnswerThisQuestion() {
    openScene("expertVC");
}

void AnswersForQuestion::popSubController() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void AnswersForQuestion::openScene(const std::string& identifier) {
    // The scene takes the question from the hand-over: this screen's.
    pushEmergencyScene(*this, identifier, [this] { question_.makeCurrent(); });
}

// --- share ---

void AnswersForQuestion::addShareBarButton() {
    auto button = View::create<Button>(Rect(10, 15, 40, 30));
    const double W = Screen::width();
    button->setTitle("分享");
    button->setTitleColor(Color::white());
    button->titleLabel()->setFont(Font::systemFont(W == 320 ? 13 : W == 375 ? 14 : 15));
    button->addTarget(weakAs<AnswersForQuestion>(), ControlEvent::TouchUpInside,
                      &AnswersForQuestion::shareClickEvent);
    navigationItem()->setRightBarButtonItem(BarButtonItem::withCustomView(button));
}

void AnswersForQuestion::shareClickEvent() {
    share_ = ShareView::showWithDelegate(weakAs<AnswersForQuestion>());
}

void AnswersForQuestion::shareView_AccessShareEventWithTag(ShareView&, int64_t tag) {
    const auto& row = question_.model();
    requestManager_->requestShareWithTitle_withDescription_withThumbImage_withUrl_withTag(
        row ? row->text1() : std::nullopt, std::nullopt, std::nullopt,
        questionSharePageAddress(question_.questionID().value_or(""), question_.cropID().value_or("")), tag);
}

void AnswersForQuestion::doCoverThisCrop(Control& sender) {
    auto* toggle = dynamic_cast<Switch*>(&sender);
    // The follow is the crop's: the switch waits while one of the crop is out, from this screen, another
    // question screen of the crop or the crop picker; flipped meanwhile it goes back and sends nothing.
    const std::string cropID = question_.cropID().value_or("");
    ActsUnderWay::shared().show(sender, ItemAct::Kind::cropFollow, cropID);
    auto busy = ActsUnderWay::shared().take(ItemAct::Kind::cropFollow, cropID);
    if (!busy) {
        if (toggle && !cropID.empty()) toggle->setOn(!toggle->isOn());
        return;
    }
    requestManager_->postConcernCropDoConcern_WithCropID_BlockHandleIsSuccess(
        toggle && toggle->isOn(), question_.cropID(), platform::releasingAfter(std::move(busy), [](bool) {}));
}
