/*
 * Draws a title beside a coloured bar, above a bottom line. setTitleName measures the text and
 * stores the height in titleH_. layoutSubviews reads that stored height instead of measuring
 * again, and places everything relative to the bar.
 */
#include "common/title_view.h"

#include <algorithm>

#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "service/wns_utils.h"

TitleView::TitleView() {
    setup();
}

TitleView::TitleView(const platform::Rect& frame) : View(frame) {
    setup();
}

void TitleView::setup() {
    spaceLabel_ = View::create<platform::Label>();
    spaceLabel_->setBackgroundColor(WnsUtils::colorWithHexString("#46bc62"));
    titleLabel_ = View::create<platform::Label>();
    titleLabel_->setFont(platform::Font::systemFont(15));
    // Zero means no line limit, so a long title wraps.
    titleLabel_->setNumberOfLines(0);
    spaceLine_ = View::create<platform::View>();
    spaceLine_->setBackgroundColor(WnsUtils::colorWithHexString("#EBEBF1"));
    addSubview(spaceLine_);
    addSubview(spaceLabel_);
    addSubview(titleLabel_);
}

void TitleView::setTitleName(const std::string& titleName) {
    titleName_ = titleName;
    titleH_ = static_cast<unsigned>(getViewHeightWithText(titleName));
    titleLabel_->setText(titleName);
}

double TitleView::getViewHeightWithText(const std::string& text) const {
    double width = platform::Screen::width() - spaceLabel_->frame().maxX() - 17;
    double height = platform::Label::shownTextSize(text, platform::Font::systemFont(16), width).height;
    // The height is capped at 1000 points, however long the text.
    return std::min(height, 1000.0);
}

void TitleView::layoutSubviews() {
    View::layoutSubviews();
    const double h = height();
    const double W = platform::Screen::width();
    spaceLine_->setFrame(platform::Rect(0, h - 1, W, 1));
    // In a view 40 high the bar spans y 10 to 30.
    spaceLabel_->setFrame(platform::Rect(20, h / 4, 5, h / 2));
    const double barRight = spaceLabel_->frame().maxX();
    titleLabel_->setFrame(platform::Rect(barRight + 3, 0, W - barRight - 17, titleH_));
    // Centred on the bar after sizing, so a title taller than the view extends equally above and
    // below.
    titleLabel_->setCenterY(spaceLabel_->centerY());
}
