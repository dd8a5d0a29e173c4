#pragma once
// The earning-article row with three cover pictures (row kind "bringMoneyThree"): the title, the pictures in
// a line, asked for at 400 x 300, and the three counts. The abstract is not shown.

#include "wallet/vk_bring_money_article_cell.h"

class VKBringMoneyThreeImageViewCell : public VKBringMoneyPicturesCell {
  public:
    static constexpr const char* kReuseIdentifier = "bringMoneyThree";
    VKBringMoneyThreeImageViewCell() : VKBringMoneyPicturesCell(kReuseIdentifier, 3) {}
    std::string className() const override { return "VKBringMoneyThreeImageViewCell"; }

    const std::shared_ptr<platform::ImageView>& firstImageView() const { return pictures_[0]; }
    const std::shared_ptr<platform::ImageView>& secondImageView() const { return pictures_[1]; }
    const std::shared_ptr<platform::ImageView>& thirdImageView() const { return pictures_[2]; }
    const std::shared_ptr<platform::Label>& takeCount() const { return takeCount_; }
    const std::shared_ptr<platform::Label>& readCount() const { return readCount_; }
};
