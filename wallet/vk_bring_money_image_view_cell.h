#pragma once
// The earning-article row with one cover picture (row kind "bringMoneyOne"): the title and the
// abstract beside the picture, the abstract cut after 25 characters, and the three counts.

#include "wallet/vk_bring_money_article_cell.h"

class VKBringMoneyImageViewCell : public VKBringMoneyArticleCell {
  public:
    static constexpr const char* kReuseIdentifier = "bringMoneyOne";
    VKBringMoneyImageViewCell();
    std::string className() const override { return "VKBringMoneyImageViewCell"; }

    void setCellInfo(const std::shared_ptr<BringMoneyArticleModel>& row) override;
    std::optional<double> layoutContentForWidth(double width) override;

    // The abstract as this row shows it: 26 characters or more become the first 25 and " ······".
    static std::string shownAbstract(const std::string& abstract);

    const std::shared_ptr<platform::ImageView>& articleImageVIew() const { return articleImageVIew_; }
    const std::shared_ptr<platform::Label>& articleABS() const { return articleABS_; }
    const std::shared_ptr<platform::Label>& takeArticleCount() const { return takeCount_; }
    const std::shared_ptr<platform::Label>& readCount() const { return readCount_; }

  private:
    std::shared_ptr<platform::ImageView> articleImageVIew_;
    std::shared_ptr<platform::Label> articleABS_;
};
