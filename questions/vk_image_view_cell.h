#pragma once
// The question list cell of a question with one photo (prototype "image"): the picture, asked for at
// 800 × 600, under the text.

#include <memory>

#include "questions/vk_question_list_cell.h"

class VKImageViewCell : public VKQuestionListCell {
  public:
    static constexpr const char* kReuseIdentifier = "image";
    static std::shared_ptr<VKImageViewCell> create();
    VKImageViewCell();
    std::string className() const override { return "VKImageViewCell"; }

    const std::shared_ptr<platform::ImageView>& imagesView() const { return imagesView_; }

  protected:
    std::vector<std::shared_ptr<platform::ImageView>> pictureViews() const override { return {imagesView_}; }
    std::string photoSuffix() const override { return "@1e_1c_800w_600h"; }
    double layoutPictures(double top, double width) override;

  private:
    std::shared_ptr<platform::ImageView> imagesView_;
};
