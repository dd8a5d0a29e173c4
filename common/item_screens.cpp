/*
 * Ties screens to the delete of their question or article. Before an act, stopsAct asks isGoing
 * and shows the reason for refusing; after a confirmed delete, the observer from leaveWithItem
 * takes the screen off its stack. Both match an item by delete kind and id together.
 */
#include "common/item_screens.h"

#include "common/acts_under_way.h"
#include "common/failure_text.h"
#include "common/toast_helper.h"
#include "platform/ui/leave_stack.h"
#include "platform/ui/view_controller.h"
#include "service/request_manager.h"

namespace itemscreens {

bool isGoing(ItemAct::Kind deleteKind, const std::string& itemID) {
    if (itemID.empty()) return false;
    return ActsUnderWay::shared().isUnderWay(deleteKind, itemID) ||
           RequestManager::shareWithMessagesManager()->deleteTaken(deleteKind, itemID);
}

bool stopsAct(ItemAct::Kind deleteKind, const std::string& itemID,
              const std::shared_ptr<platform::View>& view) {
    if (!isGoing(deleteKind, itemID)) return false;
    const bool article = deleteKind == ItemAct::Kind::articleDelete;
    // Asked again because isGoing does not tell which of its two conditions held; a taken delete
    // decides the text even if the act still counts as under way.
    const bool taken = RequestManager::shareWithMessagesManager()->deleteTaken(deleteKind, itemID);
    if (taken)
        ToastHelper::showError_toView(article ? failuretext::kArticleGone : kQuestionGone, view);
    else
        ToastHelper::showError_toView(article ? kArticleBeingDeleted : kQuestionBeingDeleted, view);
    return true;
}

// The handler holds the screen weakly, so observing does not keep it alive, and a screen already
// destroyed is skipped. An empty id matches no act.
platform::ObserverToken leaveWithItem(const std::weak_ptr<platform::ViewControllerBase>& screen,
                                      ItemAct::Kind deleteKind, std::string itemID) {
    return platform::NotificationCenter::defaultCenter().addObserver(
        RequestManager::kActConfirmed,
        [screen, deleteKind, itemID = std::move(itemID)](const platform::Notification& note) {
            const auto act = ItemAct::from(note);
            if (!act || itemID.empty() || act->kind != deleteKind || act->itemID != itemID) return;
            if (auto self = screen.lock()) platform::leaveWhereItStands(*self);
        });
}

}  // namespace itemscreens
