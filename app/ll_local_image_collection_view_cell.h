#pragma once
// A photo of the picker's grid: its thumbnail, the tick mark, and the shading laid over a photo that
// has just been ticked.

#include <memory>
#include <string>

#include "platform/foundation/json.h"
#include "platform/ui/collection_view_cell.h"
#include "platform/ui/image_view.h"

class LLLocalImageCollectionViewCell : public platform::CollectionViewCell {
  public:
    static constexpr const char* kIdentifier = "LLLocalImageCollectionViewCell";

    LLLocalImageCollectionViewCell();
    std::string className() const override { return "LLLocalImageCollectionViewCell"; }
    // "[x] url" or "[ ] url".
    std::string describe() const override;

    const std::shared_ptr<platform::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<platform::ImageView>& selectImageView() const { return selectImageView_; }
    std::shared_ptr<platform::ImageView> yinyingImageView() const { return yinyingImageView_.lock(); }
    bool selectFlag() const { return selectFlag_; }

    // Shows an item record ({"flag": "1"/"0", "url": address}): the tick as the record says, no
    // shading, and the photo's thumbnail once the library answers.
    void sendValue(const platform::Json& record);
    // The tick mark, with the shading shown exactly when ticked.
    void setSelectFlag(bool selectFlag);

    void layoutSubviews() override;

  private:
    std::shared_ptr<platform::ImageView> imageView_, selectImageView_;
    std::weak_ptr<platform::ImageView> yinyingImageView_;
    std::shared_ptr<platform::ImageView> yinying_;  // owned here, shown through the weak outlet
    bool selectFlag_ = false;
    std::string url_;  // the photo asked for last; a late answer for another one is dropped
};
