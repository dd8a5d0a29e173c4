/*
 * Builds the controls of the account screens and runs the small reactions those screens share. The
 * builders return new views that the caller must add to its own view and wire with targets.
 * Nothing is stored between calls: colours are worked out from their hex strings each time they
 * are asked for.
 */
#include "app/account_form.h"

#include "common/notification_names.h"
#include "common/toast_helper.h"
#include "common/uiimage_stretching.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "service/request_manager.h"
#include "service/wns_utils.h"

using namespace platform;

namespace accountform {

Color readyColor() {
    return WnsUtils::colorWithHexString("#46bc62");
}
Color waitingColor() {
    return WnsUtils::colorWithHexString("d6d6d6");
}

std::shared_ptr<TextField> textField(const Rect& frame, const std::string& placeholder,
                                     const std::string& iconName, double iconX, double iconY) {
    auto field = View::create<TextField>(frame);
    field->setBackgroundColor(Color::white());
    field->setBorderColor(WnsUtils::colorWithHexString("#e1e1e1"));
    field->setBorderWidth(1);
    field->setCornerRadius(5);
    field->setPlaceholder(placeholder);
    field->setFont(Font::named("Arial", 15));

    // The icon's offsets count from the corner of this margin view, which is as tall as the field.
    // A 43-point field gives an icon of 15 × 21.
    auto margin = View::create<View>(Rect(0, 0, 30, frame.height()));
    auto icon = View::create<ImageView>(Rect(iconX, iconY, 15, frame.height() - 22));
    icon->setImage(UIImageStretching::StretchingImage(iconName));
    margin->addSubview(icon);
    field->setLeftView(margin);
    field->setLeftViewMode(TextFieldViewMode::Always);
    return field;
}

std::shared_ptr<Button> button(const Rect& frame, const std::string& title, Color background) {
    auto b = View::create<Button>(frame);
    b->setBackgroundColor(background);
    b->setTitle(title);
    b->setTitleColor(Color::white());
    return b;
}

void colourButton(Button& button, bool ready) {
    // Only the colour changes. A waiting button still takes taps, so its handler has to check the
    // input itself.
    button.setBackgroundColor(ready ? readyColor() : waitingColor());
}

void shake(const std::shared_ptr<View>& button, std::function<void()> completion) {
    // Both moves are relative: a centre at 160 jumps to 130 and the spring adds the 30 back. The
    // jump stands outside the animation, which is why it shows at once.
    button->setCenterX(button->centerX() - 30);
    std::weak_ptr<View> weak = button;
    View::animateWithSpring(
        0.4, 0, 0.2, 0, AnimationOptionNone,
        [weak] {
            if (auto b = weak.lock()) b->setCenterX(b->centerX() + 30);
        },
        [completion = std::move(completion)](bool) {
            if (completion) completion();
        });
}

void showDarkNavigationBar(ViewControllerBase& screen) {
    auto nav = screen.navigationController();
    // Without a navigation controller there is no bar to style, and the call does nothing.
    if (!nav) return;
    auto bar = nav->navigationBar();
    bar->setTranslucent(false);
    bar->setBarTintColor(WnsUtils::colorWithHexString("#212121"));
    bar->setTintColor(WnsUtils::colorWithHexString("#05ceaa"));
    nav->setNavigationBarHidden(false);
}

void postSignedIn() {
    // The refresh is posted before the key is looked at, so it goes out even when the key still
    // waits for room.
    NotificationCenter::defaultCenter().post(notification::kRequestMainVCRefreshData, {{"isRefresh", "YES"}});
    if (RequestManager::shareWithMessagesManager()->signInKeyWaitsForRoom())
        ToastHelper::showError_toView(kSignInNotKept, nullptr);
}

}  // namespace accountform
