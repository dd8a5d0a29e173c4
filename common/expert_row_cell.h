#pragma once
// What the two recommended-expert rows share (VKExpertViewCell among the questions,
// VKArticleExpertCell among the articles): avatar, nickname, identity badge and name, level, likes and
// fans, a follow button, and a more button that slides out the change button. Follow (accepted by the
// server) and change post the member's change notification; a touch on the avatar posts
// "jumpToUserInfo". A member fills the row from its own stored row kind and sets its own fonts.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layout_constraint.h"
#include "platform/ui/table_view_cell.h"

class RequestManager;

class ExpertRowCell : public platform::TableViewCell {
  public:
    static constexpr double kSlideSeconds = 0.3;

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
    const std::shared_ptr<platform::LayoutConstraint>& nameToButtomDisTance() const {
        return nameToButtomDisTance_;
    }
    const std::optional<std::string>& personID() const { return personID_; }

    // Tags: the cell `tag`, the follow button +100, the more button +200, the change button +300.
    void setSelfTag(long tag);
    // "-1" hides the follow button and leaves the badge; any other code shows both, with the badge of
    // the code (地主, 商家, 专家, 酋长 or 其他).
    void setIdentitiesWithStr(const std::optional<std::string>& identity);

    // The more button: slides the change button out of its right edge or back.
    void moreButtons();
    // The change button: hidden at once, then the change notification.
    void changeExpert();
    // The follow button: hidden change button; signed out "未登录"; a follow the server accepts posts
    // the change notification. The row never unfollows.
    void followHe();
    // Posts "jumpToUserInfo" with the expert's id.
    void jumpToUserInfo();
    void postNotificationReloadDatas();

    void touchesEnded(const platform::Touch& touch) override;
    std::optional<double> layoutContentForWidth(double width) override;

    // The layout's set-up: actions, the 36-point avatar on the phone widths, rounded corners, the
    // hidden change button, the shared RequestManager.
    virtual void awakeFromNib();

  protected:
    // `changeNotification`: what change and follow post ("changeExpert", "changeArticleExpert").
    ExpertRowCell(const char* reuseIdentifier, const char* changeNotification);

    // The row as the cell shows it, every value text.
    struct Expert {
        std::optional<std::string> personID, name, icon, identities, identityName, level, likes, fans;
    };
    // Steps of a fill after the fonts: id and nickname, avatar (no placeholder), badge, the three
    // figures (`likesFormat` the likes text, "%@" the count), the identity name (shorter than two
    // characters: hidden, `idWidth` -26; else shown on green, also after a row that hid it).
    void showExpert(const Expert& expert, const char* likesFormat);

    std::shared_ptr<RequestManager> manager_;

  private:
    const char* changeNotification_;
    std::shared_ptr<platform::Button> moreButton_, dlebutton_, concernButton_;
    std::shared_ptr<platform::ImageView> icon_;
    std::shared_ptr<platform::Label> name_, identities_, expert_, leval_, zan_, fans_;
    std::shared_ptr<platform::View> bottomGap_;
    std::shared_ptr<platform::LayoutConstraint> idWidth_, concernWidth_, iconWidth_, dizhuW_, shangjiaW_,
        nameToButtomDisTance_;
    std::optional<std::string> personID_;
};
