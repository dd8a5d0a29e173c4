#pragma once
// What the two feed advertisement rows share (VKADTableViewCell "VKAD", VKADSmallImageTableViewCell
// "VKAD2"): the picture button, the title, the more button that slides out the ignore button, and
// the three actions. The row is a question-list row (ListModel), an article-list row (ArticleModel)
// or an answer-list row (AnswerModel); its type decides which fields the cell reads and how ignoring
// removes it. A member sets its picture address, its title and what more it shows.
//
//   cell->setArticleCellInfoWithModel(row);   // fill first: the tag depends on the row's type
//   cell->setSelfTag(indexPath.row + 200);    // the cell's tag is then the row index

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/foundation/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text/attributed_string.h"

class AnswerModel;
class ArticleModel;
class ListModel;
class RequestManager;

class FeedADCell : public platform::TableViewCell {
  public:
    using Row = std::variant<std::monostate, std::shared_ptr<ListModel>, std::shared_ptr<ArticleModel>,
                             std::shared_ptr<AnswerModel>>;
    static constexpr double kSlideSeconds = 0.3;

    const std::shared_ptr<platform::Button>& adButton() const { return adButton_; }
    const std::shared_ptr<platform::Label>& adTitle() const { return adTitle_; }
    const std::shared_ptr<platform::Button>& moreButton() const { return moreButton_; }
    const std::shared_ptr<platform::Button>& ignoreButton() const { return ignoreButton_; }
    const Row& model() const { return model_; }

    // The layout's set-up: ignore button corners, fonts by screen width, the RequestManager, the
    // "hiddinMoreView" observer, the picture button's image cleared.
    virtual void awakeFromNib();

    // Fillers: the row is kept in `model`, then the picture and the texts are shown.
    void setCellInfoWithModel(const std::shared_ptr<ListModel>& model);
    void setArticleCellInfoWithModel(const std::shared_ptr<ArticleModel>& model);
    void setCellInfoWithAnsWerModel(const std::shared_ptr<AnswerModel>& model);
    // Hides the ignore button; the tag becomes n (question rows), n - 200 (article rows) or n - 1000
    // (answer rows); without a row it stays.
    void setSelfTag(long n);

    // Posts "jumpToAdView" with "ProductName", "abs", "link" and "row" (the tag).
    void jumpToAd();
    // Slides the ignore button out of its right edge or back.
    void moreButtons();
    // Removes the row here (question and article rows: their stored advertisement rows, then "reload";
    // answer rows: "deleAdModel"), then asks the server to remove the advertisement.
    void ignore();
    // Hides the ignore button at once (on "hiddinMoreView").
    void hiddinMoreView();

  protected:
    explicit FeedADCell(const char* reuseIdentifier);

    // --- what a member supplies ---
    // The address the picture loads from.
    virtual std::string pictureAddress(const std::string& cover) const = 0;
    // The title as the member shows it.
    virtual std::string titleText(const std::string& title) const = 0;
    // Shows the abstract (the small row); the large row shows none.
    virtual void showAbstract(const std::string&) {}
    // Member fonts and widths at 320 (narrow), 375 or 414 (wide) points; other widths set nothing.
    virtual void awakeMemberSizes(bool, bool) {}

    // The text with a paragraph line spacing of 5 over its whole length, in the label's own font.
    static platform::AttributedString lineSpaced(const std::string& value);
    // Lays out the more and ignore buttons at the right of a line whose middle is `centerY`.
    void layoutButtons(double width, double centerY);
    // The grey gap under the row, from `top`; returns the row's height.
    double layoutBottomGap(double top, double width);

    std::shared_ptr<RequestManager> requestManager_;

  private:
    // The advertisement's fields, read by the type of the row; nullopt without a row.
    struct Fields {
        std::optional<std::string> picture, title, abs, link, id;
    };
    std::optional<Fields> fields() const;
    void fill();
    // "ProductName", "abs", "link" and "row".
    platform::UserInfo adInfo(const Fields& ad) const;

    std::shared_ptr<platform::Button> adButton_, moreButton_, ignoreButton_;
    std::shared_ptr<platform::Label> adTitle_;
    std::shared_ptr<platform::View> bottomGap_;
    Row model_;
    platform::ObserverToken hiddinMoreViewObserver_;
};
