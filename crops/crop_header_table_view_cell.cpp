/*
 * Builds, fills and sizes the heading row of a crop, with a round picture on the left and two
 * lines of text beside it. Filling and layout both start with awakeFromNib, so either may come
 * first and the subviews still exist. Filling sets the texts and the picture; the label frames
 * come from the layout call.
 */
#include "crops/crop_header_table_view_cell.h"

#include "platform/foundation/settings.h"
#include "service/request_manager.h"
#include "service/shown_value.h"
#include "service/stored_text.h"
#include "service/wns_utils.h"

using namespace platform;

CropHeaderTableViewCell::CropHeaderTableViewCell()
    : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier) {}

void CropHeaderTableViewCell::awakeFromNib() {
    // The icon doubles as the built mark, so repeated calls add no second set of subviews.
    if (cropIMageV_) return;
    cropIMageV_ = View::create<ImageView>(Rect(15, 15, kIconWidth, kIconWidth));
    cropIMageV_->setContentMode(ContentMode::ScaleAspectFill);
    // Half the side, 30 of 60, makes the square a circle, and clipping cuts the picture to it.
    cropIMageV_->setCornerRadius(kIconWidth / 2);
    cropIMageV_->setClipsToBounds(true);
    contentView()->addSubview(cropIMageV_);
    cropName_ = View::create<Label>();
    cropName_->setFont(Font::boldSystemFont(17));
    cropName_->setTextColor(WnsUtils::colorWithHexString("333333"));
    contentView()->addSubview(cropName_);
    cropCoverCount_ = View::create<Label>();
    cropCoverCount_->setFont(Font::systemFont(13));
    cropCoverCount_->setTextColor(WnsUtils::colorWithHexString("888888"));
    contentView()->addSubview(cropCoverCount_);
    contentView()->setBackgroundColor(Color::white());
    manager_ = RequestManager::shareWithMessagesManager();
}

void CropHeaderTableViewCell::setCellInfoWithDic(const std::optional<Json>& dic) {
    awakeFromNib();
    const Json* name = dic ? member(*dic, "Name") : nullptr;
    const Json* count = dic ? member(*dic, "UserCount") : nullptr;
    const Json* path = dic ? member(*dic, "path") : nullptr;
    cropName_->setText(name ? storedText(name) : "");
    const auto members = shown::sentCountText(count);
    cropCoverCount_->setText(members ? "成员 " + *members + "人" : "");
    if (path && !path->is_null())
        cropIMageV_->setImageWithURL(
            Settings::shared().staticResourceAddress() + "plant_icon/" + storedText(path), "loading.png");
}

std::optional<double> CropHeaderTableViewCell::layoutContentForWidth(double width) {
    awakeFromNib();
    // The icon ends at 15 + 60 = 75, so the text starts at 87; a width of 320 leaves it 320 - 87 -
    // 15 = 218.
    const double x = cropIMageV_->frame().maxX() + 12;
    cropName_->setFrame(Rect(x, 22, width - x - 15, 22));
    cropCoverCount_->setFrame(Rect(x, 52, width - x - 15, 18));
    return kIconWidth + 30;
}
