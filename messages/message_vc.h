#pragma once
// The messages tab's root ("消息"): a row of five list buttons (私信, 通知, 邀请, 赞同, 关注), each with
// a red dot that the unread counters show and hide by its view tag (50 to 54).

#include "app/root_view_controller.h"

class MessageVC : public RootViewController {
  public:
    // View tag of the first list's dot; the others follow in list order.
    static constexpr int kFirstDotTag = 50;

    std::string className() const override { return "MessageVC"; }
    void viewDidLoad() override;
};
