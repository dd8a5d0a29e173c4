#include "wallet/vk_bring_money_text_view_cell.h"

#include "service/store_entities.h"
#include "wallet/bring_money_cell_text.h"

using namespace platform;

VKbringMoneyTextViewCell::VKbringMoneyTextViewCell()
    : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier) {
    articleTitle_ = bringmoney::titleLabel();
    articleABS_ = bringmoney::abstractLabel(0);
    takeCount_ = bringmoney::countLabel();
    readCount_ = bringmoney::countLabel();
    myReadCount_ = bringmoney::countLabel();
    for (const auto& label : {articleTitle_, articleABS_, takeCount_, readCount_, myReadCount_})
        contentView()->addSubview(label);
}

AttributedString VKbringMoneyTextViewCell::attributeWithString_BegainLocation_AndLenth(
    const std::string& text, size_t location, size_t length) const {
    return bringmoney::attributeWithString(text, location, length);
}

void VKbringMoneyTextViewCell::setCellInfo(const std::shared_ptr<BringMoneyArticleModel>& row) {
    if (!row) return;
    // 1. The title, 2. the abstract without spaces or line breaks, both line-spaced.
    articleTitle_->setAttributedText(bringmoney::lineSpaced(row->articleTitle().value_or("")));
    articleABS_->setAttributedText(bringmoney::lineSpaced(bringmoney::abstractOf(*row)));
    // 3. The counts.
    bringmoney::fillCounts(*takeCount_, *readCount_, *myReadCount_, *row);
    setNeedsLayout();
}

std::optional<double> VKbringMoneyTextViewCell::layoutContentForWidth(double width) {
    using namespace bringmoney;
    const double textWidth = width - 2 * kSide;
    double y = placeText(*articleTitle_, kSide, kSide, textWidth);
    y = placeText(*articleABS_, kSide, y + 6, textWidth);
    return layoutCounts(*takeCount_, *readCount_, *myReadCount_, y + kGap, width);
}
