#pragma once
// VKWantKnowCell: the row between the question and its answers on the question screen (prototype
// "want", the header of the answers' section): "回答 (n)" and a button to follow the question
// ("想知道答案"), stop following it ("已关注问题") or, on the user's own question, invite experts
// ("邀请专家回答", posting "inviteExpertToAnswerThisQuestion").

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"

class VKWantKnowCell : public platform::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "want";

    static std::shared_ptr<VKWantKnowCell> create();
    void awakeFromNib();
    VKWantKnowCell();
    std::string className() const override { return "VKWantKnowCell"; }

    const std::shared_ptr<platform::Label>& answerLabel() const { return answerLabel_; }
    const std::shared_ptr<platform::Button>& wantKnowBTN() const { return wantKnowBTN_; }
    const std::optional<std::string>& cropID() const { return cropID_; }
    void setCropID(std::optional<std::string> v) { cropID_ = std::move(v); }
    const std::optional<std::string>& questionID() const { return questionID_; }
    // The question the row shows; its button is busy while a want-to-know of it is under way.
    void setQuestionID(std::optional<std::string> v);
    const std::optional<std::string>& isAnswer() const { return isAnswer_; }
    void setIsAnswer(std::optional<std::string> v) { isAnswer_ = std::move(v); }
    bool isCover() const { return isCover_; }
    const std::optional<std::string>& isSelfQuestion() const { return isSelfQuestion_; }

    // The count (a negative or non-number text shows 0) and the want flag: "0" not followed, "1"
    // followed, "-1" the user's own question.
    void setLabelTextWithStr_IsAnswer(const std::string& count, const std::optional<std::string>& flag);
    void wanToKnowIT();

    void layoutSubviews() override;

  private:
    void showWant(bool followed);
    // The button as the question's follow state says: followed, or not.
    void showFollowState(bool followed);

    std::shared_ptr<platform::Label> answerLabel_;
    std::shared_ptr<platform::Button> wantKnowBTN_;
    std::shared_ptr<platform::View> topLine_;
    std::optional<std::string> cropID_, questionID_, isAnswer_, isSelfQuestion_;
    bool isCover_ = false;
    platform::ObserverToken wantObserver_;
};
