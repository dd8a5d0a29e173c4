/*
 * Builds the row whose title and abstract run down the left of a single cover. The base class
 * fills the title and counts, and this class adds the shortened abstract and the first photo.
 * Layout fixes the picture first, because the text width is taken from its left edge.
 */
#include "wallet/vk_bring_money_image_view_cell.h"

#include <algorithm>

#include "platform/foundation/text.h"
#include "service/store_entities.h"
#include "wallet/bring_money_cell_text.h"

using namespace platform;

namespace {
constexpr double kPictureWidth = 100;
constexpr double kPictureHeight = 75;
}  // namespace

VKBringMoneyImageViewCell::VKBringMoneyImageViewCell() : VKBringMoneyArticleCell(kReuseIdentifier) {
    articleImageVIew_ = bringmoney::pictureView();
    articleABS_ = bringmoney::abstractLabel(2);
    contentView()->addSubview(articleImageVIew_);
    contentView()->addSubview(articleABS_);
}

std::string VKBringMoneyImageViewCell::shownAbstract(const std::string& abstract) {
    // Length is counted in UTF-16 units, not bytes, so a common Chinese character counts as one:
    // 25 units stay whole, 26 are cut to 25 plus the dots.
    return utf16Length(abstract) >= 26 ? utf16SubstringTo(abstract, 25) + " ······" : abstract;
}

void VKBringMoneyImageViewCell::setCellInfo(const std::shared_ptr<BringMoneyArticleModel>& row) {
    if (!row) return;
    VKBringMoneyArticleCell::setCellInfo(row);
    articleABS_->setAttributedText(bringmoney::lineSpaced(shownAbstract(bringmoney::abstractOf(*row))));
    // The first cover, a complete address, loaded as it is.
    const auto photos = bringmoney::photosOf(*row);
    if (!photos.empty()) bringmoney::loadPicture(*articleImageVIew_, photos.front());
}

std::optional<double> VKBringMoneyImageViewCell::layoutContentForWidth(double width) {
    using namespace bringmoney;
    articleImageVIew_->setFrame(Rect(width - kSide - kPictureWidth, kSide, kPictureWidth, kPictureHeight));
    // Leaves a gap of 10 before the picture; a cell too narrow for both gets width 0, not a
    // negative one.
    const double textWidth = std::max(0.0, articleImageVIew_->frame().minX() - 10 - kSide);
    double y = placeText(*articleTitle_, kSide, kSide, textWidth);
    y = placeText(*articleABS_, kSide, y + 6, textWidth);
    // The counts start below whichever ends lower, so a short text cannot pull them up over the
    // picture.
    return layoutCounts(std::max(y, articleImageVIew_->frame().maxY()) + kGap, width);
}
