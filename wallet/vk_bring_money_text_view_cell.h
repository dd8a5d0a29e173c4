#pragma once
// The earning-article row without a picture (row kind "BringMoneyText"): the title, the whole
// abstract and the three counts. Rows of no known kind show here too.

#include "wallet/vk_bring_money_article_cell.h"

class VKbringMoneyTextViewCell : public VKBringMoneyArticleCell {
  public:
    static constexpr const char* kReuseIdentifier = "BringMoneyText";
    VKbringMoneyTextViewCell();
    std::string className() const override { return "VKbringMoneyTextViewCell"; }

    void setCellInfo(const std::shared_ptr<BringMoneyArticleModel>& row) override;
    std::optional<double> layoutContentForWidth(double width) override;

    const std::shared_ptr<platform::Label>& articleABS() const { return articleABS_; }
    const std::shared_ptr<platform::Label>& takeCount() const { return takeCount_; }
    const std::shared_ptr<platform::Label>& readCount() const { return readCount_; }

  private:
    std::shared_ptr<platform::Label> articleABS_;
};
