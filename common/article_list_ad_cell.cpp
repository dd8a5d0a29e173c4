/*
 * Makes, places and fills the views common to the sponsor rows. A subclass runs addTitle and
 * addBadgeMoreButtonAndPanel once while building itself; layout and filling use those views
 * directly, so both makers must come first. A tap on the more button toggles the panel, and
 * filling the row with a record closes it again.
 */
#include "common/article_list_ad_cell.h"

#include "platform/ui/screen.h"
#include "platform/ui/text/font.h"
#include "service/wns_utils.h"

using platform::Rect;
using platform::View;

namespace {
// kBadgeGap separates the more button from the badge and from the panel alike.
constexpr double kMoreRightGap = 12, kBadgeGap = 5;
constexpr double kMoreWidth = 26, kMoreHeight = 13;
constexpr double kBadgeWidth = 26, kBadgeHeight = 13;
constexpr double kPanelWidth = 100, kPanelHeight = 30;
}  // namespace

double ArticleListAdCell::byScreenWidth(double at320, double at375, double at414, double other) {
    const double W = platform::Screen::width();
    // The widths are compared exactly, with no rounding to the nearest: a screen 390 wide takes
    // `other`, not the value for 375.
    return W == 320 ? at320 : W == 375 ? at375 : W == 414 ? at414 : other;
}

ArticleListAdCell::ArticleListAdCell(platform::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)), adData_(platform::Json()) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
}

std::shared_ptr<platform::ImageView> ArticleListAdCell::makePicture() {
    auto picture = View::create<platform::ImageView>();
    picture->setContentMode(platform::ContentMode::ScaleAspectFill);
    picture->setClipsToBounds(true);
    return picture;
}

void ArticleListAdCell::addTitle() {
    titleLabel_ = View::create<platform::Label>();
    // The type size is chosen once, when the title is built, whereas the subclasses read their
    // margins again at each layout.
    titleLabel_->setFont(platform::Font::named("Helvetica", byScreenWidth(15, 16, 17, 16)));
    titleLabel_->setLineBreakMode(platform::LineBreakMode::Clipping);
    contentView()->addSubview(titleLabel_);
}

void ArticleListAdCell::addBadgeMoreButtonAndPanel() {
    adLabel_ = View::create<platform::Label>();
    adLabel_->setText("广告");
    adLabel_->setTextColor(platform::Color::white());
    adLabel_->setFont(platform::Font::systemFont(10));
    adLabel_->setTextAlignment(platform::TextAlignment::Center);
    adLabel_->setBackgroundColor(WnsUtils::colorWithHexString("#007aff"));
    adLabel_->setCornerRadius(2);
    adLabel_->setClipsToBounds(true);
    contentView()->addSubview(adLabel_);

    adButton_ = View::create<platform::Button>(Rect());
    adButton_->setImageNamed("more");
    adButton_->addTarget(weakAs<ArticleListAdCell>(), platform::ControlEvent::TouchUpInside,
                         &ArticleListAdCell::showDelView);
    contentView()->addSubview(adButton_);

    // The panel's frame takes in the badge's, so it is added last to lie in front when it opens.
    adView_ = View::create<delAdView>();
    adView_->setHidden(true);
    contentView()->addSubview(adView_);
}

void ArticleListAdCell::layoutBadgeMoreButtonAndPanel(double rowWidth, double centerY) {
    adButton_->setFrame(
        Rect(rowWidth - kMoreRightGap - kMoreWidth, centerY - kMoreHeight / 2, kMoreWidth, kMoreHeight));
    // The badge and the panel share this right edge. With rowWidth 375 and centerY 24 the button
    // starts at x 337 and the edge is 332, which puts the badge at x 306, y 17.5 and the panel at
    // x 232, y 9.
    const double left = adButton_->frame().minX() - kBadgeGap;
    adLabel_->setFrame(Rect(left - kBadgeWidth, centerY - kBadgeHeight / 2, kBadgeWidth, kBadgeHeight));
    adView_->setFrame(Rect(left - kPanelWidth, centerY - kPanelHeight / 2, kPanelWidth, kPanelHeight));
}

void ArticleListAdCell::showDelView() {
    adView_->setHidden(!adView_->isHidden());
}

// The picture is passed in because each subclass owns its own. The views must already be built,
// and no layout is requested here: the callers do that once they have set their remaining content.
void ArticleListAdCell::fillRecord(const platform::Json& dic, platform::ImageView& picture) {
    // A panel left open goes.
    adView_->setHidden(true);
    // The cover, a full address; the picture shows while it arrives and fades in.
    const platform::Json* cover = platform::member(dic, "cover");
    if (cover && !cover->is_null()) {
        platform::ImageLoadOptions options;
        options.progressive = true;
        options.fadeIn = true;
        picture.setImageWithURL(platform::describe(*cover), "defaultSmall.jpg", options);
    }
    // The record, and its product name as the title.
    adData_ = dic;
    titleLabel_->setText(platform::shownText(dic, "ProductName"));
}
