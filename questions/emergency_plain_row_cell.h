#pragma once
// EmergencyPlainRowCell: a plain row of the ask-expert tab for the row kinds that have no cell of
// their own yet (articles, advertisements): the row's title over a grey line of who and when. The
// tab registers it in one place (EmergencyVC's cell registration).

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"

class ListModel;
class ArticleModel;

class EmergencyPlainRowCell : public platform::TableViewCell {
  public:
    explicit EmergencyPlainRowCell(std::string reuseIdentifier);
    std::string className() const override { return "EmergencyPlainRowCell"; }

    void setSelfTag(long tag) { setTag(static_cast<int>(tag)); }
    // A question, expert or advertisement row of the question list.
    void setCellInfoWithModel(const std::shared_ptr<ListModel>& model);
    // An article, expert or advertisement row of the article list.
    void setArticleCellInfoWithModel(const std::shared_ptr<ArticleModel>& model);

    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::Label>& detailLabel() const { return detailLabel_; }

    std::optional<double> layoutContentForWidth(double width) override;

  private:
    void build();
    void fill(const std::optional<std::string>& title, const std::optional<std::string>& detail);

    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::Label> detailLabel_;
};
