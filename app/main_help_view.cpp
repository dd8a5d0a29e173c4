/*
 * Builds a strip of two halves, each with an icon, a title and a grey line of text, parted by a
 * thin line. The constructor makes the subviews without positions, and layoutSubviews places them
 * from the view's current size each time it runs. Font sizes and spacings are picked by exact
 * screen width, not by the width of the view.
 */
#include "app/main_help_view.h"

#include "platform/ui/screen.h"
#include "service/wns_utils.h"

using namespace platform;

MainHelpView::MainHelpView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::white());
    setUpAllViews();
}

void MainHelpView::setUpAllViews() {
    const double W = Screen::width();
    // Stays empty for a screen width not listed below, and the labels then keep their default
    // font.
    std::optional<double> titleSize, descriptionSize;
    if (W == 320) {
        titleSize = 16, descriptionSize = 13;
    } else if (W == 375 || W == 414) {
        titleSize = 18, descriptionSize = 14;
    }
    auto label = [&](const char* text, std::optional<double> size, bool grey) {
        auto l = View::create<Label>();
        l->setText(text);
        if (size) l->setFont(Font::systemFont(*size));
        if (grey) l->setTextColor(WnsUtils::colorWithHexString("666666"));
        return l;
    };
    pesticImage_ = View::create<ImageView>();
    pesticImage_->setImageNamed("pesticideEncyclopedia");
    pesticLabel_ = label("农药百科", titleSize, false);
    pesticDescription_ = label("农药成分大全", descriptionSize, true);
    queryImage_ = View::create<ImageView>();
    queryImage_->setImageNamed("queryicon");
    queryLabel_ = label("真假查询", titleSize, false);
    queryDescription_ = label("真假快速查询", descriptionSize, true);
    spaceLine_ = View::create<Label>();
    spaceLine_->setBackgroundColor(WnsUtils::colorWithHexString("CbCbCb"));
    for (const std::shared_ptr<View>& v : std::initializer_list<std::shared_ptr<View>>{
             pesticImage_, pesticLabel_, pesticDescription_, queryImage_, queryLabel_, queryDescription_,
             spaceLine_})
        addSubview(v);
}

void MainHelpView::layoutSubviews() {
    const double w = width(), h = height(), H = Screen::height(), W = Screen::width();
    double t = 17, g = 5, m = 17, s = 34;
    if (W == 320) {
        t = 15, g = 2, m = 17, s = 30;
    } else if (W == 414) {
        t = 19.375, g = 5, m = 25, s = 38.75;
    }
    pesticImage_->setFrame(Rect(m, h / 2 - s / 2 + 1, s, s));
    queryImage_->setFrame(Rect(m + w / 2, h / 2 - s / 2, s, s));
    const double x = m + s + 5;
    auto place = [](const std::shared_ptr<Label>& label, double lx, double ly) {
        label->sizeToFit();
        label->setOrigin(Point(lx, ly));
    };
    place(pesticLabel_, x, h / 2 - t - 5);
    place(queryLabel_, x + w / 2, h / 2 - t - 5);
    place(pesticDescription_, x, pesticLabel_->frame().maxY() + g);
    // The right description also takes its height from the left title, so both descriptions start
    // level. The left title must therefore be sized and placed first.
    place(queryDescription_, x + w / 2, pesticLabel_->frame().maxY() + g);
    // On a screen 568 high the line keeps 10 points free above and below, so a strip 80 high gets
    // a line of 60.
    spaceLine_->setFrame(Rect(w / 2 - 1, H * 10 / 568, 1, h - 2 * H * 10 / 568));
}
