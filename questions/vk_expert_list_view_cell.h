#pragma once
// VKExpertListViewCell: one expert of the invite-experts screen (prototype "inviteExpert"): round
// avatar, nickname, identity badge, score, likes and followers (999+ from 1000 on), the crops the
// expert covers and the invite button "邀请" / "已邀请". A successful invitation posts "reQuestList".

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layout_constraint.h"
#include "platform/ui/table_view_cell.h"
#include "questions/question_hand_over.h"

class RequestManager;
class VKExpertModel;

class VKExpertListViewCell : public platform::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "inviteExpert";

    static std::shared_ptr<VKExpertListViewCell> create();
    void awakeFromNib();
    VKExpertListViewCell();
    std::string className() const override { return "VKExpertListViewCell"; }

    const std::shared_ptr<platform::ImageView>& icon() const { return icon_; }
    const std::shared_ptr<platform::Label>& name() const { return name_; }
    const std::shared_ptr<platform::Label>& expert() const { return expert_; }
    const std::shared_ptr<platform::Label>& leval() const { return leval_; }
    const std::shared_ptr<platform::Label>& zan() const { return zan_; }
    const std::shared_ptr<platform::Label>& fans() const { return fans_; }
    const std::shared_ptr<platform::Label>& crops() const { return crops_; }
    const std::shared_ptr<platform::Button>& inviteButton() const { return inviteButton_; }
    const std::shared_ptr<platform::LayoutConstraint>& iconWidth() const { return iconWidth_; }
    const std::optional<std::string>& expertID() const { return expertID_; }

    // The question of the screen that shows the row: the invitation is for it.
    void setQuestion(QuestionHandOver question) { question_ = std::move(question); }
    const QuestionHandOver& question() const { return question_; }
    void setCellInfoWithModel(const std::shared_ptr<VKExpertModel>& model);
    void invite();

    std::optional<double> layoutContentForWidth(double width) override;

  private:
    // "已邀请" on grey, and no further taps: the expert has the invitation.
    void showInvited();

    std::shared_ptr<platform::ImageView> icon_;
    std::shared_ptr<platform::Label> name_, expert_, leval_, zan_, fans_, crops_;
    std::shared_ptr<platform::Button> inviteButton_;
    std::shared_ptr<platform::View> separator_;
    std::shared_ptr<platform::LayoutConstraint> iconWidth_;
    QuestionHandOver question_ = QuestionHandOver::current();
    std::shared_ptr<RequestManager> manager_;
    std::optional<std::string> expertID_;
    // The row shown.
    std::shared_ptr<VKExpertModel> model_;
};
