#pragma once
// The article row with three or more cover pictures (prototype "artimage3"): the "文" mark before
// the whole title and the first three pictures in a row, asked for at 600 × 500.

#include <memory>

#include "articles/vk_article_list_cell.h"

class VKArticleThreeImageCell : public VKArticleListCell {
  public:
    static constexpr const char* kReuseIdentifier = "artimage3";
    static std::shared_ptr<VKArticleThreeImageCell> create();
    VKArticleThreeImageCell();
    std::string className() const override { return "VKArticleThreeImageCell"; }

    const std::shared_ptr<platform::ImageView>& firstImageView() const { return firstImageView_; }
    const std::shared_ptr<platform::ImageView>& secoundImageView() const { return secoundImageView_; }
    const std::shared_ptr<platform::ImageView>& thirdImageView() const { return thirdImageView_; }
    const std::shared_ptr<platform::LayoutConstraint>& labelHeight() const { return labelHeight_; }
    const std::shared_ptr<platform::LayoutConstraint>& photosViewToButtom() const {
        return photosViewToButtom_;
    }

    // Entries 0, 1 and 2 in the three picture views.
    void setImagesWithPhotosArr_IsStr(const std::vector<std::string>& photos, bool isStr);

  protected:
    std::vector<std::shared_ptr<platform::ImageView>> pictureViews() const override {
        return {firstImageView_, secoundImageView_, thirdImageView_};
    }
    std::string photoSuffix() const override { return "@1e_1c_600w_500h"; }
    platform::Font titleFont(bool narrow, bool wide) const override;
    void setBottomConstants(bool hasLikeLine, bool hasAbstract) override;
    double layoutBody(double top, double width) override;

  private:
    std::shared_ptr<platform::ImageView> firstImageView_, secoundImageView_, thirdImageView_;
    std::shared_ptr<platform::LayoutConstraint> labelHeight_, photosViewToButtom_;
};
