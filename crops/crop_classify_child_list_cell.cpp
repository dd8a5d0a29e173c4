/*
 * Builds and lays out one row of the crop picker: picture on the left, button on the right, name
 * in the space between. The registered factory creates the cell and calls awakeFromNib, which
 * makes the three subviews; layoutSubviews then places them from the content view's current size.
 */
#include "crops/crop_classify_child_list_cell.h"

#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "service/wns_utils.h"

using namespace platform;

namespace {
constexpr double kPicture = 56;
constexpr double kButtonWidth = 64, kButtonHeight = 28;
constexpr double kSmallestTitleScale = 0.6;
}  // namespace

CropClassifyChildListCell::CropClassifyChildListCell()
    : TableViewCell(TableViewCellStyle::Default, "rightCell") {}

void CropClassifyChildListCell::awakeFromNib() {
    picImage_ = View::create<ImageView>();
    picImage_->setContentMode(ContentMode::ScaleAspectFill);
    contentView()->addSubview(picImage_);
    cropName_ = View::create<Label>();
    cropName_->setFont(Font::systemFont(16));
    cropName_->setTextColor(WnsUtils::colorWithHexString("333333"));
    contentView()->addSubview(cropName_);
    addAndCancle_ = View::create<Button>();
    addAndCancle_->titleLabel()->setFont(Font::systemFont(14));
    // "已添加" beside the selected image is wider than the button: the title shrinks to read whole.
    addAndCancle_->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    // Shrinking stops at 14 * 0.6 = 8.4 points.
    addAndCancle_->titleLabel()->setMinimumScaleFactor(kSmallestTitleScale);
    contentView()->addSubview(addAndCancle_);

    addAndCancle_->setBackgroundColor(WnsUtils::colorWithHexString("#46bc62"));
    // Must follow the 16-point font set above, which it replaces.
    if (Screen::width() == 320) cropName_->setFont(Font::systemFont(15));
}

void CropClassifyChildListCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    // A layout pass before awakeFromNib has no subviews to place.
    if (!picImage_) return;
    const double w = contentView()->width(), h = contentView()->height();
    picImage_->setFrame(Rect(12, (h - kPicture) / 2, kPicture, kPicture));
    addAndCancle_->setFrame(
        Rect(w - kButtonWidth - 12, (h - kButtonHeight) / 2, kButtonWidth, kButtonHeight));
    // Reads the two frames just set: with w = 320 the name starts at 12 + 56 + 10 = 78 and is 244
    // - 6 - 78 = 160 wide.
    const double nameX = picImage_->frame().maxX() + 10;
    cropName_->setFrame(Rect(nameX, (h - 24) / 2, addAndCancle_->frame().minX() - 6 - nameX, 24));
}

void registerCropClassifyChildListCellNib() {
    Nib::registerView(CropClassifyChildListCell::kNibName, [] {
        auto cell = View::create<CropClassifyChildListCell>();
        // The constructor makes no subviews, so without this call the row would stay blank.
        cell->awakeFromNib();
        return cell;
    });
}
