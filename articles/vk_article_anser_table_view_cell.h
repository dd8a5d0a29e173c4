#pragma once
// VKArticleAnserTableViewCell: one comment under a user article (prototype "articleAnswer"): the
// commenter's picture, name, identity badges, shortened address, the comment, its relative time and
// its like count. The user likes and unlikes it; a user with the right to delete articles deletes it.
// It reaches the screen only through notifications ("jumpToLookThisPerson", "deleteArticleAnswer").

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/json.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/layout_constraint.h"
#include "platform/ui/table_view_cell.h"
#include "service/hand_over.h"

class RequestManager;

class VKArticleAnserTableViewCell : public platform::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "articleAnswer";
    static constexpr long kDeleteAlertTag = 1000;

    static std::shared_ptr<VKArticleAnserTableViewCell> create();
    void awakeFromNib();
    VKArticleAnserTableViewCell();
    std::string className() const override { return "VKArticleAnserTableViewCell"; }

    const std::shared_ptr<platform::Button>& personIconButton() const { return personIconButton_; }
    const std::shared_ptr<platform::Label>& personNameLabel() const { return personNameLabel_; }
    const std::shared_ptr<platform::Label>& personAdressLabel() const { return personAdressLabel_; }
    const std::shared_ptr<platform::Label>& time() const { return time_; }
    const std::shared_ptr<platform::Label>& answerLabel() const { return answerLabel_; }
    const std::shared_ptr<platform::Label>& personIdentities() const { return personIdentities_; }
    const std::shared_ptr<platform::Label>& personIdentityName() const { return personIdentityName_; }
    const std::shared_ptr<platform::Button>& managerButton() const { return managerButton_; }
    const std::shared_ptr<platform::Button>& zanButton() const { return zanButton_; }
    const std::shared_ptr<platform::Label>& zanCountLabel() const { return zanCountLabel_; }
    const std::shared_ptr<platform::LayoutConstraint>& iconWidth() const { return iconWidth_; }
    const std::shared_ptr<platform::LayoutConstraint>& identitYWidth() const { return identitYWidth_; }
    const std::shared_ptr<platform::LayoutConstraint>& identitYnameWidth() const {
        return identitYnameWidth_;
    }
    const platform::Json& model() const { return model_; }
    bool isCover() const { return isCover_; }

    // The article of the screen that shows the row: a moderator's delete is for it.
    void setArticle(ArticleHandOver article) { article_ = std::move(article); }
    void setCellInfo(const platform::Json& comment);
    // The row number becomes the cell's tag.
    void setSelfTag(long row);

    void jumpToUser();
    void likeThisAnswer();
    void managerIT();

    std::optional<double> layoutContentForWidth(double width) override;

  private:
    std::string fieldText(std::string_view key) const;
    std::string userText(std::string_view key) const;
    bool mayDelete() const;

    ArticleHandOver article_ = ArticleHandOver::current();
    std::shared_ptr<RequestManager> requestManager_;
    platform::Json model_ = platform::Json::object();
    bool isCover_ = false;
    std::shared_ptr<platform::Button> personIconButton_, managerButton_, zanButton_;
    std::shared_ptr<platform::Label> personNameLabel_, personAdressLabel_, time_, answerLabel_,
        personIdentities_, personIdentityName_, zanCountLabel_;
    std::shared_ptr<platform::View> bottomLine_;
    std::shared_ptr<platform::LayoutConstraint> iconWidth_, identitYWidth_, identitYnameWidth_;
    // The delete of the comment `commentID` of the article `articleID`, asked at a tap.
    void deleteComment(const std::string& commentID, const std::optional<std::string>& articleID);
};
