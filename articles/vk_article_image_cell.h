/*
 * Adapts VKArticleListCell to a row with a single picture by overriding its protected hooks. Fixed
 * choices are answered inline, while the title, the constants and the layout are worked out in
 * their own methods. These share the picture width and the text room, which are kept in constraint
 * constants.
 */
#pragma once
// The article row with one cover picture (prototype "artimage"): the title's first 15 characters
// after a space, the abstract beside the picture, the picture asked for at 800 × 600.

#include <memory>

#include "articles/vk_article_list_cell.h"

class VKArticleImageCell : public VKArticleListCell {
  public:
    static constexpr const char* kReuseIdentifier = "artimage";
    static std::shared_ptr<VKArticleImageCell> create();
    VKArticleImageCell();
    std::string className() const override { return "VKArticleImageCell"; }

    const std::shared_ptr<platform::ImageView>& firstImageView() const { return firstImageView_; }
    const std::shared_ptr<platform::LayoutConstraint>& imageViewWith() const { return imageViewWith_; }
    const std::shared_ptr<platform::LayoutConstraint>& labelHeight() const { return labelHeight_; }
    const std::shared_ptr<platform::LayoutConstraint>& photosViewToButtom() const {
        return photosViewToButtom_;
    }

    // Shows entry `index` of `photos` in the picture view.
    void setImagesWithPhotosArr_IsStr_ImageIndex(const std::vector<std::string>& photos, bool isStr,
                                                 size_t index);

  protected:
    std::vector<std::shared_ptr<platform::ImageView>> pictureViews() const override {
        return {firstImageView_};
    }
    // The 4:3 shape asked for here matches the view's, whose height layoutBody makes three
    // quarters of its width; change the two together.
    std::string photoSuffix() const override { return "@1e_1c_800w_600h"; }
    platform::AttributedString titleText(const std::string& title) const override;
    bool showsAbstract() const override { return true; }
    // awakeMemberConstants already sets dizhuW for the narrow and middle screens.
    bool setsBadgeWidthOnFill() const override { return false; }
    bool hidesToastOnSentRow() const override { return true; }
    void awakeMemberConstants() override;
    void setBottomConstants(bool hasLikeLine, bool hasAbstract) override;
    double layoutBody(double top, double width) override;

  private:
    std::shared_ptr<platform::ImageView> firstImageView_;
    // imageViewWith_ holds 90 until awakeMemberConstants picks the screen's value, and
    // labelHeight_ may be negative, which means no room for the abstract.
    std::shared_ptr<platform::LayoutConstraint> imageViewWith_, labelHeight_, photosViewToButtom_;
};
