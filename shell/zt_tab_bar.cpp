#include "shell/zt_tab_bar.h"

#include "platform/image/image.h"
#include "platform/ui/screen.h"
#include "service/wns_utils.h"

using namespace platform;

namespace {

// The dot's offset from the third slot's left edge and its y, by screen width.
struct DotPlace {
    double offset;
    double y;
};

DotPlace dotPlace(double width) {
    if (width == 320) return {-27, 6};
    if (width == 375) return {-29.5, 7};
    if (width == 414) return {-34, 8};
    return {-23, 8};
}

constexpr double kDotSide = 8;
constexpr int kSlots = 5;

}  // namespace

ZTTabBar::ZTTabBar() : ZTTabBar(Rect()) {}

ZTTabBar::ZTTabBar(const Rect& frame) : TabBar(frame) {
    build();
}

void ZTTabBar::build() {
    // No platform background or hairline; the bar's own colour shows.
    setBackgroundImageNamed("");
    setShadowImageNamed("");
    setBackgroundColor(WnsUtils::colorWithHexString("#EBEBF1"));

    const double width = Screen::width();
    const std::string plusImage = (width == 375 || width == 414) ? "publishIcon" : "组-40";
    auto plus = View::create<Button>();
    plus->setBackgroundImageNamed(plusImage, ControlStateNormal);
    plus->setBackgroundImageNamed(plusImage, ControlStateHighlighted);
    if (ImagePtr image = Image::named(plusImage)) plus->setFrame(Rect(0, 0, image->width(), image->height()));
    plus->setAccessibilityIdentifier("plusBtn");
    // Built in the constructor, where the bar has no owner yet: the action reaches the bar through
    // the button's superview.
    plus->addAction(ControlEvent::TouchUpInside, [](Control& sender) {
        if (auto bar = std::dynamic_pointer_cast<ZTTabBar>(sender.superview())) bar->plusBtnClick();
    });
    addSubview(plus);
    plusBtn_ = plus;

    auto dot = View::create<Label>();
    dot->setHidden(true);
    dot->setClipsToBounds(true);
    dot->setCornerRadius(4);
    dot->setBackgroundColor(Color::red());
    addSubview(dot);
    doteLabel_ = dot;
}

void ZTTabBar::plusBtnClick() {
    auto answering = std::dynamic_pointer_cast<ZTTabBarDelegate>(delegate().lock());
    if (answering) answering->tabBarDidClickPlusButton(*this);
}

void ZTTabBar::layoutSubviews() {
    TabBar::layoutSubviews();
    const double w = width();
    const double h = height();
    if (auto plus = plusBtn()) plus->setCenter(Point(w / 2, h / 2));

    const double slot = w / kSlots;
    const DotPlace place = dotPlace(Screen::width());
    if (auto dot = doteLabel()) dot->setFrame(Rect(2 * slot + place.offset, place.y, kDotSide, kDotSide));

    // The item buttons skip the middle slot, which belongs to the plus button.
    int index = 0;
    for (const auto& view : subviews()) {
        if (view->className() != "TabBarButton") continue;
        if (index == 2) index = 3;
        Rect frame = view->frame();
        frame.origin.x = slot * index;
        frame.size.width = slot;
        view->setFrame(frame);
        ++index;
    }
}
