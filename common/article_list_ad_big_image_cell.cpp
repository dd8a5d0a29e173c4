/*
 * Builds, fills and lays out a sponsor row whose picture lies below its title line. Both factories
 * construct the cell and then run setupAllViews; setValueWithDataDic fills the views through the
 * base class and asks for a new layout, in which layoutSubviews places them.
 */
#include "common/article_list_ad_big_image_cell.h"

#include "platform/ui/screen.h"

using platform::Rect;

std::shared_ptr<ArticleListAdBigImageCell> ArticleListAdBigImageCell::initWithStyle_reuseIdentifier(
    platform::TableViewCellStyle style, const std::string& reuseIdentifier) {
    auto cell = platform::View::create<ArticleListAdBigImageCell>(style, reuseIdentifier);
    cell->setupAllViews();
    return cell;
}

std::shared_ptr<ArticleListAdBigImageCell> ArticleListAdBigImageCell::initWithFrame(const Rect& frame) {
    auto cell = platform::View::create<ArticleListAdBigImageCell>();
    cell->setFrame(frame);
    cell->setupAllViews();
    return cell;
}

ArticleListAdBigImageCell::ArticleListAdBigImageCell(platform::TableViewCellStyle style,
                                                     std::string reuseIdentifier)
    : ArticleListAdCell(style, std::move(reuseIdentifier)) {}

void ArticleListAdBigImageCell::setupAllViews() {
    // The picture doubles as the mark that the views exist, so a second call adds no duplicates.
    if (adImageView_) return;
    // Title, picture, badge, more button, panel.
    addTitle();
    adImageView_ = makePicture();
    contentView()->addSubview(adImageView_);
    addBadgeMoreButtonAndPanel();
}

void ArticleListAdBigImageCell::hiddenDeleteView() {
    // fillRecord hides the panel again but leaves the badge and the button as they are, so filling
    // the row later does not bring them back.
    adButton()->setHidden(true);
    adLabel()->setHidden(true);
    adView()->setHidden(true);
}

void ArticleListAdBigImageCell::layoutSubviews() {
    ArticleListAdCell::layoutSubviews();
    // A cell made through the public constructor alone has no views to place yet.
    if (!adImageView_) return;
    const double W = platform::Screen::width(), H = platform::Screen::height();
    const double s = byScreenWidth(10, 10, 12, 12), t = byScreenWidth(11, 14, 14, 14);
    const double rowWidth = contentView()->bounds().width();
    // The picture spans the screen less the side margins, 165/667 of its height high.
    adImageView_->setFrame(Rect(s, t + 30, W - 2 * s, H * 165 / 667));
    layoutBadgeMoreButtonAndPanel(rowWidth, t + 10);
    // Needs the badge placed first, as the title ends 10 before it. In a row 375 wide on a 375
    // screen the badge starts at 306, so the title is 306 - 10 - 10 = 286 wide.
    titleLabel()->setFrame(Rect(s, t, std::max(0.0, adLabel()->frame().minX() - 10 - s), 20));
}

void ArticleListAdBigImageCell::setValueWithDataDic(const platform::Json& dic) {
    fillRecord(dic, *adImageView_);
    setNeedsLayout();
}
