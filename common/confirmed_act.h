#pragma once
// A confirmation that ends in an act (a delete, a silence, a recommendation, a move) carries the item
// it asks about. The act is made at the tap that opens the confirmation, with the item's identity
// captured then (its ids, its record); the confirming button runs that act and nothing reads what the
// cell, the row or the screen shows at the dismissal. A cell reused for another row meanwhile, a list
// laid out again after another row left, change nothing of what is confirmed: the act is done on the
// item the user asked about, or on none when its `stillThere` says the item is gone by then.
//
//   const auto answer = model_;                                  // at the tap
//   confirmAct("是否删除", "此条回复将会被永久删除!", kDeleteAlertTag,
//              {{"确认", [self, answer] { if (auto cell = self.lock()) cell->deleteAnswer(answer); }}},
//              [answer] { return !answer->gone; });
//
// The alert shows "取消" first (index 0, the cancel button), then one button per choice; it holds its
// acts until it is dismissed, and runs the pressed one after the dismissal. A confirmation belongs to
// the sign-in it was asked under: once that sign-in has ended (signed out, another account), the
// pressed choice acts on none. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/alert_controller.h"

struct ConfirmedChoice {
    std::string title;
    std::function<void()> act;
};

// Whether the item asked about is still there at the confirmation; none: always.
using StillThere = std::function<bool()>;

std::shared_ptr<platform::AlertView> confirmAct(std::optional<std::string> title,
                                                std::optional<std::string> message, long tag,
                                                std::vector<ConfirmedChoice> choices,
                                                StillThere stillThere = nullptr,
                                                std::string cancelTitle = "取消");
