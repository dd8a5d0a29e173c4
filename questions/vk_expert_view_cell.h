#pragma once
// The recommended expert among the question rows (reuse identifier and nib "expert" /
// "VKExpertViewCell"): avatar, nickname, identity badge and name, score, likes and followers, a
// follow button, and a more button that slides out the change button; change and an accepted follow
// post "changeExpert". The row is a cached ListModel of kind "expert": name1 nickname, icon1 avatar,
// personID1 id, identities1 badge code, text1 identity name, replayCount1 score, bestReplay1 likes,
// confirm1 followers.

#include <memory>

#include "common/expert_row_cell.h"

class ListModel;

class VKExpertViewCell : public ExpertRowCell {
  public:
    static constexpr const char* kReuseIdentifier = "expert";
    static constexpr const char* kNibName = "VKExpertViewCell";
    static std::shared_ptr<VKExpertViewCell> create();
    VKExpertViewCell();
    std::string className() const override { return "VKExpertViewCell"; }

    void setCellInfoWithModel(const std::shared_ptr<ListModel>& model);
    void jumpToUserInfooo() { jumpToUserInfo(); }
};
