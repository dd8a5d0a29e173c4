/*
 * Fills and lays out the earning-article rows: a base row with the title and three counts, and a
 * row that puts covers between them. setCellInfo writes a model into the views, the derived row
 * calling the base version first. layoutContentForWidth then works from the top down, passing the
 * y reached so far from the title to the pictures and on to layoutCounts, whose result is the
 * row's height.
 */
#include "wallet/vk_bring_money_article_cell.h"

#include "service/shown_value.h"
#include "service/store_entities.h"
#include "wallet/bring_money_cell_text.h"

using namespace platform;

VKBringMoneyArticleCell::VKBringMoneyArticleCell(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    articleTitle_ = bringmoney::titleLabel();
    takeCount_ = bringmoney::countLabel();
    readCount_ = bringmoney::countLabel();
    myReadCount_ = bringmoney::countLabel();
    for (const auto& label : {articleTitle_, takeCount_, readCount_, myReadCount_})
        contentView()->addSubview(label);
}

AttributedString VKBringMoneyArticleCell::attributeWithString_BegainLocation_AndLenth(const std::string& text,
                                                                                      size_t location,
                                                                                      size_t length) const {
    return bringmoney::attributeWithString(text, location, length);
}

void VKBringMoneyArticleCell::setCellInfo(const std::shared_ptr<BringMoneyArticleModel>& row) {
    // A null model leaves the row showing what it showed before.
    if (!row) return;
    articleTitle_->setAttributedText(bringmoney::lineSpaced(shown::text(row->articleTitle())));
    takeCount_->setAttributedText(bringmoney::takeCountText(*row));
    readCount_->setAttributedText(bringmoney::readCountText(*row));
    myReadCount_->setAttributedText(bringmoney::myReadCountText(*row));
    // What lies below the title is placed from where the title ends, so new text needs a new
    // layout.
    setNeedsLayout();
}

double VKBringMoneyArticleCell::layoutCounts(double y, double width) {
    return bringmoney::layoutCounts(*takeCount_, *readCount_, *myReadCount_, y, width);
}

VKBringMoneyPicturesCell::VKBringMoneyPicturesCell(std::string reuseIdentifier, size_t pictures)
    : VKBringMoneyArticleCell(std::move(reuseIdentifier)) {
    // The number of views is fixed here for the life of the cell; setCellInfo fills these same
    // views for each model and adds none.
    for (size_t i = 0; i < pictures; ++i) {
        pictures_.push_back(bringmoney::pictureView());
        contentView()->addSubview(pictures_.back());
    }
}

void VKBringMoneyPicturesCell::setimageView_ForUrlStr(ImageView& imageView, const std::string& urlStr) {
    // The suffix is appended whatever the address holds, so pass it bare: "a.jpg" is requested as
    // "a.jpg@1e_1c_400w_300h".
    bringmoney::loadPicture(imageView, urlStr + "@1e_1c_400w_300h");
    imageView.setClipsToBounds(true);
}

void VKBringMoneyPicturesCell::setCellInfo(const std::shared_ptr<BringMoneyArticleModel>& row) {
    if (!row) return;
    VKBringMoneyArticleCell::setCellInfo(row);
    const auto photos = bringmoney::photosOf(*row);
    // Both bounds are needed, as the photo list can be longer or shorter than the views: with two
    // views and three photos, the third photo is not shown.
    for (size_t i = 0; i < pictures_.size() && i < photos.size(); ++i)
        setimageView_ForUrlStr(*pictures_[i], photos[i]);
}

std::optional<double> VKBringMoneyPicturesCell::layoutContentForWidth(double width) {
    using namespace bringmoney;
    const double y = placeText(*articleTitle_, kSide, kSide, width - 2 * kSide);
    std::vector<ImageView*> views;
    for (const auto& picture : pictures_) views.push_back(picture.get());
    return layoutCounts(layoutPictures(views, y + kGap, width) + kGap, width);
}
