#pragma once
// The earning-article row with two cover pictures (row kind "bringMoneyTwo"): the title, the pictures in a
// line, asked for at 400 x 300, and the three counts. The abstract is not shown.

#include "wallet/vk_bring_money_article_cell.h"

class VKBringMoneyTwoImageViewCell : public VKBringMoneyPicturesCell {
  public:
    static constexpr const char* kReuseIdentifier = "bringMoneyTwo";
    VKBringMoneyTwoImageViewCell() : VKBringMoneyPicturesCell(kReuseIdentifier, 2) {}
    std::string className() const override { return "VKBringMoneyTwoImageViewCell"; }

    const std::shared_ptr<platform::ImageView>& firstImageView() const { return pictures_[0]; }
    const std::shared_ptr<platform::ImageView>& secondImageView() const { return pictures_[1]; }
    const std::shared_ptr<platform::Label>& takeCount() const { return takeCount_; }
    const std::shared_ptr<platform::Label>& readCound() const { return readCount_; }
};
