#pragma once
// The recommended expert among the question rows (reuse identifier and nib "expert" /
// "VKExpertViewCell"): avatar, nickname, identity badge and name, score, likes and followers, a
// follow button, and a more button that slides out the change button. The row is a cached ListModel
// of kind "expert": name1 nickname, icon1 avatar, personID1 id, identities1 badge code, text1
// identity name, replayCount1 score, bestReplay1 likes, confirm1 followers.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layout_constraint.h"
#include "platform/ui/table_view_cell.h"

class ListModel;
class RequestManager;

class VKExpertViewCell : public platform::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "expert";
    static constexpr const char* kNibName = "VKExpertViewCell";
    static constexpr double kSlideSeconds = 0.3;
    static std::shared_ptr<VKExpertViewCell> create();
    VKExpertViewCell();
    std::string className() const override { return "VKExpertViewCell"; }

    const std::shared_ptr<platform::Button>& moreButton() const { return moreButton_; }
    const std::shared_ptr<platform::Button>& dlebutton() const { return dlebutton_; }
    const std::shared_ptr<platform::ImageView>& icon() const { return icon_; }
    const std::shared_ptr<platform::Label>& name() const { return name_; }
    const std::shared_ptr<platform::Label>& identities() const { return identities_; }
    const std::shared_ptr<platform::Label>& expert() const { return expert_; }
    const std::shared_ptr<platform::Label>& leval() const { return leval_; }
    const std::shared_ptr<platform::Label>& zan() const { return zan_; }
    const std::shared_ptr<platform::Label>& fans() const { return fans_; }
    const std::shared_ptr<platform::Button>& concernButton() const { return concernButton_; }
    const std::shared_ptr<platform::LayoutConstraint>& idWidth() const { return idWidth_; }
    const std::shared_ptr<platform::LayoutConstraint>& concernWidth() const { return concernWidth_; }
    const std::shared_ptr<platform::LayoutConstraint>& iconWidth() const { return iconWidth_; }
    const std::shared_ptr<platform::LayoutConstraint>& dizhuW() const { return dizhuW_; }
    const std::shared_ptr<platform::LayoutConstraint>& shangjiaW() const { return shangjiaW_; }
    const std::shared_ptr<platform::LayoutConstraint>& nameToButtomDisTance() const { return nameToButtomDisTance_; }
    const std::optional<std::string>& personID() const { return personID_; }

    // Tags: the cell `tag`, the follow button +100, the more button +200, the change button +300.
    void setSelfTag(long tag);
    void setCellInfoWithModel(const std::shared_ptr<ListModel>& model);
    void setIdentitiesWithStr(const std::optional<std::string>& identity);

    void moreButtons();
    void changeExpert();
    void followHe();
    void jumpToUserInfooo();
    void postNotificationReloadDatas();

    void touchesEnded(const platform::Touch& touch) override;
    std::optional<double> layoutContentForWidth(double width) override;

  protected:
    void awakeFromNib();

  private:
    std::shared_ptr<platform::Button> moreButton_, dlebutton_, concernButton_;
    std::shared_ptr<platform::ImageView> icon_;
    std::shared_ptr<platform::Label> name_, identities_, expert_, leval_, zan_, fans_;
    std::shared_ptr<platform::View> bottomGap_;
    std::shared_ptr<platform::LayoutConstraint> idWidth_, concernWidth_, iconWidth_, dizhuW_, shangjiaW_,
        nameToButtomDisTance_;
    std::shared_ptr<RequestManager> manager_;
    std::optional<std::string> personID_;
};
