/*
 * Shows a circle's picture above its name. Filling and layout both create the subviews on first
 * need, so either may come first. A fill sets picture, text and colours anew, even for a null
 * model, so a reused cell drops its earlier content.
 */
#include "crops/vk_crop_collection_view_cell.h"

#include "service/store_entities.h"
#include "service/wns_utils.h"

using namespace platform;

void VKCropCollectionViewCell::build() {
    // The icon stands for both subviews; without this check, repeated fills and layouts would
    // stack further pairs.
    if (cropImage_) return;
    cropImage_ = View::create<ImageView>();
    cropImage_->setContentMode(ContentMode::ScaleAspectFill);
    contentView()->addSubview(cropImage_);
    cropName_ = View::create<Label>();
    cropName_->setFont(Font::systemFont(13));
    cropName_->setTextAlignment(TextAlignment::Center);
    contentView()->addSubview(cropName_);
}

void VKCropCollectionViewCell::setCellInfoWithModel(const std::shared_ptr<CropModel>& model) {
    build();
    contentView()->setBackgroundColor(Color::white());
    cropImage_->setImageWithURL(model ? model->imageUrlStr().value_or("") : "");
    cropImage_->setCornerRadius(20);
    cropImage_->setClipsToBounds(true);
    cropName_->setText(model ? model->name().value_or("") : "");
    cropName_->setTextColor(WnsUtils::colorWithHexString("#444444"));
}

void VKCropCollectionViewCell::layoutSubviews() {
    CollectionViewCell::layoutSubviews();
    build();
    const double w = contentView()->width();
    cropImage_->setFrame(Rect((w - kIconSide) / 2, 8, kIconSide, kIconSide));
    // The icon ends at 58 and the name runs from 64 to 82, inside the move grid's 90-point items.
    cropName_->setFrame(Rect(0, cropImage_->frame().maxY() + 6, w, 18));
}
