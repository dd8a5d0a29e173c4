#pragma once
// VKArticleInfoTableViewCell: the body row of the article info screen (prototype "articleMessageInfo").
// It shows the article's title, time, read count and HTML body (converted as transformhtmlString does, part
// by part), the line of who collected it, the thanks button with the avatars of the thankers, and a slide-out
// panel: collect and reprint on another user's article, edit and delete on the user's own. It talks to
// its screen only through notifications; it thanks, likes and deletes through RequestManager itself.
//
//   auto cell = std::static_pointer_cast<VKArticleInfoTableViewCell>(
//       table.dequeueReusableCellWithIdentifier(VKArticleInfoTableViewCell::kReuseIdentifier, indexPath));
//   cell->setCellInfo(articleInfoDic);

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/json.h"
#include "platform/foundation/notification_center.h"
#include "platform/image/image_loader.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layout_constraint.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text/html_import.h"
#include "service/hand_over.h"

class ArticleBodyParts;
class RequestManager;
class User;

class VKArticleInfoTableViewCell : public platform::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "articleMessageInfo";
    // Seconds the panel takes to slide out or back.
    static constexpr double kPanelSlideSeconds = 0.3;
    // Tag of the first avatar button; avatar i carries kAvatarTagBase + i.
    static constexpr int kAvatarTagBase = 100;
    // Avatars a row of the area holds, and how many show before "点击加载更多".
    static constexpr size_t kAvatarsPerRow = 10;
    static constexpr size_t kAvatarsBeforeMore = 30;

    static std::shared_ptr<VKArticleInfoTableViewCell> create();
    void awakeFromNib();
    VKArticleInfoTableViewCell();
    ~VKArticleInfoTableViewCell() override;
    std::string className() const override { return "VKArticleInfoTableViewCell"; }

    // --- the body conversion ---
    // What the conversion takes from the screen width: the picture width limit (px), the width in the
    // picture size suffix, and the font size (px): 296/592/15 at 320, 345/690/16 at 375, else 384/768/17.
    struct BodySizes {
        long widthLimit;
        long suffixWidth;
        double fontSize;
    };
    static BodySizes bodySizes(double screenWidth);
    // The body as the HTML import receives it: line breaks normalised, pictures limited to the width,
    // the font wrapper, the size suffix after every "jpg".
    static std::string htmlForImport(std::string_view body, double screenWidth);
    // "<font style='font-size: %fpx';>" + body + "</font>", the wrapper of every body.
    static std::string wrappedInFontSize(std::string_view body, double fontSize);
    // The body as attributed text, with its pictures (http and https only) still to load: the
    // platform's restricted import of htmlForImport() at the main screen's width, line spacing 7 and
    // the colour #444444 over the whole text. The row shows the same text part by part, each part
    // made when it is shown (ArticleBodyParts).
    static platform::HtmlImport transformhtmlString(const platform::Json& body);
    static platform::HtmlImportOptions bodyImportOptions(double screenWidth);
    // What goes over the imported text: line spacing 7 and the colour #444444.
    static platform::TextAttributes bodyTextAttributes();

    // --- views ---
    const std::shared_ptr<platform::Label>& articleTitle() const { return articleTitle_; }
    const std::shared_ptr<platform::Label>& articleCreatTime() const { return articleCreatTime_; }
    const std::shared_ptr<platform::Label>& articleReadCount() const { return articleReadCount_; }
    // The body label: the body's first part (a long body goes on in further parts, see bodyParts()).
    const std::shared_ptr<platform::Label>& articleInfo() const { return articleInfo_; }
    const std::shared_ptr<ArticleBodyParts>& bodyParts() const { return bodyParts_; }
    const std::shared_ptr<platform::Label>& vorkelLabel() const { return vorkelLabel_; }
    const std::shared_ptr<platform::Label>& likeLabel() const { return likeLabel_; }
    const std::shared_ptr<platform::ImageView>& likeImageView() const { return likeImageView_; }
    const std::shared_ptr<platform::Button>& thanksButton() const { return thanksButton_; }
    const std::shared_ptr<platform::View>& thanksButtonsView() const { return thanksButtonsView_; }
    const std::shared_ptr<platform::LayoutConstraint>& thanksButtonsViewWidth() const {
        return thanksButtonsViewWidth_;
    }
    const std::shared_ptr<platform::LayoutConstraint>& thanksButtonsViewHeight() const {
        return thanksButtonsViewHeight_;
    }
    const std::shared_ptr<platform::Button>& moreButtons() const { return moreButtons_; }
    const std::shared_ptr<platform::View>& moreButtonsView() const { return moreButtonsView_; }
    const std::shared_ptr<platform::Button>& zanArticleButton() const { return zanArticleButton_; }
    const std::shared_ptr<platform::Button>& takeThisArticleButton() const { return takeThisArticleButton_; }
    // Created when 31 or more people thanked; null before.
    const std::shared_ptr<platform::Button>& moreThanksButton() const { return moreThanksButton_; }

    // --- state ---
    const platform::Json& model() const { return model_; }
    const std::vector<platform::Json>& thanksPersonArr() const { return thanksPersonArr_; }
    bool isCover() const { return isCover_; }
    bool isThanks() const { return isThanks_; }

    // --- filling ---
    // The article of the screen that shows the row: its thanks, delete and collectors are for it.
    void setArticle(ArticleHandOver article) { article_ = std::move(article); }
    const ArticleHandOver& article() const { return article_; }
    // Fills the row from the record. Its body is made again only when it or the screen width changed.
    void setCellInfo(const platform::Json& article);
    // The collectors line from the article's stored row.
    void setLikeNames();
    // Lays the avatar area out again from thanksPersonArr.
    void setThanksButtons();
    // Shows every thanker.
    void loadMoreThanksButtons();
    void hideMoreButtons();
    // The parts of the body the reader has opened with "继续阅读", a count the screen keeps across
    // reloads: shows as many after setCellInfo, and tells `didOpen` the new count each time the
    // reader opens another part.
    void setOpenedBodyParts(size_t opened, std::function<void(size_t)> didOpen);

    // --- actions ---
    void moreButtonsToView();
    void thanksToperson();
    void zanThisArticle();
    void takeThisArticle();
    void jumpToUser(platform::Control& sender);
    // The writer's delete of the article `articleID`, confirmed.
    static void deleteArticle(const std::shared_ptr<RequestManager>& manager,
                              const std::optional<std::string>& articleID);

    std::optional<double> layoutContentForWidth(double width) override;

  private:
    // The avatar size by screen width: 24, 28 or 30 points.
    static double avatarSize();
    // The avatars of the first `shown` thankers.
    void layoutAvatars(size_t shown);
    // The table lays this row out again (its height follows the avatars and the pictures).
    void askForNewHeight();
    // Shows the body of the record, made anew unless the record's body is `shownContents` (the one of
    // the record shown before; null: none, or make it anew) at the screen width it was made for: then
    // its parts, the parts opened and its pictures (loaded or loading) stay as they are.
    void showBody(const platform::Json* shownContents);
    std::string fieldText(std::string_view key) const;

    ArticleHandOver article_ = ArticleHandOver::current();
    std::shared_ptr<RequestManager> manager_;
    std::shared_ptr<User> user_;
    platform::Json model_ = platform::Json::object();
    std::vector<platform::Json> thanksPersonArr_;
    // The thankers the area shows.
    std::vector<platform::Json> thanksLessPersonArr_;
    bool isCover_ = false;
    bool isThanks_ = false;

    std::shared_ptr<platform::Label> articleTitle_, articleCreatTime_, articleReadCount_, articleInfo_,
        vorkelLabel_, likeLabel_;
    std::shared_ptr<platform::ImageView> likeImageView_;
    std::shared_ptr<platform::Button> thanksButton_, moreButtons_, zanArticleButton_, takeThisArticleButton_,
        moreThanksButton_;
    std::shared_ptr<platform::View> thanksButtonsView_, moreButtonsView_, bottomGap_;
    std::shared_ptr<platform::LayoutConstraint> thanksButtonsViewWidth_, thanksButtonsViewHeight_;
    std::vector<std::shared_ptr<platform::Button>> avatarButtons_;
    std::shared_ptr<ArticleBodyParts> bodyParts_;
    // The screen width the body shown was made for; 0 when none is shown.
    double bodyWidth_ = 0;
    platform::ObserverToken likeNamesObserver_, hiddinMoreViewObserver_;
};
