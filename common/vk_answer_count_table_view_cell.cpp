/*
 * Builds a single label once in the constructor; later calls replace only its text, and the row
 * height stays the same at any width.
 */
#include "common/vk_answer_count_table_view_cell.h"

#include "platform/foundation/text.h"
#include "platform/ui/text/font.h"

using namespace platform;

VKAnswerCountTableViewCell::VKAnswerCountTableViewCell()
    : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier) {
    contentView()->setBackgroundColor(Color::white());
    ansWerCountLabel_ = View::create<Label>();
    ansWerCountLabel_->setFont(Font::systemFont(15));
    ansWerCountLabel_->setTextColor(colorFromHex("#333333"));
    contentView()->addSubview(ansWerCountLabel_);
}

void VKAnswerCountTableViewCell::setCellInfo(const std::optional<std::string>& count) {
    ansWerCountLabel_->setText(formatString("热门评论（ %@ ）", {count}));
    setNeedsLayout();
}

std::optional<double> VKAnswerCountTableViewCell::layoutContentForWidth(double width) {
    // 10 above, 24 of label and 10 below make up the 44 returned, so these numbers must change
    // together.
    ansWerCountLabel_->setFrame(Rect(15, 10, width - 30, 24));
    return 44;
}
