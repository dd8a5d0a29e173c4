/*
 * Builds the row's three pictures and the count badge, fills the badge with the number of photos
 * and lays them all out. The constructor creates the views once and leaves the badge hidden; after
 * that picturesDidFill decides whether it shows, and layoutPictures places it from the third
 * picture's frame. The two work independently, so the badge gets a frame even while hidden.
 */
#include "questions/vk_three_image_view_view_cell.h"

#include <cmath>

#include "platform/foundation/text.h"
#include "platform/ui/text/font.h"

std::shared_ptr<VKThreeImageViewViewCell> VKThreeImageViewViewCell::create() {
    return platform::View::fromNib<VKThreeImageViewViewCell>();
}

VKThreeImageViewViewCell::VKThreeImageViewViewCell() : VKQuestionListCell(kReuseIdentifier) {
    // The loop goes over the addresses of the fields, so each new view lands in its field and not
    // in a copy.
    for (auto* view : {&firstImageView_, &secoundImageView_, &thirdImageView_}) {
        *view = platform::View::create<platform::ImageView>();
        (*view)->setContentMode(platform::ContentMode::ScaleAspectFill);
        contentView()->addSubview(*view);
    }
    imageCountLabel_ = platform::View::create<platform::Label>();
    imageCountLabel_->setFont(platform::Font::systemFont(11));
    imageCountLabel_->setTextColor(platform::Color::white());
    imageCountLabel_->setBackgroundColor(platform::Color::black().withAlpha(0.5));
    imageCountLabel_->setTextAlignment(platform::TextAlignment::Center);
    imageCountLabel_->setHidden(true);
    contentView()->addSubview(imageCountLabel_);
}

void VKThreeImageViewViewCell::picturesDidFill(bool isStr, size_t itemCount) {
    // A row being sent counts the draft's pictures; a stored list ends in an empty item after its
    // final "*", so more than four items are more than three photos.
    if (!isStr) {
        // Set both ways on every fill, since a reused row may still show the badge of its former
        // question.
        imageCountLabel_->setHidden(itemCount <= 3);
        if (itemCount > 3) imageCountLabel_->setText(platform::formatString("%ld 图", {itemCount}));
        return;
    }
    imageCountLabel_->setHidden(itemCount <= 4);
    // Four photos stored with a "*" after each give five items, so the badge reads "4图".
    if (itemCount > 4) imageCountLabel_->setText(platform::formatString("%ld图", {itemCount - 1}));
}

// At width 375 each picture is floor(345 / 3) = 115 wide and floor(95.83) = 95 high, at x 10, 130
// and 250, and the result is top + 103.
double VKThreeImageViewViewCell::layoutPictures(double top, double width) {
    const double gap = 5;
    const double w = std::floor((width - 20 - 2 * gap) / 3);
    const double h = std::floor(w * 500 / 600);
    const std::shared_ptr<platform::ImageView> views[] = {firstImageView_, secoundImageView_,
                                                          thirdImageView_};
    for (int i = 0; i < 3; ++i) views[i]->setFrame(platform::Rect(10 + i * (w + gap), top, w, h));
    const auto& third = thirdImageView_->frame();
    imageCountLabel_->setFrame(platform::Rect(third.maxX() - 34, third.maxY() - 18, 34, 18));
    contentView()->bringSubviewToFront(imageCountLabel_);
    return top + h + 8;
}
