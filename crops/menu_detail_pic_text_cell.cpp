/*
 * Builds and fills a row that stacks a picture, a marked name line and a description, and measures
 * its own height. The factory in registerNib creates the views first and colours them afterwards;
 * setPropertiesWithModel then puts in an entry's texts and picture, and layoutContentForWidth
 * places everything from the picture downwards. The methods reach the views through weak outlets
 * and skip their work when a view they need is gone.
 */
#include "crops/menu_detail_pic_text_cell.h"

#include <algorithm>
#include <cmath>

#include "crops/menu_detail_pic_model.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/text.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/text/font.h"
#include "service/wns_utils.h"

using namespace platform;

namespace {

// The nib's layout: 10 from each side, the picture 4:3 across the row, the name line 24 high with
// its mark, the description in as many lines as it needs.
constexpr double kPicTextSide = 10;
constexpr double kNameHeight = 24;
constexpr double kCountWidth = 50;
constexpr double kPicTextCountHeight = 22;
// Serves both as the length test and as the cut in shownDescription, so the two stay in step.
constexpr size_t kDescriptionLimit = 30;
constexpr const char* kPicTextAccent = "#46bc62";

}  // namespace

void MenuDetailPicTextCell::registerNib() {
    Nib::registerView(kNibName, [] {
        auto cell = View::create<MenuDetailPicTextCell>();
        // This has to come before awakeFromNib, which colours the views through the outlets and
        // would silently skip them while those are empty.
        cell->loadNibContent();
        cell->awakeFromNib();
        return cell;
    });
}

MenuDetailPicTextCell::MenuDetailPicTextCell()
    : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier) {
    setSelectionStyle(TableViewCellSelectionStyle::None);
}

void MenuDetailPicTextCell::loadNibContent() {
    auto image = View::create<ImageView>();
    image->setContentMode(ContentMode::ScaleAspectFill);
    image->setClipsToBounds(true);
    auto count = View::create<Label>();
    count->setFont(Font::systemFont(12));
    count->setTextAlignment(TextAlignment::Center);
    // This label never gets a text; its background colour alone makes the mark before the name.
    auto decorate = View::create<Label>();
    auto name = View::create<Label>();
    name->setFont(Font::boldSystemFont(16));
    auto description = View::create<Label>();
    description->setFont(Font::systemFont(13));
    description->setTextColor(WnsUtils::colorWithHexString("#666666"));
    // Zero lifts the line limit, so the measuring in layoutContentForWidth covers the whole text.
    description->setNumberOfLines(0);

    auto content = contentView();
    content->setBackgroundColor(Color::white());
    // The picture goes in first, so the count label, which overlaps its corner, is drawn above it.
    for (const std::shared_ptr<View>& v :
         {std::shared_ptr<View>(image), std::shared_ptr<View>(count), std::shared_ptr<View>(decorate),
          std::shared_ptr<View>(name), std::shared_ptr<View>(description)})
        content->addSubview(v);
    cropImage_ = image;
    picCount_ = count;
    decorateLable_ = decorate;
    cropName_ = name;
    des_ = description;
}

void MenuDetailPicTextCell::awakeFromNib() {
    if (auto count = picCount()) count->setBackgroundColor(Color::rgba(0, 0, 0, 0.3));
    if (auto decorate = decorateLable())
        decorate->setBackgroundColor(WnsUtils::colorWithHexString(kPicTextAccent));
}

std::string MenuDetailPicTextCell::shownDescription(const std::optional<std::string>& sysptom) {
    const std::string text = sysptom.value_or("");
    // The length is counted in UTF-16 units, so an emoji can count as two. A text of 29 units is
    // returned as it is; one of exactly 30 loses nothing but still gets the dots.
    if (utf16Length(text) < kDescriptionLimit) return text;
    return formatString("%@....", {utf16Truncate(text, kDescriptionLimit)});
}

void MenuDetailPicTextCell::setPropertiesWithModel(const MenuDetailPicModel& model) {
    auto name = cropName();
    auto image = cropImage();
    auto description = des();
    auto count = picCount();
    // Either the whole entry is shown or nothing changes. The mark is not checked, since it looks
    // the same for every entry.
    if (!name || !image || !description || !count) return;

    name->setText(model.name.value_or(""));
    // The path is joined directly to the static resource address, so it has to be relative to it.
    // An unset path builds no address and shows the local picture instead; a path that is set but
    // empty still takes the first branch.
    if (model.imageUrl)
        image->setImageWithURL(
            Settings::shared().staticResourceAddress() + *model.imageUrl + "@1e_1c_400w_400h", "default");
    else
        image->setImageNamed("default");
    description->setText(shownDescription(model.sysptom));
    // A count of "12" reads "12图". Without one the label is hidden as well as emptied, since its
    // dark background would otherwise remain on the picture.
    if (model.imageCount) {
        count->setHidden(false);
        count->setText(formatString("%@图", {*model.imageCount}));
        count->setTextColor(WnsUtils::colorWithHexString(kPicTextAccent));
    } else {
        count->setHidden(true);
        count->setText("");
    }
    setNeedsLayout();
}

std::optional<double> MenuDetailPicTextCell::layoutContentForWidth(double width) {
    auto name = cropName();
    auto image = cropImage();
    auto description = des();
    auto count = picCount();
    auto decorate = decorateLable();
    if (!name || !image || !description || !count || !decorate) return std::nullopt;

    // At a width of 375, inner is 355 and the picture is round(266.25) = 266 high, from 10 to 276.
    // The count label then starts at 315, 254, flush with the picture's bottom right corner.
    const double inner = std::max(0.0, width - 2 * kPicTextSide);
    image->setFrame(Rect(kPicTextSide, kPicTextSide, inner, std::round(inner * 3 / 4)));
    count->setFrame(Rect(image->frame().maxX() - kCountWidth, image->frame().maxY() - kPicTextCountHeight,
                         kCountWidth, kPicTextCountHeight));
    // The offsets centre the mark on the name line: in the example the mark spans 288 to 304 and
    // the name 284 to 308, both around 296. The name starts 9 in, which leaves 6 after the 3 wide
    // mark.
    decorate->setFrame(Rect(kPicTextSide, image->frame().maxY() + 12, 3, 16));
    name->setFrame(Rect(kPicTextSide + 9, image->frame().maxY() + 8, std::max(0.0, inner - 9), kNameHeight));
    // The height follows from the text wrapped at the inner width, so the text must be set before
    // the row is measured. A description 32 high would run from 312 to 344 and make the row 354
    // high.
    const double descriptionHeight = std::ceil(description->sizeThatFits(Size(inner, 0)).height);
    description->setFrame(Rect(kPicTextSide, name->frame().maxY() + 4, inner, descriptionHeight));
    return std::ceil(description->frame().maxY() + kPicTextSide);
}
