#pragma once
// What the four question list cells (VKTextViewCell, VKImageViewCell, VKTwoImageViewViewCell,
// VKThreeImageViewViewCell) share: the asker, place and time, the question text, the bar of three
// buttons, the follow and moderator buttons, the confirmed-diagnosis stamp, the fill of a stored
// question row, the follow, share and open actions and the moderator menu. A member adds its
// picture views, its size suffixes and where they sit.
//
//   auto cell =
//   std::static_pointer_cast<VKQuestionListCell>(table.dequeueReusableCellWithIdentifier(*row->type1()));
//   cell->setSelfTag(indexPath.row);
//   cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
//   cell->setCellInfoWithModel(row);

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layout_constraint.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text/attributed_string.h"
#include "service/posting_types.h"

class ListModel;
class RequestManager;
namespace cell_helpers {
enum class ScreenWidth;
}
class SomeEssentialWords;
class User;
class VKManagerView;

class VKQuestionListCell : public platform::TableViewCell {
  public:
    // Tags of the three confirmations of the moderator menu.
    static constexpr long kDeleteAlertTag = 1000;
    static constexpr long kSilenceAlertTag = 1100;
    static constexpr long kRemoveAlertTag = 1200;
    // Lines of the question text a row shows at most.
    static constexpr int kMostTextLines = 20;

    explicit VKQuestionListCell(const std::string& reuseIdentifier);
    ~VKQuestionListCell() override;

    // --- views of the prototype ---
    const std::shared_ptr<platform::Button>& icon() const { return icon_; }
    const std::shared_ptr<platform::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<platform::Label>& dizhuLabel() const { return dizhuLabel_; }
    const std::shared_ptr<platform::Label>& shangjiaLabel() const { return shangjiaLabel_; }
    const std::shared_ptr<platform::Button>& managerButton() const { return managerButton_; }
    const std::shared_ptr<platform::Label>& locationLabel() const { return locationLabel_; }
    const std::shared_ptr<platform::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<platform::Button>& followBTN() const { return followBTN_; }
    const std::shared_ptr<platform::Button>& shareBTN() const { return shareBTN_; }
    const std::shared_ptr<platform::Button>& myAnswerBTN() const { return myAnswerBTN_; }
    const std::shared_ptr<platform::Label>& textL() const { return textL_; }
    const std::shared_ptr<platform::Button>& answerButton() const { return answerButton_; }
    // The confirmed-diagnosis stamp; null until a row first needs it.
    const std::shared_ptr<platform::ImageView>& confirmImageView() const { return confirmImageView_; }
    // The open moderator menu, null while closed.
    const std::shared_ptr<VKManagerView>& managerView() const { return managerView_; }

    // --- constraints the fill sets ---
    const std::shared_ptr<platform::LayoutConstraint>& iconToButtomDistance() const {
        return iconToButtomDistance_;
    }
    const std::shared_ptr<platform::LayoutConstraint>& managagerBTNLeftDistans() const {
        return managagerBTNLeftDistans_;
    }
    const std::shared_ptr<platform::LayoutConstraint>& concernWidth() const { return concernWidth_; }
    const std::shared_ptr<platform::LayoutConstraint>& adressLabelToTopDistance() const {
        return adressLabelToTopDistance_;
    }
    const std::shared_ptr<platform::LayoutConstraint>& dizhuW() const { return dizhuW_; }
    const std::shared_ptr<platform::LayoutConstraint>& iconWidth() const { return iconWidth_; }

    // --- state ---
    const std::vector<std::string>& photoURLStrArr() const { return photoURLStrArr_; }
    bool isCover() const { return isCover_; }
    const std::shared_ptr<ListModel>& model() const { return model_; }

    // --- fill ---
    // The cell's tag becomes `tag`, the follow button's `tag` + 100.
    void setSelfTag(long tag);
    void setCellInfoWithModel(const std::shared_ptr<ListModel>& model);
    // Shows how long ago `dateStr` ("yyyy-MM-dd?HH:mm:ss", any letter at index 10) was; a text too
    // short to hold a time leaves the label empty.
    void setTimeWithDateStr(const std::optional<std::string>& dateStr);
    // An image attachment of `imageName` with `imageRect` as its bounds, a space, then the title.
    static platform::AttributedString setButtonAttributeTitleWithTitle_AndTitleImageName_ImageRect(
        const std::string& title, const std::string& imageName, const platform::Rect& imageRect);

    // --- actions (named as the picture cells name them; the text cell adds its own names) ---
    void followingHe(platform::Control& sender);
    void answer();
    void allAnswer();
    void jumpToUserInfo();
    void share();
    void hiddinMoreView();
    // The moderator button: opens the strip of the moderator's entries, or closes the open one.
    void managerIT();
    // Runs entry 1 pin, 2 remove, 3 move, 4 delete or 5 silence; any other number does nothing.
    void managerThisQuestion(long action);

    void touchesEnded(const platform::Touch& touch) override;
    std::optional<double> layoutContentForWidth(double width) override;

    // Set-up once the cell is owned by a shared_ptr: builds the views, wires the actions.
    void awakeFromNib();

  protected:
    // The look and the shared objects (avatar width, corner radii, isCover, observers).
    void setCornerRadiues();

    // --- what a member supplies ---
    virtual std::string avatarSuffix() const { return "@1e_1c_100w_100h"; }
    // The member's picture views, in order (none for the text cell).
    virtual std::vector<std::shared_ptr<platform::ImageView>> pictureViews() const { return {}; }
    virtual std::string photoSuffix() const { return {}; }
    // Font size of the badge on a 414-point screen.
    virtual double wideBadgeFontSize() const { return 11; }
    // Whether the fill first clears the pictures and the avatar.
    virtual bool clearsImagesOnFill() const { return true; }
    // Places the member's pictures from `top` at `width`; returns the y under them.
    virtual double layoutPictures(double top, double width) { return top; }
    // Runs after the pictures were set, with the list the pictures came from (the count badge).
    virtual void picturesDidFill(bool isStr, size_t itemCount) {}
    // Where the stamp sits when it is first made.
    virtual platform::Point stampCenter() const;

    // For each picture view i: address i of `photos` when `isStr`, else picture i of `pictures` (the
    // pictures of the post sending the row, which the fill looks up once).
    void setImagesWithPhotosArr_IsStr(const std::vector<std::string>& photos, bool isStr,
                                      const ImageList& pictures = {});
    void setimageView_ForUrlStr_IsStr_ImageIndex(const std::shared_ptr<platform::ImageView>& view,
                                                 const std::optional<std::string>& urlStr, bool isStr,
                                                 size_t index, const ImageList& pictures = {});
    void followButtonTapped(platform::Control& sender);
    void postJumpToQuestionInfo();
    void postJumpToUserInfo();
    void closeManagerView();

    std::shared_ptr<RequestManager> manager_;
    std::shared_ptr<SomeEssentialWords> words_;
    std::shared_ptr<User> user_;

  private:
    // --- the fill, in the order setCellInfoWithModel runs it ---
    void clearPictures();
    void setFontsForScreenWidth(cell_helpers::ScreenWidth w);
    void fillPersonLine(const ListModel& model);
    void fillPictures(const std::shared_ptr<ListModel>& model);
    void fillQuestionText(const ListModel& model);
    void fillButtonBar(const ListModel& model, cell_helpers::ScreenWidth w);
    void fillIdentity(const ListModel& model);
    void fillFollowButton(const ListModel& model);
    void fillConfirmStamp(const ListModel& model);

    struct Entry {
        long action;
        std::string title;
    };
    std::vector<Entry> managerEntries() const;
    // Whether the row is known to be pinned (its flag "1"). The pin entry's title and the request it
    // sends both follow it: a row not known to be pinned (flag "0", missing, null or any other) is
    // offered "置顶" and sends the pin.
    bool rowIsPinned() const;
    // What a confirmation asked about, taken at the tap that opened it.
    struct Asked {
        std::optional<std::string> questionID, personID;
        std::string silenceFlag;  // "1" silences the asker, "0" lets them speak again
        long row = 0;
    };
    // Asks to confirm the entry of `tag` on the question the row shows now (confirmed_act.h).
    void confirm(const std::string& title, const std::string& message, long tag);
    void confirmed(long tag, const Asked& asked);
    // The one place where the cells show their toasts.
    void showToast(const std::string& text, bool success);
    void finishConfirmedDelete(long tag);

    std::shared_ptr<platform::Button> icon_;
    std::shared_ptr<platform::Label> nameLabel_, dizhuLabel_, shangjiaLabel_, locationLabel_, timeLabel_,
        textL_;
    std::shared_ptr<platform::Button> managerButton_, followBTN_, shareBTN_, myAnswerBTN_, answerButton_;
    std::shared_ptr<platform::View> barLine_, bottomGap_;
    std::shared_ptr<platform::LayoutConstraint> iconToButtomDistance_, managagerBTNLeftDistans_,
        concernWidth_, adressLabelToTopDistance_, dizhuW_, iconWidth_;
    std::vector<std::string> photoURLStrArr_;
    bool isCover_ = false;
    std::shared_ptr<ListModel> model_;
    std::shared_ptr<platform::ImageView> confirmImageView_;
    std::shared_ptr<VKManagerView> managerView_;
    platform::ObserverToken hiddinMoreViewObserver_;
    bool built_ = false;
};
