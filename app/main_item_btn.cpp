/*
 * Builds a tile from a round icon and a grey title below it, sized by exact screen width. The
 * factory creates the view first and then calls build, which adds the icon before the title
 * because the title is placed from the icon's frame.
 */
#include "app/main_item_btn.h"

#include "platform/foundation/settings.h"
#include "platform/ui/screen.h"
#include "service/wns_utils.h"

using namespace platform;

std::shared_ptr<MainItemBtn> MainItemBtn::initWithFrame_title_imageStr_type(const Rect& frame,
                                                                            const std::string& title,
                                                                            const std::string& imageStr,
                                                                            int64_t type) {
    auto tile = View::create<MainItemBtn>(frame);
    tile->build(title, imageStr, type);
    return tile;
}

void MainItemBtn::build(const std::string& title, const std::string& imageStr, int64_t type) {
    const double W = Screen::width();
    double s = 42;
    double font = 0;  // 0: the label's default
    if (W == 320) {
        s = 40, font = 12;
    } else if (W == 375) {
        s = 40, font = 13;
    } else if (W == 414) {
        s = 44, font = 14;
    }
    iconView_ = View::create<ImageView>(Rect(0, 10, s, s));
    // The title is tested before the type, so a "更多" tile of type 2 does not load from the host. A
    // type 2 tile with an empty path gets no image.
    if (type == 1 || title == "更多")
        iconView_->setImageNamed(imageStr);
    else if (type == 2 && !imageStr.empty())
        iconView_->setImageWithURL(Settings::shared().staticResourceAddress() + imageStr, "defaultSmall.jpg");
    iconView_->setCornerRadius(s / 2);
    iconView_->setClipsToBounds(true);
    addSubview(iconView_);

    titleLabel_ = View::create<Label>(Rect(0, iconView_->frame().maxY() + 7, 0, 0));
    titleLabel_->setText(title);
    if (font > 0) titleLabel_->setFont(Font::systemFont(font));
    titleLabel_->setTextColor(WnsUtils::colorWithHexString("666666"));
    // The label starts with no size, so it must be fitted before it is centred; the other way
    // round it would grow away from the centre.
    titleLabel_->sizeToFit();
    titleLabel_->setCenterX(iconView_->centerX());
    addSubview(titleLabel_);
}
