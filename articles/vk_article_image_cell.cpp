/*
 * Lays out an article row with the text on the left and one picture on the right. The constraints'
 * constants double as stored numbers: awakeMemberConstants sets the picture's width for the
 * screen, setBottomConstants sets the text's room for the row, and layoutBody reads both to
 * compute the frames. Both must therefore be set before the layout that is to show them.
 */
#include "articles/vk_article_image_cell.h"

#include <algorithm>
#include <cmath>

#include "common/cell_helpers.h"
#include "platform/foundation/text.h"

using Width = cell_helpers::ScreenWidth;

std::shared_ptr<VKArticleImageCell> VKArticleImageCell::create() {
    return platform::View::fromNib<VKArticleImageCell>();
}

VKArticleImageCell::VKArticleImageCell() : VKArticleListCell(kReuseIdentifier) {
    firstImageView_ = platform::View::create<platform::ImageView>();
    firstImageView_->setContentMode(platform::ContentMode::ScaleAspectFill);
    contentView()->addSubview(firstImageView_);
    using A = platform::LayoutAttribute;
    imageViewWith_ = cell_helpers::constantConstraint(firstImageView_, A::Width, 90, "imageViewWith");
    labelHeight_ = cell_helpers::constantConstraint(textL_, A::Height, 75, "labelHeight");
    photosViewToButtom_ =
        cell_helpers::constantConstraint(firstImageView_, A::Bottom, 11, "photosViewToButtom");
    for (const auto& c : {imageViewWith_, labelHeight_, photosViewToButtom_}) contentView()->addConstraint(c);
}

void VKArticleImageCell::awakeMemberConstants() {
    const Width w = cell_helpers::screenWidth();
    if (w == Width::narrow || w == Width::middle) dizhuW()->setConstant(26);
    if (w == Width::narrow) imageViewWith_->setConstant(80);
    if (w == Width::middle) imageViewWith_->setConstant(87);
    if (w == Width::wide) imageViewWith_->setConstant(90);
}

platform::AttributedString VKArticleImageCell::titleText(const std::string& title) const {
    // Fifteen units at most, cut without an ellipsis.
    const std::string shown =
        platform::utf16Length(title) >= 15 ? platform::utf16Substring(title, 0, 15) : title;
    return platform::AttributedString(" " + shown);
}

void VKArticleImageCell::setBottomConstants(bool hasLikeLine, bool hasAbstract) {
    // The -5 leaves the abstract no height: layoutBody subtracts the title's height from it and
    // raises the negative result to 0.
    labelHeight_->setConstant(hasAbstract ? 75 : -5);
    photosViewToButtom_->setConstant(hasLikeLine ? 11 : -15);
}

void VKArticleImageCell::setImagesWithPhotosArr_IsStr_ImageIndex(const std::vector<std::string>& photos,
                                                                 bool isStr, size_t index) {
    setimageView_ForPhotosArr_IsStr_ImageIndex(firstImageView_, photos, isStr, index);
}

double VKArticleImageCell::layoutBody(double top, double width) {
    const double pw = imageViewWith_->constant();
    // The picture keeps a 4:3 shape: 80 wide gives 60 high, and 90 gives 67.5.
    const double ph = pw * 3 / 4;
    firstImageView_->setFrame(platform::Rect(width - 10 - pw, top, pw, ph));
    // The 30 is three gaps of 10: left of the text, between text and picture, and right of the
    // picture. A 320-wide row with an 80-wide picture leaves 210 for the text.
    const double w = width - 30 - pw;
    tittle_->setFrame(platform::Rect(10, top, w, std::ceil(tittle_->sizeThatFits({w, 0}).height)));
    // The abstract's room follows labelHeight: none for a row without one.
    const double room = std::max(0.0, labelHeight_->constant() - tittle_->frame().height());
    // With labelHeight at 75 and a title 40 high the room is 35, so an abstract measuring 50 is
    // held to 35 and one measuring 20 keeps its 20.
    const double textH = std::min(room, std::ceil(textL_->sizeThatFits({w, 0}).height));
    textL_->setFrame(platform::Rect(10, tittle_->frame().maxY() + 4, w, textH));
    // The body ends below the lower of text and picture, so neither is cut when the other is
    // short.
    return std::max(textL_->frame().maxY(), firstImageView_->frame().maxY()) + 8;
}
