/*
 * Builds a banner with an icon, a title, a description, an arrow and a bottom line. The
 * constructor creates the subviews and their fonts once, and layoutSubviews positions them
 * whenever it runs. Horizontal positions come from the screen's width rather than the view's, so
 * the banner is laid out as if it spans the screen.
 */
#include "app/quick_ask_view.h"

#include "platform/ui/screen.h"
#include "service/wns_utils.h"

using namespace platform;

QuickAskView::QuickAskView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::white());
    setUpViews();
}

void QuickAskView::setUpViews() {
    askImage_ = View::create<ImageView>();
    askImage_->setImageNamed("quickAsk");
    askLabel_ = View::create<Label>();
    askLabel_->setText("快速提问");
    descriptionLabel_ = View::create<Label>();
    descriptionLabel_->setText("描述症状，快速回答");
    descriptionLabel_->setTextColor(WnsUtils::colorWithHexString("666666"));
    spaceLine_ = View::create<Label>();
    spaceLine_->setBackgroundColor(WnsUtils::colorWithHexString("CbCbCb"));
    askAimImage_ = View::create<ImageView>();
    askAimImage_->setImageNamed("QuestionAim");
    for (const std::shared_ptr<View>& v : std::initializer_list<std::shared_ptr<View>>{
             askImage_, askLabel_, descriptionLabel_, spaceLine_, askAimImage_})
        addSubview(v);

    const double W = Screen::width();
    // Other widths keep the labels' default fonts.
    if (W == 320) {
        askLabel_->setFont(Font::systemFont(16));
        descriptionLabel_->setFont(Font::systemFont(13));
    } else if (W == 375 || W == 414) {
        askLabel_->setFont(Font::systemFont(18));
        descriptionLabel_->setFont(Font::systemFont(14));
    }
}

void QuickAskView::layoutSubviews() {
    const double W = Screen::width(), H = Screen::height(), h = height();
    double x = 25, iw = 60, ih = 64, t = 5;
    if (W == 320) {
        x = 15, iw = 44, ih = 51.5, t = 2;
    } else if (W == 375) {
        x = 15, iw = 48.5, ih = 51.5, t = 2;
    }
    // Must be set first, since the title and the arrow are placed from this frame and the
    // description from the title. At 320 wide the icon ends at 59 and the title starts at 72.
    askImage_->setFrame(Rect(x, h / 2 - ih / 2, iw, ih));
    askLabel_->sizeToFit();
    askLabel_->setOrigin(Point(askImage_->frame().maxX() + W * 15 / 320 - 2, askImage_->y() + t));
    descriptionLabel_->sizeToFit();
    descriptionLabel_->setOrigin(Point(askLabel_->x(), askLabel_->frame().maxY() + H * 6 / 568));
    const double arrowHeight = H * 17 / 568;
    // Centred on the icon's middle; on a 320 by 568 screen the arrow is 11 by 17.
    askAimImage_->setFrame(
        Rect(W - 30, askImage_->frame().midY() - arrowHeight / 2, W * 11 / 320, arrowHeight));
    spaceLine_->setFrame(Rect(8, h - 1, W - 16, 1));
}
