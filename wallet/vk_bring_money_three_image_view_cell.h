#pragma once
// The earning-article row with three cover pictures (row kind "bringMoneyThree"): the title, the pictures in
// a line, asked for at 400 x 300, and the three counts. The abstract is not shown.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text/attributed_string.h"

class BringMoneyArticleModel;

class VKBringMoneyThreeImageViewCell : public platform::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "bringMoneyThree";
    VKBringMoneyThreeImageViewCell();
    std::string className() const override { return "VKBringMoneyThreeImageViewCell"; }

    void setCellInfo(const std::shared_ptr<BringMoneyArticleModel>& row);
    void setSelfTag(int64_t row) { selfTag_ = row; }
    platform::AttributedString attributeWithString_BegainLocation_AndLenth(const std::string& text,
                                                                           size_t location,
                                                                           size_t length) const;
    // Loads the address with the size suffix "@1e_1c_400w_300h" into the view.
    void setimageView_ForUrlStr(platform::ImageView& imageView, const std::string& urlStr);
    std::optional<double> layoutContentForWidth(double width) override;

    const std::shared_ptr<platform::Label>& articleTitle() const { return articleTitle_; }
    const std::shared_ptr<platform::ImageView>& firstImageView() const { return firstImageView_; }
    const std::shared_ptr<platform::ImageView>& secondImageView() const { return secondImageView_; }
    const std::shared_ptr<platform::ImageView>& thirdImageView() const { return thirdImageView_; }
    const std::shared_ptr<platform::Label>& takeCount() const { return takeCount_; }
    const std::shared_ptr<platform::Label>& readCount() const { return readCount_; }
    const std::shared_ptr<platform::Label>& myReadCount() const { return myReadCount_; }
    int64_t selfTag() const { return selfTag_; }

  private:
    std::shared_ptr<platform::Label> articleTitle_;
    std::shared_ptr<platform::ImageView> firstImageView_, secondImageView_, thirdImageView_;
    std::shared_ptr<platform::Label> takeCount_, readCount_, myReadCount_;
    int64_t selfTag_ = 0;
};
