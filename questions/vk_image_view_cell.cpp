/*
 * Gives a question row one picture, cropped to fill a 4:3 frame, which layoutPictures places.
 */
#include "questions/vk_image_view_cell.h"

#include <algorithm>

std::shared_ptr<VKImageViewCell> VKImageViewCell::create() {
    return platform::View::fromNib<VKImageViewCell>();
}

VKImageViewCell::VKImageViewCell() : VKQuestionListCell(kReuseIdentifier) {
    imagesView_ = platform::View::create<platform::ImageView>();
    imagesView_->setContentMode(platform::ContentMode::ScaleAspectFill);
    contentView()->addSubview(imagesView_);
}

double VKImageViewCell::layoutPictures(double top, double width) {
    // At width 320 the picture is 200 by 150 and top + 158 is returned; at 180 it is 160 by 120.
    const double w = std::min(width - 20, 200.0);
    imagesView_->setFrame(platform::Rect(10, top, w, w * 600 / 800));
    return imagesView_->frame().maxY() + 8;
}
