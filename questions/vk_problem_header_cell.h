#pragma once
// What the two question cells of the question screen's first row share (VKProblemTextCell "text",
// VKProblemImageCell "image"): the asker's avatar, nickname, badge, identity name, place and age,
// the question text, the follow button (a delete button on the user's own question) and the banner
// of a confirmed diagnosis with its stamp. A member adds its photos and says where the stamp goes.
//
//   auto cell =
//   std::static_pointer_cast<VKProblemHeaderCell>(table.dequeueReusableCellWithIdentifier("text"));
//   cell->setCellInfoWithModel(row);
//   cell->setSelfTag(0);
//
// The cell reaches its screen only by notifications: "jumpToUserInfoAnswer" {key} (avatar or name),
// "jumpToBinghai" {key} (the banner's button) and "popSubController" (own question deleted). Each
// also carries the cell under "sender", so that only the screen showing the cell acts on it.

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/notification_center.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layout_constraint.h"
#include "platform/ui/table_view_cell.h"

class ListModel;
class RequestManager;

class VKProblemHeaderCell : public platform::TableViewCell {
  public:
    // The key of the sending cell in the notifications' user info.
    static constexpr const char* kSenderKey = "sender";

    ~VKProblemHeaderCell() override;

    // --- outlets ---
    const std::shared_ptr<platform::ImageView>& icon() const { return icon_; }
    const std::shared_ptr<platform::Label>& name() const { return name_; }
    const std::shared_ptr<platform::Label>& adress() const { return adress_; }
    const std::shared_ptr<platform::Label>& time() const { return time_; }
    const std::shared_ptr<platform::Label>& shangjia() const { return shangjia_; }
    const std::shared_ptr<platform::Label>& qiuzhang() const { return qiuzhang_; }
    // The follow button (floowBTN on the text cell, follwBTN on the image cell).
    const std::shared_ptr<platform::Button>& followButton() const { return followButton_; }
    const std::shared_ptr<platform::Label>& text() const { return text_; }
    const std::shared_ptr<platform::View>& confirmView() const { return confirmView_; }
    const std::shared_ptr<platform::Label>& confirmLabel() const { return confirmLabel_; }
    const std::shared_ptr<platform::Button>& confirmSLV() const { return confirmSLV_; }
    const std::shared_ptr<platform::LayoutConstraint>& confirmViewHeight() const {
        return confirmViewHeight_;
    }
    const std::shared_ptr<platform::LayoutConstraint>& concernWidth() const { return concernWidth_; }
    const std::shared_ptr<platform::LayoutConstraint>& iconWidth() const { return iconWidth_; }
    const std::shared_ptr<platform::LayoutConstraint>& dizhuW() const { return dizhuW_; }
    const std::shared_ptr<platform::LayoutConstraint>& shangjiaW() const { return shangjiaW_; }

    // --- state ---
    bool isCover() const { return isCover_; }
    const std::shared_ptr<ListModel>& model() const { return model_; }
    // The stamp of a confirmed diagnosis; null until a fill first shows one.
    const std::shared_ptr<platform::ImageView>& confirmImageView() const { return confirmImageView_; }

    // --- fill ---
    virtual void setCellInfoWithModel(const std::shared_ptr<ListModel>& model);
    // The cell's tag becomes `tag`, the follow button's `tag` + 100.
    void setSelfTag(long tag);
    void setCornerradius();
    void setTimeWithDateStr(const std::optional<std::string>& dateStr);

    // --- actions ---
    void followTapped(platform::Control& sender);
    // The asker's delete of the question `questionID`, confirmed.
    static void deleteQuestion(const std::shared_ptr<RequestManager>& manager,
                               const std::optional<std::string>& questionID);
    void solutions();
    // Posts "jumpToUserInfoAnswer" with the asker's id.
    void postJumpToUserInfo();
    void touchesEnded(const platform::Touch& touch) override;

    std::optional<double> layoutContentForWidth(double width) override;

    // One-time set-up once the cell is owned by a shared_ptr.
    virtual void awakeFromNib();

  protected:
    explicit VKProblemHeaderCell(const std::string& reuseIdentifier);
    // Where the stamp's centre goes when it is first made.
    virtual platform::Point stampCenter() const = 0;
    // The photos between the text and the banner (none on the text cell); returns their bottom.
    virtual double layoutPhotos(double top, double width) { return top; }
    // The shared service object (requestManager on the text cell, manager on the image cell).
    const std::shared_ptr<RequestManager>& service() const { return manager_; }
    void post(const std::string& name, platform::UserInfo info = {});

    std::shared_ptr<RequestManager> manager_;

  private:
    void fillIdentity();
    void fillFollowAndConfirmation();

    std::shared_ptr<platform::ImageView> icon_;
    std::shared_ptr<platform::Label> name_, adress_, time_, shangjia_, qiuzhang_, text_, confirmLabel_;
    std::shared_ptr<platform::Button> followButton_, nameButton_, confirmSLV_;
    std::shared_ptr<platform::View> confirmView_, separator_;
    std::shared_ptr<platform::LayoutConstraint> confirmViewHeight_, concernWidth_, iconWidth_, dizhuW_,
        shangjiaW_;
    bool isCover_ = false;
    std::shared_ptr<ListModel> model_;
    std::shared_ptr<platform::ImageView> confirmImageView_;
    bool stampPlaced_ = false;
};
