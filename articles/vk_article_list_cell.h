#pragma once
// What the four article list cells (VKArticleTextCell, VKArticleImageCell, VKArticleTwoImageCell,
// VKArticleThreeImageCell) have in common: the author with badge, address and time, the title, the
// abstract, the collected-by line, the counts, the moderator button and the slide-out menu with its
// own-article panel, filled from a stored ArticleModel row. A member adds its picture views, its size
// suffix, its title and where its pictures sit.
//
//   auto cell =
//   std::static_pointer_cast<VKArticleListCell>(table.dequeueReusableCellWithIdentifier(*row->type()));
//   cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
//   cell->setArticleCellInfoWithModel(row);
//   cell->setSelfTag(indexPath.row + 200);

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/busy.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layout_constraint.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text/attributed_string.h"
#include "platform/ui/text/font.h"

class ArticleModel;
namespace platform {
class ProgressOverlay;
}
struct RequestFailure;
class RequestManager;
class SomeEssentialWords;

class VKArticleListCell : public platform::TableViewCell {
  public:
    // Tag of the moderator's alert (remove or delete); the own delete's alert keeps tag 0.
    static constexpr long kManagerAlertTag = 1000;
    // Seconds the menu takes to slide out or back.
    static constexpr double kMenuSlideSeconds = 0.3;
    // The menu's collect and like items.
    static constexpr int kCollectItemTag = 100;
    static constexpr int kLikeItemTag = 103;

    explicit VKArticleListCell(const std::string& reuseIdentifier);
    ~VKArticleListCell() override;

    // --- views of the prototype ---
    const std::shared_ptr<platform::Button>& icon() const { return icon_; }
    const std::shared_ptr<platform::Label>& name() const { return name_; }
    const std::shared_ptr<platform::Label>& dizhu() const { return dizhu_; }
    const std::shared_ptr<platform::Label>& shangjia() const { return shangjia_; }
    const std::shared_ptr<platform::Label>& adress() const { return adress_; }
    const std::shared_ptr<platform::Label>& time() const { return time_; }
    const std::shared_ptr<platform::Button>& concernButton() const { return concernButton_; }
    const std::shared_ptr<platform::Label>& tittle() const { return tittle_; }
    const std::shared_ptr<platform::Label>& textL() const { return textL_; }
    const std::shared_ptr<platform::ImageView>& liakeImageV() const { return liakeImageV_; }
    const std::shared_ptr<platform::Label>& likeLabel() const { return likeLabel_; }
    const std::shared_ptr<platform::Label>& answerCount() const { return answerCount_; }
    const std::shared_ptr<platform::ImageView>& seeImageV() const { return seeImageV_; }
    const std::shared_ptr<platform::Label>& seeCount() const { return seeCount_; }
    const std::shared_ptr<platform::Button>& moreButtons() const { return moreButtons_; }
    const std::shared_ptr<platform::View>& moreButtonsView() const { return moreButtonsView_; }
    // The own-article panel ("删除" and "编辑"); null while the row is not the user's own.
    const std::shared_ptr<platform::View>& userManagerView() const { return userManagerView_; }

    // --- constraints the code sets ---
    const std::shared_ptr<platform::LayoutConstraint>& iconWidth() const { return iconWidth_; }
    const std::shared_ptr<platform::LayoutConstraint>& adressLabelToTopDistance() const {
        return adressLabelToTopDistance_;
    }
    const std::shared_ptr<platform::LayoutConstraint>& dizhuW() const { return dizhuW_; }
    const std::shared_ptr<platform::LayoutConstraint>& concernWidth() const { return concernWidth_; }
    const std::shared_ptr<platform::LayoutConstraint>& iconToButtomDistance() const {
        return iconToButtomDistance_;
    }
    const std::shared_ptr<platform::LayoutConstraint>& moreButtonsViewWidth() const {
        return moreButtonsViewWidth_;
    }

    const std::shared_ptr<ArticleModel>& model() const { return model_; }

    // --- fill ---
    void setArticleCellInfoWithModel(const std::shared_ptr<ArticleModel>& model);
    // The cell's tag becomes n, the moderator button's n + 100 and the menu button's n + 200.
    void setSelfTag(long n);
    void setIdentitiesWithStr_WithIdenName(const std::optional<std::string>& code,
                                           const std::optional<std::string>& idenName);
    void setTimeWithDateStr(const std::optional<std::string>& dateStr);
    // One picture: entry `index` of `photos` (addresses when `isStr`), else the draft's cover `index`.
    void setimageView_ForPhotosArr_IsStr_ImageIndex(const std::shared_ptr<platform::ImageView>& view,
                                                    const std::vector<std::string>& photos, bool isStr,
                                                    size_t index);

    // --- actions ---
    // The more button: opens or closes the menu, sliding from its right edge.
    void moreView(platform::Control& sender);
    // Menu items: collect (tag 100), like (tag 103), reprint and answer.
    void likeArticle();
    void zanArticle();
    void takeThisArt();
    void answerArticle();
    // The own-article panel's "编辑" and "删除".
    void editThisArticle();
    void deleThisArtModel();
    // The moderator button: remove or delete.
    void followHe();
    // The avatar: the author's page.
    void jumpToUserInfo();
    // Closes the slide-out menu at once.
    void hiddinMoreView();

    std::optional<double> layoutContentForWidth(double width) override;

    // Set-up once the cell is owned by a shared_ptr: widths, corner radii, shared objects, observer.
    void awakeFromNib();

  protected:
    // --- what a member supplies ---
    // The refusal shown when a confirmed article is to be edited.
    virtual std::string confirmedEditText() const { return "文章已经过系统编辑确认，无需继续编辑！"; }
    virtual std::vector<std::shared_ptr<platform::ImageView>> pictureViews() const { return {}; }
    virtual std::string photoSuffix() const { return {}; }
    // The title as the member shows it (before the line spacing is added).
    virtual platform::AttributedString titleText(const std::string& title) const;
    // The title's font at the screen width (not narrow, middle or wide: never asked).
    virtual platform::Font titleFont(bool narrow, bool wide) const;
    // Whether the abstract goes into `textL`.
    virtual bool showsAbstract() const { return false; }
    // Whether an identity name of `units` UTF-16 units shows beside the badge.
    virtual bool showsIdentityName(size_t units) const { return units == 2; }
    // Whether `dizhuW` is set on every fill (else the member set it on loading).
    virtual bool setsBadgeWidthOnFill() const { return true; }
    // Whether a sent row first hides the toast this cell said while that article was still being sent.
    virtual bool hidesToastOnSentRow() const { return false; }
    // Member constants on loading, after the shared ones.
    virtual void awakeMemberConstants() {}
    // The bottom constant and the abstract height for a row with or without a collected-by line and abstract.
    virtual void setBottomConstants(bool hasLikeLine, bool hasAbstract) = 0;
    // Places the pictures and the text from `top` at `width`; returns the y under them.
    virtual double layoutBody(double top, double width) = 0;

    std::shared_ptr<RequestManager> manager_;
    std::shared_ptr<SomeEssentialWords> words_;
    std::shared_ptr<platform::Label> tittle_, textL_;

  private:
    // A collect or like that failed, said on the row (or the window once the row has gone).
    static void toastMenuFailure(const std::weak_ptr<VKArticleListCell>& weak, const RequestFailure& failure,
                                 const std::string& refusedText);
    void showsOwnPanel(bool own);
    void wireActions();

    // The three deletes: the writer's own, the moderator's remove and the moderator's delete.
    enum class Delete { own, remove, moderator };
    // The act a confirmation carries: the delete of the article the row shows at the tap.
    std::function<void()> deleteAct(Delete how);
    void deleteArticle(const std::optional<std::string>& articleID, const std::string& row, Delete how);

    std::shared_ptr<platform::Button> icon_, concernButton_, moreButtons_;
    std::shared_ptr<platform::Label> name_, dizhu_, shangjia_, adress_, time_, likeLabel_, answerCount_,
        seeCount_;
    std::shared_ptr<platform::ImageView> liakeImageV_, answerImageV_, seeImageV_;
    std::shared_ptr<platform::View> moreButtonsView_, userManagerView_, bottomGap_;
    // "编辑" of the user's own article; the screen that loads the article keeps it busy meanwhile.
    std::shared_ptr<platform::Button> editButton_;
    // "删除" of the user's own article: busy while a delete of the article it shows is under way.
    std::shared_ptr<platform::Button> deleteButton_;
    std::shared_ptr<platform::LayoutConstraint> iconWidth_, adressLabelToTopDistance_, dizhuW_, shangjiaW_,
        concernWidth_, iconToButtomDistance_, moreButtonsViewWidth_;
    std::shared_ptr<ArticleModel> model_;
    // The toast said on a row still being sent, with that row (its stored object: the row takes its
    // article id only once sent): the fill of that row once sent hides it by this handle (a toast may
    // have moved to the window to show whole).
    struct PendingRowToast {
        std::weak_ptr<ArticleModel> row;
        std::weak_ptr<platform::ProgressOverlay> toast;
    } pendingRowToast_;
    platform::ObserverToken hiddinMoreViewObserver_;
};
