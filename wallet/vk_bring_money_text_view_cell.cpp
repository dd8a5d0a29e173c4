/*
 * Builds the row without a picture, stacking title, abstract and counts at full width, with the
 * title and counts filled by the base class.
 */
#include "wallet/vk_bring_money_text_view_cell.h"

#include "service/store_entities.h"
#include "wallet/bring_money_cell_text.h"

using namespace platform;

VKbringMoneyTextViewCell::VKbringMoneyTextViewCell() : VKBringMoneyArticleCell(kReuseIdentifier) {
    articleABS_ = bringmoney::abstractLabel(0);
    contentView()->addSubview(articleABS_);
}

void VKbringMoneyTextViewCell::setCellInfo(const std::shared_ptr<BringMoneyArticleModel>& row) {
    if (!row) return;
    // The title and the counts; the abstract without spaces or line breaks, line-spaced.
    VKBringMoneyArticleCell::setCellInfo(row);
    articleABS_->setAttributedText(bringmoney::lineSpaced(bringmoney::abstractOf(*row)));
}

std::optional<double> VKbringMoneyTextViewCell::layoutContentForWidth(double width) {
    using namespace bringmoney;
    const double textWidth = width - 2 * kSide;
    double y = placeText(*articleTitle_, kSide, kSide, textWidth);
    // Starts 6 below the title's end, so a longer title pushes the abstract, and the counts after
    // it, further down and makes the row taller.
    y = placeText(*articleABS_, kSide, y + 6, textWidth);
    return layoutCounts(y + kGap, width);
}
