/*
 * Lays out an advert cell with a picture button on the left and a title above an abstract on its
 * right. The picture's width lives in a constraint: awakeMemberSizes sets it for the screen class,
 * and layoutContentForWidth reads it back to compute the frames. A change of size therefore shows
 * only at the next layout.
 */
#include "common/vk_ad_small_image_table_view_cell.h"

#include <algorithm>

#include "common/cell_helpers.h"
#include "platform/foundation/color.h"
#include "platform/ui/text/font.h"

using platform::Font;
using platform::Rect;
using platform::Size;

namespace {
constexpr double kSmallAdMargin = 12;
// The picture's height to its width.
constexpr double kSmallAdPictureRatio = 0.75;
}  // namespace

std::shared_ptr<VKADSmallImageTableViewCell> VKADSmallImageTableViewCell::create() {
    return platform::View::fromNib<VKADSmallImageTableViewCell>();
}

VKADSmallImageTableViewCell::VKADSmallImageTableViewCell() : FeedADCell(kReuseIdentifier) {
    adTitle()->setNumberOfLines(2);
    adABS_ = platform::View::create<platform::Label>();
    adABS_->setNumberOfLines(2);
    adABS_->setFont(Font::systemFont(14));
    adABS_->setTextColor(platform::colorFromHex("#999999"));
    // Index 0 puts the label behind the content view's other subviews.
    contentView()->insertSubview(adABS_, 0);
    imageWidth_ =
        cell_helpers::constantConstraint(adButton(), platform::LayoutAttribute::Width, 87, "imageWidth");
    contentView()->addConstraint(imageWidth_);
}

void VKADSmallImageTableViewCell::awakeMemberSizes(bool narrow, bool wide) {
    adABS_->setFont(Font::systemFont(narrow ? 13 : wide ? 15 : 14));
    imageWidth_->setConstant(narrow ? 80 : wide ? 90 : 87);
}

void VKADSmallImageTableViewCell::showAbstract(const std::string& abstract) {
    adABS_->setAttributedText(lineSpaced(abstract));
}

std::optional<double> VKADSmallImageTableViewCell::layoutContentForWidth(double width) {
    const double pictureWidth = imageWidth_->constant();
    // Widths of 80, 87 and 90 give heights of 60, 65.25 and 67.5.
    const double pictureHeight = pictureWidth * kSmallAdPictureRatio;
    adButton()->setFrame(Rect(kSmallAdMargin, 12, pictureWidth, pictureHeight));
    const double x = kSmallAdMargin + pictureWidth + 10;
    // The title is 30 points narrower than the abstract. In a 375-point cell with an 87-point
    // picture, x is 109, the title gets 224 and the abstract 254.
    const double titleWidth = width - x - kSmallAdMargin - 30;
    const Size title = adTitle()->sizeThatFits(Size(titleWidth, 0));
    adTitle()->setFrame(Rect(x, 12, titleWidth, title.height));
    layoutButtons(width, 12 + 11);
    const double textWidth = width - x - kSmallAdMargin;
    const Size abstract = adABS_->sizeThatFits(Size(textWidth, 0));
    // Needs the title's frame set above, as the abstract starts 6 points below it.
    adABS_->setFrame(Rect(x, adTitle()->frame().maxY() + 6, textWidth, abstract.height));
    // The taller side decides: an 87-point picture ends at 77.25, so `bottom` is at least 89.25
    // however short the text.
    const double bottom = std::max(adButton()->frame().maxY(), adABS_->frame().maxY()) + 12;
    return layoutBottomGap(bottom, width);
}
