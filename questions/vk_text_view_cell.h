#pragma once
// The question list cell of a question without photos (prototype "text"). Its views and three of its
// actions carry names of their own; the avatar is asked for at 200 × 200 and keeps its old image
// until the new one arrives; the stamp sits 30 points below the time.

#include <memory>

#include "questions/vk_question_list_cell.h"

class VKTextViewCell : public VKQuestionListCell {
  public:
    static constexpr const char* kReuseIdentifier = "text";
    static std::shared_ptr<VKTextViewCell> create();
    VKTextViewCell();
    std::string className() const override { return "VKTextViewCell"; }

    const std::shared_ptr<platform::Label>& name() const { return nameLabel(); }
    const std::shared_ptr<platform::Label>& dizhu() const { return dizhuLabel(); }
    const std::shared_ptr<platform::Label>& shangjia() const { return shangjiaLabel(); }
    const std::shared_ptr<platform::Label>& locationL() const { return locationLabel(); }
    const std::shared_ptr<platform::Label>& time() const { return timeLabel(); }
    const std::shared_ptr<platform::Label>& text() const { return textL(); }
    const std::shared_ptr<platform::LayoutConstraint>& managerBTNLeftDistans() const {
        return managagerBTNLeftDistans();
    }

    void followHe(platform::Control& sender) { followingHe(sender); }
    void myAnswer() { answer(); }
    void lookThisPerson() { jumpToUserInfo(); }

  protected:
    std::string avatarSuffix() const override { return "@1e_1c_200w_200h"; }
    bool clearsImagesOnFill() const override { return false; }
    platform::Point stampCenter() const override;
};
