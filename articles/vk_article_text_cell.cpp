/*
 * Gives the base article row its layout without pictures: the title with the abstract under it,
 * both at full width less 10 on each side.
 */
#include "articles/vk_article_text_cell.h"

#include <algorithm>
#include <cmath>

#include "common/cell_helpers.h"

std::shared_ptr<VKArticleTextCell> VKArticleTextCell::create() {
    return platform::View::fromNib<VKArticleTextCell>();
}

VKArticleTextCell::VKArticleTextCell() : VKArticleListCell(kReuseIdentifier) {
    textToButtomHeight_ =
        cell_helpers::constantConstraint(textL_, platform::LayoutAttribute::Bottom, 10, "textToButtomHeight");
    contentView()->addConstraint(textToButtomHeight_);
}

// Wide is tested first, and only it gets the bold face.
platform::Font VKArticleTextCell::titleFont(bool narrow, bool wide) const {
    if (wide) return platform::Font::boldSystemFont(17);
    return platform::Font::systemFont(narrow ? 15 : 16);
}

void VKArticleTextCell::setBottomConstants(bool hasLikeLine, bool) {
    textToButtomHeight_->setConstant(hasLikeLine ? 35 : 10);
}

// The title is framed first because the abstract hangs from its bottom; heights are rounded up so
// that no fraction of a line is cut.
double VKArticleTextCell::layoutBody(double top, double width) {
    const double w = width - 20;
    tittle_->setFrame(platform::Rect(10, top, w, std::ceil(tittle_->sizeThatFits({w, 0}).height)));
    const double textY = tittle_->frame().maxY() + 6;
    textL_->setFrame(platform::Rect(10, textY, w, std::ceil(textL_->sizeThatFits({w, 0}).height)));
    return textL_->frame().maxY() + 8;
}
