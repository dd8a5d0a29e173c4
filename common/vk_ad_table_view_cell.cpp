/*
 * Lays out the advertisement row and supplies the two hooks that turn the server's cover and title
 * into what is shown. The views are placed top down from the given width, each offset building on
 * the one above.
 */
#include "common/vk_ad_table_view_cell.h"

#include "platform/foundation/text.h"

using platform::Rect;

namespace {
constexpr double kAdMargin = 12;
// The picture's proportions, as its size suffix asks for it.
constexpr double kAdPictureRatio = 352.0 / 702.0;
}  // namespace

std::shared_ptr<VKADTableViewCell> VKADTableViewCell::create() {
    return platform::View::fromNib<VKADTableViewCell>();
}

VKADTableViewCell::VKADTableViewCell() : FeedADCell(kReuseIdentifier) {
    adTitle()->setNumberOfLines(1);
}

std::string VKADTableViewCell::pictureAddress(const std::string& cover) const {
    return cover + "@1e_1c_702w_352h";
}

std::string VKADTableViewCell::titleText(const std::string& title) const {
    // Only the plain space is removed, before counting. Length is in UTF-16 units, so an emoji
    // beyond U+FFFF counts as two.
    const std::string joined = platform::replaceAll(title, " ", "");
    return platform::utf16Length(joined) >= 17 ? platform::utf16SubstringTo(joined, 16) : joined;
}

std::optional<double> VKADTableViewCell::layoutContentForWidth(double width) {
    const double lineHeight = 24;
    adTitle()->setFrame(Rect(kAdMargin, 10, width - 2 * kAdMargin - 32, lineHeight));
    layoutButtons(width, 10 + lineHeight / 2);
    const double pictureWidth = width - 2 * kAdMargin;
    // At width 375 the picture is 351 wide and 176 high, from y 42 to 218.
    adButton()->setFrame(Rect(kAdMargin, 10 + lineHeight + 8, pictureWidth, pictureWidth * kAdPictureRatio));
    return layoutBottomGap(adButton()->frame().maxY() + 12, width);
}
