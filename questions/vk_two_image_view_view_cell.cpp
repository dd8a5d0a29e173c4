/*
 * Creates the row's two pictures and shares the width between them, returning where the next
 * content may start.
 */
#include "questions/vk_two_image_view_view_cell.h"

std::shared_ptr<VKTwoImageViewViewCell> VKTwoImageViewViewCell::create() {
    return platform::View::fromNib<VKTwoImageViewViewCell>();
}

VKTwoImageViewViewCell::VKTwoImageViewViewCell() : VKQuestionListCell(kReuseIdentifier) {
    for (auto* view : {&firstImageView_, &secoundImageView_}) {
        *view = platform::View::create<platform::ImageView>();
        (*view)->setContentMode(platform::ContentMode::ScaleAspectFill);
        contentView()->addSubview(*view);
    }
}

// At width 356 each picture is 330 / 2 = 165 wide and 145 high; the second starts at 181 and ends
// at 346, leaving the same 10 points as on the left.
double VKTwoImageViewViewCell::layoutPictures(double top, double width) {
    const double gap = 6;
    const double w = (width - 20 - gap) / 2;
    const double h = w * 580 / 660;
    firstImageView_->setFrame(platform::Rect(10, top, w, h));
    secoundImageView_->setFrame(platform::Rect(10 + w + gap, top, w, h));
    return top + h + 8;
}
