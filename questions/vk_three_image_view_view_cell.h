#pragma once
// The question list cell of a question with three or more photos (prototype "image3"): three
// pictures in a row, asked for at 600 × 500, and a badge on the third with the number of photos when
// there are more than three.

#include <memory>

#include "questions/vk_question_list_cell.h"

class VKThreeImageViewViewCell : public VKQuestionListCell {
  public:
    static constexpr const char* kReuseIdentifier = "image3";
    static std::shared_ptr<VKThreeImageViewViewCell> create();
    VKThreeImageViewViewCell();
    std::string className() const override { return "VKThreeImageViewViewCell"; }

    const std::shared_ptr<platform::ImageView>& firstImageView() const { return firstImageView_; }
    const std::shared_ptr<platform::ImageView>& secoundImageView() const { return secoundImageView_; }
    const std::shared_ptr<platform::ImageView>& thirdImageView() const { return thirdImageView_; }
    const std::shared_ptr<platform::Label>& imageCountLabel() const { return imageCountLabel_; }

  protected:
    std::vector<std::shared_ptr<platform::ImageView>> pictureViews() const override {
        return {firstImageView_, secoundImageView_, thirdImageView_};
    }
    std::string photoSuffix() const override { return "@1e_1c_600w_500h"; }
    double layoutPictures(double top, double width) override;
    void picturesDidFill(bool isStr, size_t itemCount) override;

  private:
    std::shared_ptr<platform::ImageView> firstImageView_, secoundImageView_, thirdImageView_;
    std::shared_ptr<platform::Label> imageCountLabel_;
};
