/*
 * Lays out and fills an article row: picture on the left, title and abstract beside it, read count
 * at the bottom right. Sizes, fonts and the abstract's length limit are picked by screen width
 * through byScreenWidth. Filling builds the subviews if needed, sets the contents and requests a
 * layout; layoutSubviews then measures the texts and derives the frames from them.
 */
#include "crops/fruit_detail_cell.h"

#include <algorithm>

#include "common/uilabel_attribute_text.h"
#include "platform/foundation/text.h"
#include "platform/ui/screen.h"
#include "platform/ui/text/font.h"
#include "service/second_path_models.h"
#include "service/shown_value.h"
#include "service/wns_utils.h"

using namespace platform;

namespace fruitdetail {
// The widths are matched exactly, with no ranges between them: a screen 390 wide gets `other`, not
// the value for 375 or 414.
double byScreenWidth(double at320, double at375, double at414, double other) {
    const double W = Screen::width();
    if (W == 320) return at320;
    if (W == 375) return at375;
    if (W == 414) return at414;
    return other;
}

ImageLoadOptions progressiveLoad() {
    ImageLoadOptions options;
    options.progressive = true;
    options.fadeIn = true;
    return options;
}

std::string readCountText(const std::string& readCount) {
    return shown::countText(readCount) + "阅";
}
}  // namespace fruitdetail

using fruitdetail::byScreenWidth;
using fruitdetail::progressiveLoad;

// Building happens here and not in the constructor; a cell made by the constructor alone gets its
// subviews on the first setValueWithDataModel.
std::shared_ptr<FruitDetailCell> FruitDetailCell::initWithStyle_reuseIdentifier(
    TableViewCellStyle style, const std::string& reuseIdentifier) {
    auto cell = View::create<FruitDetailCell>(style, reuseIdentifier);
    cell->setUpAllSubViews();
    return cell;
}

FruitDetailCell::FruitDetailCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    setSelectionStyle(TableViewCellSelectionStyle::None);
}

void FruitDetailCell::setUpAllSubViews() {
    // The picture marks the cell as built, so filling a reused cell adds nothing twice.
    if (picImage_) return;
    picImage_ = View::create<ImageView>();
    picImage_->setContentMode(ContentMode::ScaleAspectFill);
    picImage_->setClipsToBounds(true);

    titleLabel_ = View::create<Label>();
    titleLabel_->setFont(Font::named("Helvetica", byScreenWidth(15, 16, 17, 16)));
    titleLabel_->setTextColor(WnsUtils::colorWithHexString("000000"));

    contextLabel_ = View::create<Label>();
    contextLabel_->setNumberOfLines(2);

    remarkLabel_ = View::create<Label>();
    remarkLabel_->setTextColor(WnsUtils::colorWithHexString("606060"));
    remarkLabel_->setFont(Font::systemFont(byScreenWidth(11, 12, 13, 11)));
    remarkLabel_->setTextAlignment(TextAlignment::Right);

    for (const std::shared_ptr<View>& v :
         {std::shared_ptr<View>(picImage_), std::shared_ptr<View>(titleLabel_),
          std::shared_ptr<View>(contextLabel_), std::shared_ptr<View>(remarkLabel_)})
        contentView()->addSubview(v);
}

void FruitDetailCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    // A layout may come before the subviews exist; there is nothing to place then.
    if (!picImage_) return;
    const Rect row = contentView()->bounds();
    const double picLeft = byScreenWidth(10, 10, 12, 10);
    const double picWidth = byScreenWidth(80, 87, 90, 80);
    const double picHeight = byScreenWidth(60, 68, 71, 60);
    // Centred vertically: on a 375 screen the picture is 68 high, so a row of 100 puts its top at
    // 16.
    picImage_->setFrame(Rect(picLeft, (row.height() - picHeight) / 2, picWidth, picHeight));

    // On a 375 screen the picture ends at 10 + 87 = 97 and the text starts at 103; a row 375 wide
    // leaves 375 - 10 - 103 = 262 for it.
    const double textLeft = picImage_->frame().maxX() + byScreenWidth(6, 6, 8, 6);
    const double textWidth = std::max(0.0, row.width() - byScreenWidth(10, 10, 12, 10) - textLeft);
    const double titleTop = byScreenWidth(11, 14, 14, 11);
    titleLabel_->setFrame(Rect(textLeft, titleTop, textWidth, 20));

    // The read count sits on the bottom edge, 12 before the right edge, as wide as its text.
    const Size countSize = remarkLabel_->sizeThatFits(Size(textWidth, 0));
    // The minimum of 5 keeps the label from collapsing when its text measures smaller.
    const double countWidth = std::max(5.0, countSize.width);
    const double countHeight = std::max(5.0, countSize.height);
    remarkLabel_->setFrame(Rect(row.width() - 12 - countWidth,
                                row.height() - byScreenWidth(11, 14, 12, 11) - countHeight, countWidth,
                                countHeight));

    // The abstract below the title, as tall as its two lines at most, above the read count.
    const double absTop = titleLabel_->frame().maxY() + byScreenWidth(6, 5, 6, 6);
    // Needs the read count's frame, so that label is placed first. With the title ending at 34 on
    // a 375 screen, the abstract starts at 39; a count 15 high in a row of 100 starts at 71,
    // leaving at most 32. If there is no room the height is still 5.
    const double absHeight = std::max(5.0, std::min(contextLabel_->sizeThatFits(Size(textWidth, 0)).height,
                                                    remarkLabel_->frame().minY() - absTop));
    contextLabel_->setFrame(Rect(textLeft, absTop, textWidth, absHeight));
}

// Lengths are in UTF-16 units. With the limit of 29 on a 375 screen, a text of 29 stays whole
// while one of 30 is cut to 27; nothing is appended to mark the cut.
std::string FruitDetailCell::shownAbstract(const std::string& abs) {
    const size_t limit = static_cast<size_t>(byScreenWidth(27, 29, 31, 29));
    return utf16Length(abs) > limit ? utf16SubstringTo(abs, limit - 2) : abs;
}

void FruitDetailCell::setValueWithDataModel(const CropDetailModel& model) {
    setUpAllSubViews();
    // The cover, a complete address. Without one a reused row shows the placeholder, not the
    // picture of the article it showed before.
    picImage_->setImageWithURL(model.cover.value_or(""), "defaultSmall.jpg", progressiveLoad());
    // The title on one line, clipped.
    titleLabel_->setLineBreakMode(LineBreakMode::Clipping);
    titleLabel_->setText(model.title.value_or(""));
    // The abstract, cut to the limit and line-spaced.
    desTextl_ = shownAbstract(model.abs.value_or(""));
    contextLabel_->setText(desTextl_);
    // The length passed is that of the cut text, so the spacing and font cover what is shown and
    // do not reach past its end.
    contextLabel_->setAttributedText(
        UILabelAttributeText::addAttributedStringWithLineSpace_WithText_withFontSize_withLength_withType(
            5, desTextl_, static_cast<unsigned>(byScreenWidth(13, 14, 14, 13)), utf16Length(desTextl_), ""));
    contextLabel_->setTextColor(WnsUtils::colorWithHexString("444444"));
    // The read count.
    remarkLabel_->setText(fruitdetail::readCountText(model.readCount));
    // The abstract's height and the read count's width depend on the new texts, so the frames must
    // be worked out again.
    setNeedsLayout();
}
