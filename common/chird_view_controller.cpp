/*
 * Gives a pushed screen its background, its visible navigation bar and its back button. The button
 * is built once the view has loaded, from a table of frames chosen by screen width, while the bar
 * is shown again at each appearance because the screens of one stack share it.
 */
#include "common/chird_view_controller.h"

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"

using namespace platform;

namespace {

// Where the arrow and the title sit inside the back button, and the title's size, by screen width.
struct BackButtonMetrics {
    Rect image;
    Rect label;
    double fontSize;
};

// Widths are matched exactly; any other takes the frames of 320 with the type size of 414.
BackButtonMetrics backButtonMetrics(double width) {
    if (width == 320) return {Rect(0, 3, 10, 16), Rect(6, 0, 40, 22), 13};
    // The title's box overlaps the arrow, but its text is centred: two characters of 14 take 28 of
    // the 40, so they start near 8 + 6 = 14, just past the arrow's edge at 12.
    if (width == 375) return {Rect(0, 2, 12, 18), Rect(8, 0, 40, 22), 14};
    if (width == 414) return {Rect(0, 2, 12, 18), Rect(10, 0, 40, 22), 15};
    return {Rect(0, 3, 10, 16), Rect(6, 0, 40, 22), 15};
}

}  // namespace

void ChirdViewController::viewDidLoad() {
    ViewControllerBase::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    setLeftBarButtonItem();
}

void ChirdViewController::viewWillAppear(bool animated) {
    ViewControllerBase::viewWillAppear(animated);
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false);
}

void ChirdViewController::setLeftBarButtonItem() {
    const BackButtonMetrics m = backButtonMetrics(Screen::width());
    // Wide enough for each row of the table, whose title boxes end at 50 at most.
    auto button = View::create<Button>(Rect(0, 10, 60, 22));
    // callBack is virtual, so a tap runs a subclass's override even though the base method is
    // named here.
    button->addTarget(weakAs<ChirdViewController>(), ControlEvent::TouchUpInside,
                      &ChirdViewController::callBack);

    auto arrow = View::create<ImageView>(m.image);
    arrow->setImageNamed("backAim");
    button->addSubview(arrow);

    auto title = View::create<Label>(m.label);
    title->setText("返回");
    title->setTextAlignment(TextAlignment::Center);
    title->setTextColor(Color::white());
    title->setFont(Font::systemFont(m.fontSize));
    button->addSubview(title);

    navigationItem()->setLeftBarButtonItem(BarButtonItem::withCustomView(button));
}

void ChirdViewController::callBack() {
    // Outside a navigation stack there is nothing to pop, and the tap does nothing.
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
