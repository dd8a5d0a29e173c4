#pragma once
// The question list cell of a question with two photos (prototype "image2"): two pictures side by
// side, asked for at 660 × 580. On 414-point screens its badge keeps a 10-point font.

#include <memory>

#include "questions/vk_question_list_cell.h"

class VKTwoImageViewViewCell : public VKQuestionListCell {
  public:
    static constexpr const char* kReuseIdentifier = "image2";
    static std::shared_ptr<VKTwoImageViewViewCell> create();
    VKTwoImageViewViewCell();
    std::string className() const override { return "VKTwoImageViewViewCell"; }

    const std::shared_ptr<platform::ImageView>& firstImageView() const { return firstImageView_; }
    const std::shared_ptr<platform::ImageView>& secoundImageView() const { return secoundImageView_; }

  protected:
    std::vector<std::shared_ptr<platform::ImageView>> pictureViews() const override {
        return {firstImageView_, secoundImageView_};
    }
    std::string photoSuffix() const override { return "@1e_1c_660w_580h"; }
    double wideBadgeFontSize() const override { return 10; }
    double layoutPictures(double top, double width) override;

  private:
    std::shared_ptr<platform::ImageView> firstImageView_, secoundImageView_;
};
