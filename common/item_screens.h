#pragma once
// The screens an item takes with it. A question or an article opens screens of its own (its detail
// screen) and screens that act for it (a red packet for one of its answers and that red packet's
// payment, the invitation of experts to it, the editor of one's own article). Its delete the server
// took closes every one of them, wherever it stands in its stack, not only its own screen; and once
// its delete is out or taken no act or order for it goes out from any of them.
//
//   observers_.push_back(itemscreens::leaveWithItem(weakAs<Screen>(), ItemAct::Kind::questionDelete, id));
//   if (itemscreens::stopsAct(ItemAct::Kind::questionDelete, id, view())) return;   // nothing goes

#include <memory>
#include <string>

#include "platform/foundation/notification_center.h"
#include "service/item_acts.h"

namespace platform {
class View;
class ViewControllerBase;
}  // namespace platform

namespace itemscreens {

// The item is going or gone: its delete (`ItemAct::Kind::questionDelete` or `articleDelete`) is under
// way (ActsUnderWay) or the server took it (RequestManager::deleteTaken). An item without an id is
// neither.
bool isGoing(ItemAct::Kind deleteKind, const std::string& itemID);

// An act for the item that must not go: true when the item is going or gone (isGoing), said on `view`
// (the window when null): "gone" once its delete is taken, "being deleted" while it is out.
bool stopsAct(ItemAct::Kind deleteKind, const std::string& itemID,
              const std::shared_ptr<platform::View>& view);
inline constexpr const char* kQuestionGone = "该问题已删除";
inline constexpr const char* kQuestionBeingDeleted = "该问题正在删除";
inline constexpr const char* kArticleBeingDeleted = "该文章正在删除";

// `screen` belongs to the item: once the item's delete is taken (RequestManager::kActConfirmed) it
// leaves its stack wherever it stands (platform::leaveWhereItStands), as every other screen of the item
// does. Keep the token for the screen's life.
[[nodiscard]] platform::ObserverToken leaveWithItem(const std::weak_ptr<platform::ViewControllerBase>& screen,
                                                    ItemAct::Kind deleteKind, std::string itemID);

}  // namespace itemscreens
