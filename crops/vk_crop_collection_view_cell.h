/*
 * Declares a grid cell whose subviews are made on demand, so the two getters return null until the
 * first fill or layout.
 */
#pragma once
// VKCropCollectionViewCell: one of the user's circles in the move screen's grid: its icon above
// its name.

#include <memory>
#include <string>

#include "platform/ui/collection_view_cell.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

class CropModel;

class VKCropCollectionViewCell : public platform::CollectionViewCell {
  public:
    // The move screen registers the cell class and dequeues it under this same constant; the two
    // uses must agree.
    static constexpr const char* kReuseIdentifier = "cropView";
    static constexpr double kIconSide = 50;

    std::string className() const override { return "VKCropCollectionViewCell"; }
    void setCellInfoWithModel(const std::shared_ptr<CropModel>& model);
    void layoutSubviews() override;

    const std::shared_ptr<platform::ImageView>& cropImage() const { return cropImage_; }
    const std::shared_ptr<platform::Label>& cropName() const { return cropName_; }

  private:
    // Does nothing once the subviews exist, so both callers may repeat it.
    void build();
    std::shared_ptr<platform::ImageView> cropImage_;
    std::shared_ptr<platform::Label> cropName_;
};
