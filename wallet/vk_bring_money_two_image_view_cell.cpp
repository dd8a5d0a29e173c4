/*
 * Builds, fills and lays out a list row with a title, two pictures and three count labels. The
 * constructor creates the views once; setCellInfo then puts an article's data into them and asks
 * for layout, and layoutContentForWidth stacks them from top to bottom. Text styling, picture
 * loading and placing are left to the shared bringmoney helpers.
 */
#include "wallet/vk_bring_money_two_image_view_cell.h"

#include <iterator>

#include "service/store_entities.h"
#include "wallet/bring_money_cell_text.h"

using namespace platform;

VKBringMoneyTwoImageViewCell::VKBringMoneyTwoImageViewCell()
    : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier) {
    articleTitle_ = bringmoney::titleLabel();
    firstImageView_ = bringmoney::pictureView();
    secondImageView_ = bringmoney::pictureView();
    takeCount_ = bringmoney::countLabel();
    readCound_ = bringmoney::countLabel();
    myReadCount_ = bringmoney::countLabel();
    contentView()->addSubview(articleTitle_);
    for (const auto& picture : {firstImageView_, secondImageView_}) contentView()->addSubview(picture);
    for (const auto& label : {takeCount_, readCound_, myReadCount_}) contentView()->addSubview(label);
}

AttributedString VKBringMoneyTwoImageViewCell::attributeWithString_BegainLocation_AndLenth(
    const std::string& text, size_t location, size_t length) const {
    return bringmoney::attributeWithString(text, location, length);
}

void VKBringMoneyTwoImageViewCell::setimageView_ForUrlStr(ImageView& imageView, const std::string& urlStr) {
    bringmoney::loadPicture(imageView, urlStr + "@1e_1c_400w_300h");
    imageView.setClipsToBounds(true);
}

void VKBringMoneyTwoImageViewCell::setCellInfo(const std::shared_ptr<BringMoneyArticleModel>& row) {
    // A null row changes nothing: the cell keeps what it already shows.
    if (!row) return;
    articleTitle_->setAttributedText(bringmoney::lineSpaced(row->articleTitle().value_or("")));
    // The covers in order, one per picture view.
    const auto photos = bringmoney::photosOf(*row);
    const std::shared_ptr<ImageView> views[] = {firstImageView_, secondImageView_};
    // Stops at the shorter of the two lists, so with three photos the third is ignored.
    for (size_t i = 0; i < std::size(views) && i < photos.size(); ++i)
        setimageView_ForUrlStr(*views[i], photos[i]);
    bringmoney::fillCounts(*takeCount_, *readCound_, *myReadCount_, *row);
    // The new title may need a different height, which moves everything below it.
    setNeedsLayout();
}

// Each block starts kGap below the value returned for the one above, so the order of these calls
// matters. The title's width leaves kSide free on both sides.
std::optional<double> VKBringMoneyTwoImageViewCell::layoutContentForWidth(double width) {
    using namespace bringmoney;
    const double y = placeText(*articleTitle_, kSide, kSide, width - 2 * kSide);
    const double bottom = layoutPictures({firstImageView_.get(), secondImageView_.get()}, y + kGap, width);
    return layoutCounts(*takeCount_, *readCound_, *myReadCount_, bottom + kGap, width);
}
