#pragma once
// The acts under way, by item: an act (a like, a collect, a thanks, a follow, a want-to-know, a pin,
// a delete) belongs to its item, the act's kind and the item's id, never to the control, the cell or
// the screen that sent it. While it is out, every control that would send that act for that item is
// busy, whatever cell or screen shows the item now: a reused cell, a second copy of the article in a
// feed, the article's own screen. One registry for the whole app, read by each control when it is
// filled.
//
//   ActsUnderWay::shared().show(*likeItem, ItemAct::Kind::articleLike, articleID);   // at each fill
//   auto busy = ActsUnderWay::shared().take(ItemAct::Kind::articleLike, articleID);  // at the tap
//   if (!busy) return;                                    // already under way: the tap sends nothing
//   manager->like(…, platform::releasingAfter(busy, [](…) { … }));
//
// The hold is a platform::Lasting: it lets go once the act's last request has ended (a thanks and the
// like it sends), or when its handlers are let go unrun. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/busy.h"
#include "platform/ui/busy_rows.h"
#include "service/item_acts.h"

class ActsUnderWay {
  public:
    static ActsUnderWay& shared();

    // The act of `kind` on the item, under way until the hold lets go; null when the same act on the
    // same item is under way already (the tap sends nothing) or the item has no id.
    std::shared_ptr<platform::BusyHold> take(ItemAct::Kind kind, const std::string& itemID);
    // One hold over several acts of one tap (a thanks and the like it implies): null when any of them
    // is under way already.
    std::shared_ptr<platform::BusyHold> take(const std::vector<std::pair<ItemAct::Kind, std::string>>& acts);
    // Whether the act of `kind` on the item is under way.
    bool isUnderWay(ItemAct::Kind kind, const std::string& itemID) const;
    // The control sends `kind` for the item from now on: it is busy exactly while that act is under way.
    void show(platform::Control& control, ItemAct::Kind kind, const std::string& itemID);
    // No act is under way any more: the process that took them is gone (a kill). Holds taken before
    // no longer count; the controls they showed busy went with it.
    void forgetForNextLaunch();

  private:
    static std::string keyOf(ItemAct::Kind kind, const std::string& itemID);
    std::unique_ptr<platform::BusyRows> rows_ = std::make_unique<platform::BusyRows>();
    // The acts under way, with how many holds each.
    std::shared_ptr<std::vector<std::string>> underWay_ = std::make_shared<std::vector<std::string>>();
};
