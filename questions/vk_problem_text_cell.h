#pragma once
// The question row of the question screen for a question without photos (prototype "text").

#include <memory>

#include "questions/vk_problem_header_cell.h"

class VKProblemTextCell : public VKProblemHeaderCell {
  public:
    static constexpr const char* kReuseIdentifier = "text";

    // The prototype, awake.
    static std::shared_ptr<VKProblemTextCell> create();
    VKProblemTextCell() : VKProblemHeaderCell(kReuseIdentifier) {}
    std::string className() const override { return "VKProblemTextCell"; }

    const std::shared_ptr<platform::Button>& floowBTN() const { return followButton(); }
    const std::shared_ptr<RequestManager>& requestManager() const { return service(); }
    void follwHe(platform::Control& sender) { followTapped(sender); }
    void jumpToUserInfoo() { postJumpToUserInfo(); }

  protected:
    // Above the text's centre.
    platform::Point stampCenter() const override;
};
