/*
 * Gives the base article row a body of a title over three equal pictures. The constructor adds the
 * picture views, setImagesWithPhotosArr_IsStr fills them by index, and layoutBody places them side
 * by side.
 */
#include "articles/vk_article_three_image_cell.h"

#include <cmath>

#include "common/cell_helpers.h"

std::shared_ptr<VKArticleThreeImageCell> VKArticleThreeImageCell::create() {
    return platform::View::fromNib<VKArticleThreeImageCell>();
}

VKArticleThreeImageCell::VKArticleThreeImageCell() : VKArticleListCell(kReuseIdentifier) {
    for (auto* view : {&firstImageView_, &secoundImageView_, &thirdImageView_}) {
        *view = platform::View::create<platform::ImageView>();
        (*view)->setContentMode(platform::ContentMode::ScaleAspectFill);
        contentView()->addSubview(*view);
    }
    using A = platform::LayoutAttribute;
    labelHeight_ = cell_helpers::constantConstraint(textL_, A::Height, 70, "labelHeight");
    photosViewToButtom_ =
        cell_helpers::constantConstraint(firstImageView_, A::Bottom, 40, "photosViewToButtom");
    for (const auto& c : {labelHeight_, photosViewToButtom_}) contentView()->addConstraint(c);
}

platform::Font VKArticleThreeImageCell::titleFont(bool narrow, bool wide) const {
    return platform::Font::boldSystemFont(narrow ? 15 : wide ? 17 : 16);
}

void VKArticleThreeImageCell::setBottomConstants(bool hasLikeLine, bool) {
    labelHeight_->setConstant(70);
    photosViewToButtom_->setConstant(hasLikeLine ? 40 : 12);
}

// The position in the list decides the view: entry 0 goes left, 1 to the middle and 2 to the
// right.
void VKArticleThreeImageCell::setImagesWithPhotosArr_IsStr(const std::vector<std::string>& photos,
                                                           bool isStr) {
    setimageView_ForPhotosArr_IsStr_ImageIndex(firstImageView_, photos, isStr, 0);
    setimageView_ForPhotosArr_IsStr_ImageIndex(secoundImageView_, photos, isStr, 1);
    setimageView_ForPhotosArr_IsStr_ImageIndex(thirdImageView_, photos, isStr, 2);
}

double VKArticleThreeImageCell::layoutBody(double top, double width) {
    const double tw = width - 20;
    tittle_->setFrame(platform::Rect(10, top, tw, std::ceil(tittle_->sizeThatFits({tw, 0}).height)));
    // The abstract gets no height here, so the pictures are placed from the title's bottom.
    textL_->setFrame(platform::Rect(10, tittle_->frame().maxY(), tw, 0));
    const double gap = 5;
    // Two margins of 10 and two gaps of 5 come off before the split. A width of 375 gives pictures
    // of 115 at x = 10, 130 and 250, the last ending at 365, and a height of 115 * 500 / 600,
    // about 95.8.
    const double w = (width - 20 - 2 * gap) / 3;
    const double h = w * 500 / 600;
    const double y = tittle_->frame().maxY() + 8;
    firstImageView_->setFrame(platform::Rect(10, y, w, h));
    secoundImageView_->setFrame(platform::Rect(10 + w + gap, y, w, h));
    thirdImageView_->setFrame(platform::Rect(10 + 2 * (w + gap), y, w, h));
    return y + h + 8;
}
