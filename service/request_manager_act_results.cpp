// What an act the server confirmed leaves on every copy of its item: the stored rows of the item
// (through the in-place updates of request_manager_store_maintenance.cpp, which take every row of the
// item and no advertisement row; a delete drops them), the article record kept here, and the screens'
// records and lists, which hear it announced.

#include <algorithm>
#include <string>

#include "platform/foundation/notification_center.h"
#include "service/deletes_owed.h"
#include "service/item_acts.h"
#include "service/main_thread_entry.h"
#include "service/request_manager.h"

namespace {
std::string deleteKey(ItemAct::Kind kind, const std::string& itemID) {
    return std::to_string(static_cast<int>(kind)) + "/" + itemID;
}
}  // namespace

bool RequestManager::deleteTaken(ItemAct::Kind deleteKind, const std::string& itemID) const {
    if (itemID.empty()) return false;
    return std::find(deletesTaken_.begin(), deletesTaken_.end(), deleteKey(deleteKind, itemID)) !=
           deletesTaken_.end();
}

void RequestManager::actConfirmed(const ItemAct& act, BlockHandleIsSuccess stored) {
    YZT_CONTINUE_ON_MAIN_THREAD(actConfirmed(act, stored));
    // An act's mark goes only to its doer's view: confirmed while the end of an act is handed on whose
    // doer is no longer signed in (a thanks taken after the key check signed its doer out), it marks
    // no copy and is announced to no screen.
    // A delete is no mark: the item is gone for everyone, whoever is signed in when it is answered.
    const bool isDelete = act.kind == ItemAct::Kind::articleDelete ||
                          act.kind == ItemAct::Kind::questionDelete ||
                          act.kind == ItemAct::Kind::answerDelete;
    if (!isDelete && !actsEnding_.empty() && !isSignedInAs(actsEnding_.back().doer)) {
        if (stored) stored(false);
        return;
    }
    // The stored rows first, so a screen that fills a row again when it hears the act reads them
    // changed (the collectors line of an article comes from its stored row).
    bool saved = true;
    const auto keep = [&saved](bool ok) { saved = saved && ok; };
    const std::optional<std::string> id = act.itemID;
    // An act without an id is of no item: no row is its copy.
    if (!act.itemID.empty()) switch (act.kind) {
            case ItemAct::Kind::articleLike:
                changeArticleCoreDataWithArticleID_WithZanOrCai_BlockHandleIsSuccess(id, act.on, keep);
                break;
            case ItemAct::Kind::collect:
                changeArticleCoreDataWithArticleID_Withcollecion_BlockHandleIsSuccess(id, act.on, keep);
                break;
            case ItemAct::Kind::follow:
                // A person is followed in both feeds.
                changCoreDataWithPersonID_WithDoConcern_BlockHandleIsSuccess(id, act.on, keep);
                changeArticleCoreDataWithPersonID_WithDoConcern_BlockHandleIsSuccess(id, act.on, keep);
                break;
            case ItemAct::Kind::wantToKnow:
                changeQuestionCoreDataWithQuestionID_WantToKnow_BlockHandleIsSuccess(id, act.flag, keep);
                break;
            case ItemAct::Kind::pin:
                changeMessageCoreDataWithQuestionID_Top_BlockHandleIsSuccess(id, act.flag, keep);
                break;
            case ItemAct::Kind::articleDelete:
                deletesTaken_.push_back(deleteKey(act.kind, act.itemID));
                deleArticleModelsWithArticleId_BlockHandleIsSuccess(id, keep);
                break;
            case ItemAct::Kind::questionDelete:
                deletesTaken_.push_back(deleteKey(act.kind, act.itemID));
                deleMessagesModelWithQuestionID_BlockHandleIsSuccess(id, keep);
                break;
            case ItemAct::Kind::mute:
                // The person's question rows, in both feeds' question lists.
                changeMessageCoreDataWithPersonID_WithJinyan_BlockHandleIsSuccess(
                    id, std::string(act.on ? "1" : "0"), keep);
                break;
            case ItemAct::Kind::answerDelete:
                // Whoever holds a screen of the question, or none: its stored count goes down.
                if (!act.questionID.empty()) changeAnswerCountOfQuestion(act.questionID, -1, keep);
                break;
            case ItemAct::Kind::thank:
            case ItemAct::Kind::commentLike:
            case ItemAct::Kind::answerVote:
            case ItemAct::Kind::answerCollect:
            case ItemAct::Kind::commentDelete:
            case ItemAct::Kind::recommend:
            case ItemAct::Kind::invite:
            case ItemAct::Kind::adIgnore:
            case ItemAct::Kind::cropFollow:
            case ItemAct::Kind::redPacketPay:
                // No stored row keeps a thanks, a comment, an answer, a recommendation or a red
                // packet; the others are held under way only.
                break;
        }
    if (articleInfoDic_) act.applyTo(*articleInfoDic_, ItemAct::Record::article);
    platform::NotificationCenter::defaultCenter().post(kActConfirmed,
                                                       {{ItemAct::kActKey, std::make_shared<ItemAct>(act)}});
    if (stored) stored(saved);
}

RequestManager::BlockHandleIsSuccess deleteOwedToEveryone(RequestManager& manager, ItemAct deleted) {
    const RequestManager::Doer doer = manager.doer();
    return [weak = manager.weak_from_this(), deleted = std::move(deleted), doer](bool taken) {
        auto self = weak.lock();
        // While the doer, or nobody, is signed in, the end is handed on and its handlers confirm it.
        if (!self || !taken || !self->uid() || self->isSignedInAs(doer)) return;
        self->actConfirmed(deleted);
    };
}
