/*
 * Builds the tile in one pass: the factory creates the view, stores the corner flag, then lays out
 * an icon and a label with sizes picked from the screen width. The label is placed from the icon's
 * frame, so the icon has to exist first.
 */
#include "common/item_btn_view.h"

#include "platform/foundation/settings.h"
#include "platform/ui/screen.h"
#include "service/wns_utils.h"

using platform::Rect;
using platform::View;

namespace {

struct TileMetrics {
    double iconSize;
    double iconOffset;
    double fontSize;  // 0: the label's default
};

// The widths are matched exactly; any other width gets the 42-point icon and keeps the label's own
// font.
TileMetrics metricsForScreen() {
    const double W = platform::Screen::width();
    if (W == 320) return {38, 19, 10};
    if (W == 375) return {42, 21, 11};
    if (W == 414) return {44, 24, 12};
    return {42, 21, 0};
}

}  // namespace

std::shared_ptr<ItemBtnView> ItemBtnView::initWithFrame_title_imageStr_type(const Rect& frame,
                                                                            const std::string& title,
                                                                            const std::string& imageStr,
                                                                            int64_t type,
                                                                            bool isCornerRadius) {
    auto tile = View::create<ItemBtnView>(frame);
    // Set before build(), which reads the flag once; changing it later leaves the finished icon as
    // it is.
    tile->isCornerRadius_ = isCornerRadius;
    tile->build(title, imageStr, type);
    return tile;
}

void ItemBtnView::build(const std::string& title, const std::string& imageStr, int64_t type) {
    const TileMetrics m = metricsForScreen();
    const double fw = width();
    iconView_ = View::create<platform::ImageView>(Rect(fw / 2 - m.iconOffset, 10, m.iconSize, m.iconSize));
    // The title is tested first, so "更多" with type 2 still loads an app image. Type 2 with an
    // empty path leaves the icon without a picture.
    if (type == 1 || title == "更多")
        iconView_->setImageNamed(imageStr);
    else if (type == 2 && !imageStr.empty())
        iconView_->setImageWithURL(platform::Settings::shared().staticResourceAddress() + imageStr,
                                   "defaultSmall.jpg");
    if (!isCornerRadius_) {
        iconView_->setCornerRadius(m.iconSize / 2);
        iconView_->setClipsToBounds(true);
    }
    addSubview(iconView_);

    // With a 42-point icon the label starts at 10 + 42 + 7 = 59. Its size is zero until
    // sizeToFit(), which needs the text and font set, and centring needs the resulting width.
    titleLabel_ = View::create<platform::Label>(Rect(0, iconView_->frame().maxY() + 7, 0, 0));
    titleLabel_->setText(title);
    if (m.fontSize > 0) titleLabel_->setFont(platform::Font::systemFont(m.fontSize));
    titleLabel_->setTextColor(WnsUtils::colorWithHexString("444444"));
    titleLabel_->sizeToFit();
    titleLabel_->setCenterX(iconView_->centerX());
    addSubview(titleLabel_);
}
