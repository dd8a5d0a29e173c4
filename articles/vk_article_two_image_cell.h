#pragma once
// The article row with two cover pictures (prototype "artimage2"): the "文" mark before the whole
// title and the two pictures side by side, asked for at 660 × 580.

#include <memory>

#include "articles/vk_article_list_cell.h"

class VKArticleTwoImageCell : public VKArticleListCell {
  public:
    static constexpr const char* kReuseIdentifier = "artimage2";
    static std::shared_ptr<VKArticleTwoImageCell> create();
    VKArticleTwoImageCell();
    std::string className() const override { return "VKArticleTwoImageCell"; }

    const std::shared_ptr<platform::ImageView>& firstImageVIew() const { return firstImageVIew_; }
    const std::shared_ptr<platform::ImageView>& secoundImageView() const { return secoundImageView_; }
    const std::shared_ptr<platform::LayoutConstraint>& labelHeight() const { return labelHeight_; }
    const std::shared_ptr<platform::LayoutConstraint>& photosViewToButtom() const {
        return photosViewToButtom_;
    }

    // Entry 0 in the first picture view, entry 1 in the second.
    void setImagesWithPhotosArr_IsStr(const std::vector<std::string>& photos, bool isStr);

  protected:
    std::vector<std::shared_ptr<platform::ImageView>> pictureViews() const override {
        return {firstImageVIew_, secoundImageView_};
    }
    std::string photoSuffix() const override { return "@1e_1c_660w_580h"; }
    bool hidesToastOnSentRow() const override { return true; }
    void setBottomConstants(bool hasLikeLine, bool hasAbstract) override;
    double layoutBody(double top, double width) override;

  private:
    std::shared_ptr<platform::ImageView> firstImageVIew_, secoundImageView_;
    std::shared_ptr<platform::LayoutConstraint> labelHeight_, photosViewToButtom_;
};
