/*
 * Draws one case as a picture, a title and up to three keyword chips on a tinted band. The
 * initWithFrame factory runs setup, which builds the subviews once; setPropertierWithModel then
 * fills them and asks for a layout. Every frame is worked out in layoutSubviews from the tile's
 * size and the current texts, since the title's height moves the chips and each chip's width moves
 * the next one.
 */
#include "crops/difficult_disease_cell.h"

#include <algorithm>
#include <cmath>

#include "crops/menu_detail_text_model.h"
#include "platform/foundation/encoding.h"
#include "platform/foundation/settings.h"
#include "platform/ui/screen.h"
#include "platform/ui/text/font.h"
#include "service/wns_utils.h"

using namespace platform;

namespace {
constexpr const char* kBackground = "#EBEBF1";
// Room between a keyword and the edges of its green chip.
constexpr double kKeywordChipPadding = 6;
}  // namespace

std::shared_ptr<DifficultDiseaseCell> DifficultDiseaseCell::initWithFrame(const Rect& frame) {
    auto tile = View::create<DifficultDiseaseCell>(frame);
    tile->setup();
    return tile;
}

DifficultDiseaseCell::DifficultDiseaseCell(const Rect& frame) : View(frame) {}

void DifficultDiseaseCell::setup() {
    // A second call returns here, so the subviews are built and added once.
    if (bgView_) return;
    bgView_ = View::create<View>();
    bgView_->setBackgroundColor(WnsUtils::colorWithHexString(kBackground));
    // The band and the rule only draw; a touch on them belongs to the tile's row.
    bgView_->setUserInteractionEnabled(false);
    // The band is added first so that the picture, title and chips are drawn over it.
    addSubview(bgView_);

    pImageView_ = View::create<ImageView>();
    addSubview(pImageView_);

    titleLabel_ = View::create<Label>();
    titleLabel_->setFont(Font::systemFont(14));
    titleLabel_->setNumberOfLines(0);
    addSubview(titleLabel_);

    descriptionLabel_ = creatDescroiptionLabel();
    secondDescription_ = creatDescroiptionLabel();
    thirdDescription_ = creatDescroiptionLabel();

    spcaeLine_ = View::create<View>();
    spcaeLine_->setBackgroundColor(WnsUtils::colorWithHexString(kBackground));
    spcaeLine_->setUserInteractionEnabled(false);
    addSubview(spcaeLine_);
}

// The label is already a subview when it is returned, so the caller only has to keep it; clipping
// makes the background follow the rounded corners.
std::shared_ptr<Label> DifficultDiseaseCell::creatDescroiptionLabel() {
    auto label = View::create<Label>();
    label->setBackgroundColor(WnsUtils::colorWithHexString("#46bc62"));
    label->setFont(Font::systemFont(12));
    label->setTextColor(Color::white());
    label->setTextAlignment(TextAlignment::Center);
    label->setCornerRadius(3);
    label->setClipsToBounds(true);
    addSubview(label);
    return label;
}

void DifficultDiseaseCell::layoutSubviews() {
    View::layoutSubviews();
    if (!bgView_) return;
    const double W = width(), h = height();
    bgView_->setFrame(Rect(10, 10, W - 20, h - 20));
    // The picture is 4:3 inside margins of 10: a tile 80 high gives it 80 by 60, and the title
    // then starts at 10 + 80 + 10 = 100.
    pImageView_->setFrame(Rect(10, 10, (h - 20) / 3 * 4, h - 20));

    const double titleX = pImageView_->frame().maxX() + 10;
    titleLabel_->setFrame(Rect(titleX, 15, std::max(0.0, bgView_->frame().maxX() - titleX), 20));
    titleLabel_->sizeToFit();

    // Keywords sit close under a title of two lines, lower under one of a single line.
    const double top = titleLabel_->frame().maxY() + (titleLabel_->height() > 25 ? 1 : 17);
    double left = pImageView_->frame().maxX() + 10;
    for (const auto& keyword : {descriptionLabel_, secondDescription_, thirdDescription_}) {
        // A chip holds its word with room on both sides; no word, no chip.
        const double chipWidth =
            keyword->text().empty()
                ? 0
                : std::ceil(keyword->sizeThatFits(Size(0, 18)).width) + 2 * kKeywordChipPadding;
        // A word measuring 23.4 gives a chip of 24 + 12 = 36; starting at 100 it ends at 136, and
        // the next one starts at 146.
        keyword->setFrame(Rect(left, top, chipWidth, 18));
        left = keyword->frame().maxX() + 10;
    }

    spcaeLine_->setFrame(Rect(10, pImageView_->frame().maxY() + 10, Screen::width() - 30, 1));
}

// Needs the subviews from setup, as it uses them without a check.
void DifficultDiseaseCell::setPropertierWithModel(const MenuDetailTextModel& model) {
    titleLabel_->setText(model.name.value_or(""));
    if (model.imageUrl)
        pImageView_->setImageWithURL(
            Settings::shared().staticResourceAddress() + *model.imageUrl + "@1e_1c_90w_80h",
            "defaultSmall.jpg");
    else
        pImageView_->setImageNamed("defaultSmall.jpg");
    const std::shared_ptr<Label> labels[] = {descriptionLabel_, secondDescription_, thirdDescription_};
    for (size_t i = 0; i < 3; ++i) {
        // Labels past the end of the list get an empty text, which clears a keyword left from an
        // earlier entry; keywords after the third are ignored.
        const std::string keyword = i < model.keyWord.size() ? model.keyWord[i] : std::string();
        labels[i]->setText(percentDecode(keyword).value_or(keyword));
    }
    setNeedsLayout();
}
