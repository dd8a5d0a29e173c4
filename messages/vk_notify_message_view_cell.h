#pragma once
// VKNotifyMessageViewCell: a row of the notice and invitation lists (reuse identifier "notify", nib
// "VKNotifyMessageViewCell"). It shows a NotifyMessageModel row: the sender with badge, address and
// time, the action text, the reply and the question (picture and text). A tap on the question opens
// it: the question is fetched and "jumpToQuestionInfo" or "inputAnAlert" (the server says the question
// is gone) is posted; a fetch without a readable reply is said as a failure.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layout_constraint.h"
#include "platform/ui/table_view_cell.h"

class NotifyMessageModel;
class RequestManager;

class VKNotifyMessageViewCell : public platform::TableViewCell {
  public:
    static constexpr const char* kNibName = "VKNotifyMessageViewCell";
    static constexpr const char* kIdentifier = "notify";

    VKNotifyMessageViewCell();
    std::string className() const override { return "VKNotifyMessageViewCell"; }

    void awakeFromNib();
    void setCellInfoWithModel(const std::shared_ptr<NotifyMessageModel>& model);
    // Sets the `time` label to the relative time of a "yyyy-MM-dd HH:mm:ss" text.
    void setTimeWithDateStr(const std::string& dateStr);
    // The action of the question control.
    void jumpToAnswerQuestion(platform::Control& sender);
    void setSelected(bool selected, bool animated = false) override;

    std::shared_ptr<platform::ImageView> icon() const { return icon_; }
    std::shared_ptr<platform::Label> name() const { return name_; }
    std::shared_ptr<platform::Label> message() const { return message_; }
    std::shared_ptr<platform::Label> adress() const { return adress_; }
    std::shared_ptr<platform::Label> identity() const { return identity_; }
    std::shared_ptr<platform::Label> time() const { return time_; }
    std::shared_ptr<platform::Label> text() const { return text_; }
    std::shared_ptr<platform::ImageView> questImageV() const { return questImageV_; }
    std::shared_ptr<platform::Label> questText() const { return questText_; }
    // The question control: the picture and the text of the question.
    std::shared_ptr<platform::Button> questButton() const { return questButton_; }
    const std::shared_ptr<platform::LayoutConstraint>& iconWidth() const { return iconWidth_; }
    const std::shared_ptr<platform::LayoutConstraint>& identityWidth() const { return identityWidth_; }
    const std::shared_ptr<platform::LayoutConstraint>& nameToButtonDistance() const {
        return nameToButtonDistance_;
    }
    const std::shared_ptr<platform::LayoutConstraint>& textToButtomDistance() const {
        return textToButtomDistance_;
    }

    const std::shared_ptr<RequestManager>& manager() const { return manager_; }
    const std::optional<std::string>& questionID() const { return questionID_; }
    const std::optional<std::string>& cropID() const { return cropID_; }

    std::optional<double> layoutContentForWidth(double width) override;

  private:
    // Completion of the question request.
    static void onQuestionInfoForNotify(bool isSuccess);

    std::shared_ptr<platform::ImageView> icon_;
    std::shared_ptr<platform::Label> name_;
    std::shared_ptr<platform::Label> message_;
    std::shared_ptr<platform::Label> adress_;
    std::shared_ptr<platform::Label> identity_;
    std::shared_ptr<platform::Label> time_;
    std::shared_ptr<platform::Label> text_;
    std::shared_ptr<platform::ImageView> questImageV_;
    std::shared_ptr<platform::Label> questText_;
    std::shared_ptr<platform::Button> questButton_;
    std::shared_ptr<platform::View> questBox_;
    std::shared_ptr<platform::LayoutConstraint> iconWidth_;
    std::shared_ptr<platform::LayoutConstraint> identityWidth_;
    std::shared_ptr<platform::LayoutConstraint> nameToButtonDistance_;
    std::shared_ptr<platform::LayoutConstraint> textToButtomDistance_;

    std::shared_ptr<RequestManager> manager_;
    std::optional<std::string> questionID_;
    std::optional<std::string> cropID_;
};
