#pragma once
// One answer of a question on the question screen (prototype "problem"): the answerer's round
// avatar, nickname, identity badge, place and relative time; the answer text in a MarkupLabel, where
// the person a reply answers is green and keywords are underlined links; the oppose, agree and reply
// buttons; one button that sends a red packet or, on the user's own answer, deletes it; and the
// moderator button of users who may manage replies.
//
//   auto cell =
//   std::static_pointer_cast<VKProblemAnswerCell>(table.dequeueReusableCellWithIdentifier("problem"));
//   cell->setCellInfoWithAnsWerModel(answer);
//   cell->setSelfTag(indexPath.row + 1000);
//
// The cell never opens a screen: it posts "jumpToBinghai", "jumpToUserInfoAnswer", "answer",
// "jumpToRedPacket" and "deleteAnswer" for the screen that shows it. All but "jumpToRedPacket" carry
// the cell itself under "sender", so that only the screen showing the cell acts on them;
// "deleteAnswer" also names the deleted answer under "answerID" (kAnswerIDKey).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/image/image.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/busy.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layout_constraint.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text/attributed_string.h"
#include "questions/question_hand_over.h"

class AnswerModel;
class MarkupLabel;
class RequestManager;
class VKQuestionAnswerManagerView;

class VKProblemAnswerCell : public platform::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "problem";
    // Tags of the cell's alerts: deleting the user's own answer, and the moderator's three.
    static constexpr long kDeleteOwnAlertTag = 900;
    static constexpr long kDeleteAlertTag = 1000;
    static constexpr long kMuteAlertTag = 1100;
    static constexpr long kRecommendAlertTag = 1200;
    // The key of the sending cell in the user info of its notifications.
    static constexpr const char* kSenderKey = "sender";
    // The key of the deleted answer's id in "deleteAnswer".
    static constexpr const char* kAnswerIDKey = "answerID";

    // The prototype, awake.
    static std::shared_ptr<VKProblemAnswerCell> create();
    // One-time set-up once the cell is owned by a shared_ptr.
    void awakeFromNib();
    VKProblemAnswerCell();
    ~VKProblemAnswerCell() override;
    std::string className() const override { return "VKProblemAnswerCell"; }

    // --- views of the prototype ---
    const std::shared_ptr<platform::ImageView>& icon() const { return icon_; }
    const std::shared_ptr<platform::Label>& name() const { return name_; }
    const std::shared_ptr<platform::Label>& shangjia() const { return shangjia_; }
    const std::shared_ptr<platform::Label>& adress() const { return adress_; }
    const std::shared_ptr<platform::Label>& time() const { return time_; }
    const std::shared_ptr<MarkupLabel>& text() const { return text_; }
    const std::shared_ptr<platform::Button>& againstBTN() const { return againstBTN_; }
    const std::shared_ptr<platform::Button>& agreeBTN() const { return agreeBTN_; }
    const std::shared_ptr<platform::Button>& answerBTN() const { return answerBTN_; }
    const std::shared_ptr<platform::Button>& follwBTN() const { return follwBTN_; }
    const std::shared_ptr<platform::Button>& managerButton() const { return managerButton_; }
    const std::shared_ptr<platform::LayoutConstraint>& iconWidth() const { return iconWidth_; }
    const std::shared_ptr<platform::LayoutConstraint>& dishuW() const { return dishuW_; }

    // --- state ---
    const std::shared_ptr<AnswerModel>& model() const { return model_; }
    const platform::ImagePtr& iconImage() const { return iconImage_; }
    // The vote as shown: 0 none, 1 agreed, 2 opposed.
    int32_t isZanCai() const { return isZanCai_; }
    // The open moderator panel, null while closed.
    const std::shared_ptr<VKQuestionAnswerManagerView>& managerView() const { return managerView_; }

    // --- fill and markup ---
    // The question of the screen that shows the row: its deletes, collects and counts are for it.
    void setQuestion(QuestionHandOver question) { question_ = std::move(question); }
    const QuestionHandOver& question() const { return question_; }
    void setCellInfoWithAnsWerModel(const std::shared_ptr<AnswerModel>& model);
    // The cell's tag becomes `tag`, the red-packet button's `tag` + 100.
    void setSelfTag(long tag);
    // How long ago `dateStr` ("yyyy-MM-dd?HH:mm:ss", any letter at index 10) was; a text too short
    // to hold a time leaves the label empty.
    void setTimeWithDateStr(const std::optional<std::string>& dateStr);
    // Draws the reply, agree and oppose buttons for the vote state "0", "1" or "2" (any other: the
    // not-voted images, isZanCai() unchanged).
    void setAgreeAndAgainstWithZancai(const std::optional<std::string>& zancai);
    // An image attachment of `imageName` with `imageRect` as its bounds, a space, then the title.
    static platform::AttributedString setButtonAttributeTitleWithTitle_AndTitleImageName_ImageRect(
        const std::string& title, const std::string& imageName, const platform::Rect& imageRect);
    // The tap action of the keywords: posts "jumpToBinghai" for each keyword whose occurrence in the
    // label's text covers the caret index `index` (its end included).
    void tapblockWitthIndex(int64_t index);
    // Every literal, non-overlapping occurrence of `needle` in `text`, in order (UTF-16 ranges); none
    // for an empty needle.
    static std::vector<platform::TextRange> rangesOfString_inString(const std::string& needle,
                                                                    const std::string& text);

    // --- actions ---
    void agreeHe();
    void againstHe();
    void follwingHe(platform::Control& sender);
    void answerHe();
    void jumpToUserInfo();
    void touchesEnded(const platform::Touch& touch) override;

    // --- moderator menu ---
    // Opens the panel, or closes the open one.
    void managerIT();
    // Asks to confirm action 1 delete, 2 mute or unmute, 3 recommend or stop; other numbers do nothing.
    void didTapManagerButtonIndex(long index);
    void hiddinMoreView();

    std::optional<double> layoutContentForWidth(double width) override;

  private:
    // The answer text as attributed text (see the .cpp for the three cases).
    platform::AttributedString answerText(const AnswerModel& answer) const;
    // Agree (flag "1") or oppose (flag "2").
    void vote(const std::string& flag, const std::string& ownAnswerToast);
    // The answer's vote after `voted`, from the state the cell shows for it (the record's when the
    // cell shows another answer), for a reply that does not say what the server left; -1 when the
    // cell cannot tell.
    int shownVoteAfter(const std::shared_ptr<AnswerModel>& answer, int voted) const;
    // The vote the server left, on the cell when it still shows the answer.
    void applyVote(const std::shared_ptr<AnswerModel>& answer, int next);
    // The collect handler of the answer label.
    void collect();
    // Asks to confirm the act of `tag` on the answer the cell shows now (confirmed_act.h).
    void confirm(const std::string& title, const std::string& message, long tag);
    // The delete of `answer` (the user's own, or a moderator's), asked from the row `row`: once the
    // server took it, the act reaches every copy (RequestManager::actConfirmed), then "deleteAnswer"
    // is posted with the row's tag and the answer's id.
    void deleteAnswer(const std::shared_ptr<AnswerModel>& answer, bool own, long row);
    // Mute (`on`) or unmute, recommend (`on`) or stop the writer of `answer`.
    void runModeratorAction(long alertTag, const std::shared_ptr<AnswerModel>& answer, bool on);
    void showToast(const std::string& text, bool success);
    void closeManagerView();

    std::shared_ptr<platform::ImageView> icon_;
    QuestionHandOver question_ = QuestionHandOver::current();
    std::shared_ptr<platform::Label> name_, shangjia_, adress_, time_;
    std::shared_ptr<MarkupLabel> text_;
    std::shared_ptr<platform::Button> againstBTN_, agreeBTN_, answerBTN_, follwBTN_, managerButton_;
    std::shared_ptr<platform::View> separator_;
    std::shared_ptr<platform::LayoutConstraint> iconWidth_, dishuW_;

    std::shared_ptr<AnswerModel> model_;
    std::shared_ptr<RequestManager> manager_;
    platform::ImagePtr iconImage_;
    int32_t isZanCai_ = 0;
    std::shared_ptr<VKQuestionAnswerManagerView> managerView_;
    platform::ObserverToken hiddinMoreViewObserver_;
};
