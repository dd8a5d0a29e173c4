/*
 * Builds, fills and lays out a sponsor row with text beside a small picture. setValueWithDataDic
 * cuts the abstract before styling it and then requests a layout. layoutSubviews places the
 * picture and the badge first, since the title is fitted between them, and measures the abstract
 * last, below the title.
 */
#include "common/article_list_ad_pic_text_cell.h"

#include <algorithm>

#include "common/uilabel_attribute_text.h"
#include "platform/foundation/text.h"
#include "service/wns_utils.h"

using platform::Rect;
using platform::Size;

std::shared_ptr<ArticleListAdPicTextCell> ArticleListAdPicTextCell::initWithStyle_reuseIdentifier(
    platform::TableViewCellStyle style, const std::string& reuseIdentifier) {
    auto cell = platform::View::create<ArticleListAdPicTextCell>(style, reuseIdentifier);
    cell->setUpAllSubViews();
    return cell;
}

ArticleListAdPicTextCell::ArticleListAdPicTextCell(platform::TableViewCellStyle style,
                                                   std::string reuseIdentifier)
    : ArticleListAdCell(style, std::move(reuseIdentifier)) {}

void ArticleListAdPicTextCell::setUpAllSubViews() {
    // The picture is the first view made, so its presence shows that the views were already added.
    if (picImage_) return;
    // Picture, title, abstract, badge, more button, panel.
    picImage_ = makePicture();
    contentView()->addSubview(picImage_);
    addTitle();
    titleLabel()->setTextColor(WnsUtils::colorWithHexString("000000"));
    contextLabel_ = platform::View::create<platform::Label>();
    contextLabel_->setNumberOfLines(2);
    contentView()->addSubview(contextLabel_);
    addBadgeMoreButtonAndPanel();
}

void ArticleListAdPicTextCell::layoutSubviews() {
    ArticleListAdCell::layoutSubviews();
    if (!picImage_) return;
    const Rect row = contentView()->bounds();
    const double s = byScreenWidth(10, 10, 12, 10), g = byScreenWidth(6, 6, 8, 6);
    const double t = byScreenWidth(11, 14, 14, 11), u = byScreenWidth(6, 5, 6, 6);
    const double picHeight = byScreenWidth(60, 68, 71, 60), picWidth = byScreenWidth(80, 87, 90, 80);
    // Centred in whatever height the list gives the row: at 375, a row 90 high puts the 68 high
    // picture at y 11.
    picImage_->setFrame(Rect(s, (row.height() - picHeight) / 2, picWidth, picHeight));
    layoutBadgeMoreButtonAndPanel(row.width(), t + 10);
    const double textLeft = picImage_->frame().maxX() + g;
    // The title stops short of the badge. At 375 the text starts at 10 + 87 + 6 = 103 and the
    // badge at 306, so the title is 306 - 10 - 103 = 193 wide; max keeps a very narrow row from
    // giving a negative width.
    titleLabel()->setFrame(Rect(textLeft, t, std::max(0.0, adLabel()->frame().minX() - s - textLeft), 20));
    const double absWidth = std::max(0.0, row.width() - s - textLeft);
    // The abstract runs on below the badge to the right margin, 262 wide in the same row, and is
    // measured at that width. A measured height under 5 is raised to 5.
    const double absHeight = std::max(5.0, contextLabel_->sizeThatFits(Size(absWidth, 0)).height);
    contextLabel_->setFrame(Rect(textLeft, titleLabel()->frame().maxY() + u, absWidth, absHeight));
}

std::string ArticleListAdPicTextCell::shownAbstract(const std::string& abs) {
    const size_t limit = static_cast<size_t>(byScreenWidth(27, 29, 31, 29));
    // Lengths are in UTF-16 units, not bytes, so a common Chinese character counts as one and most
    // emoji as two. At 375 an abstract of 29 units stays whole and one of 30 is cut to 27.
    return platform::utf16Length(abs) > limit ? platform::utf16SubstringTo(abs, limit - 2) : abs;
}

void ArticleListAdPicTextCell::setValueWithDataDic(const platform::Json& dic) {
    fillRecord(dic, *picImage_);
    // The abstract, cut to the width's limit, line-spaced and coloured.
    desTextl_ = shownAbstract(platform::shownText(dic, "abs"));
    contextLabel_->setAttributedText(
        UILabelAttributeText::addAttributedStringWithLineSpace_WithText_withFontSize_withLength_withType(
            5, desTextl_, static_cast<unsigned>(byScreenWidth(13, 14, 14, 13)),
            platform::utf16Length(desTextl_), ""));
    contextLabel_->setTextColor(WnsUtils::colorWithHexString("444444"));
    // The abstract's frame depends on its text, so new text needs a new layout.
    setNeedsLayout();
}
