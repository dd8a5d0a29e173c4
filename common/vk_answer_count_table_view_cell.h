#pragma once
// VKAnswerCountTableViewCell: the header "热门评论（ n ）" above the comments of the article info
// screen (prototype "answerCount").

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"

class VKAnswerCountTableViewCell : public platform::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "answerCount";

    VKAnswerCountTableViewCell();
    std::string className() const override { return "VKAnswerCountTableViewCell"; }

    const std::shared_ptr<platform::Label>& ansWerCountLabel() const { return ansWerCountLabel_; }
    // The label shows "热门评论（ %@ ）" with `count` (the comment count).
    void setCellInfo(const std::optional<std::string>& count);

    std::optional<double> layoutContentForWidth(double width) override;

  private:
    std::shared_ptr<platform::Label> ansWerCountLabel_;
};
