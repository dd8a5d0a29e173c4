/*
 * Builds and lays out a table row with a picture at the left, two lines of text beside it and a
 * button at the right edge. The registered nib factory creates the cell and calls awakeFromNib,
 * which makes the subviews and picks the icon side and fonts from the screen's width. Later layout
 * passes place those subviews from the stored icon side and the row's current size.
 */
#include "crops/select_group_cell.h"

#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "service/wns_utils.h"

using namespace platform;

SelectGroupCell::SelectGroupCell() : TableViewCell(TableViewCellStyle::Default, "listId") {}

void SelectGroupCell::awakeFromNib() {
    cropImage_ = View::create<ImageView>();
    cropImage_->setContentMode(ContentMode::ScaleAspectFill);
    contentView()->addSubview(cropImage_);
    groupName_ = View::create<Label>();
    groupName_->setFont(Font::systemFont(15));
    groupName_->setTextColor(WnsUtils::colorWithHexString("333333"));
    contentView()->addSubview(groupName_);
    groupCount_ = View::create<Label>();
    groupCount_->setFont(Font::systemFont(13));
    contentView()->addSubview(groupCount_);
    add_ = View::create<Button>();
    add_->setImageNamed("addMore");
    contentView()->addSubview(add_);

    groupCount_->setTextColor(WnsUtils::colorWithHexString("#555555"));
    const double w = Screen::width();
    // These are exact matches, so a width such as 390 takes no branch and keeps the fonts set
    // above and the icon side of 42 from the header.
    if (w == 320) {
        iconSide_ = 40;
        groupName_->setFont(Font::systemFont(14));
        groupCount_->setFont(Font::systemFont(13));
    } else if (w == 375) {
        iconSide_ = 42;
        groupName_->setFont(Font::systemFont(15));
        groupCount_->setFont(Font::systemFont(13));
    } else if (w == 414) {
        iconSide_ = 44;
        groupName_->setFont(Font::systemFont(15));
        groupCount_->setFont(Font::systemFont(12));
    }
}

void SelectGroupCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    // The subviews exist only after awakeFromNib; a cell constructed without it stops here instead
    // of dereferencing null.
    if (!cropImage_) return;
    const double w = contentView()->width(), h = contentView()->height();
    cropImage_->setFrame(Rect(ledding_, (h - iconSide_) / 2, iconSide_, iconSide_));
    add_->setFrame(Rect(w - 50, (h - 40) / 2, 40, 40));
    // The text fills what the icon and button leave: in a row 375 wide with a 42 icon it starts at
    // 20 + 42 + 12 = 74 and is 325 - 74 - 8 = 243 wide.
    const double textX = cropImage_->frame().maxX() + 12, textW = add_->frame().minX() - textX - 8;
    groupName_->setFrame(Rect(textX, h / 2 - 21, textW, 20));
    groupCount_->setFrame(Rect(textX, h / 2 + 3, textW, 18));
}

void registerSelectGroupCellNib() {
    Nib::registerView(SelectGroupCell::kNibName, [] {
        auto cell = View::create<SelectGroupCell>();
        cell->awakeFromNib();
        return cell;
    });
}
