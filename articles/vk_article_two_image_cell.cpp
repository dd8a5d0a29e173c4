/*
 * Builds a list row whose title stands above two equally sized pictures. The constructor creates
 * the picture views and two constraints, and setBottomConstants later changes the constraints'
 * constants. layoutBody works out the frames from the width alone, without reading those
 * constants.
 */
#include "articles/vk_article_two_image_cell.h"

#include <cmath>

#include "common/cell_helpers.h"

std::shared_ptr<VKArticleTwoImageCell> VKArticleTwoImageCell::create() {
    return platform::View::fromNib<VKArticleTwoImageCell>();
}

VKArticleTwoImageCell::VKArticleTwoImageCell() : VKArticleListCell(kReuseIdentifier) {
    // Loops over the members' addresses so that each new view is stored in the member itself, not
    // in a copy.
    for (auto* view : {&firstImageVIew_, &secoundImageView_}) {
        *view = platform::View::create<platform::ImageView>();
        (*view)->setContentMode(platform::ContentMode::ScaleAspectFill);
        contentView()->addSubview(*view);
    }
    using A = platform::LayoutAttribute;
    labelHeight_ = cell_helpers::constantConstraint(textL_, A::Height, 70, "labelHeight");
    photosViewToButtom_ =
        cell_helpers::constantConstraint(firstImageVIew_, A::Bottom, 40, "photosViewToButtom");
    for (const auto& c : {labelHeight_, photosViewToButtom_}) contentView()->addConstraint(c);
}

void VKArticleTwoImageCell::setBottomConstants(bool hasLikeLine, bool) {
    labelHeight_->setConstant(70);
    photosViewToButtom_->setConstant(hasLikeLine ? 40 : 12);
}

void VKArticleTwoImageCell::setImagesWithPhotosArr_IsStr(const std::vector<std::string>& photos, bool isStr) {
    setimageView_ForPhotosArr_IsStr_ImageIndex(firstImageVIew_, photos, isStr, 0);
    setimageView_ForPhotosArr_IsStr_ImageIndex(secoundImageView_, photos, isStr, 1);
}

double VKArticleTwoImageCell::layoutBody(double top, double width) {
    const double tw = width - 20;
    tittle_->setFrame(platform::Rect(10, top, tw, std::ceil(tittle_->sizeThatFits({tw, 0}).height)));
    // Zero height: the text label takes no room here, whatever labelHeight holds.
    textL_->setFrame(platform::Rect(10, tittle_->frame().maxY(), tw, 0));
    const double gap = 6;
    const double w = (width - 20 - gap) / 2;
    // Keeps the 660 to 580 shape that photoSuffix asks for: a width of 356 gives w = 165 and h =
    // 145, and the second picture ends at 346, 10 short of the edge.
    const double h = w * 580 / 660;
    const double y = tittle_->frame().maxY() + 8;
    firstImageVIew_->setFrame(platform::Rect(10, y, w, h));
    secoundImageView_->setFrame(platform::Rect(10 + w + gap, y, w, h));
    return y + h + 8;
}
