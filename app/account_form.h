#pragma once
// The look shared by the login and registration screens: the white bordered text field with its
// icon in a 30-point left margin, the 43-point button, the green / grey colours of a button that may
// go on, and the refusal shake of a button whose input was refused.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view_controller.h"

namespace accountform {

// "#46bc62" and "d6d6d6".
platform::Color readyColor();
platform::Color waitingColor();

// A white field with a 1-point "#e1e1e1" border, corner radius 5, "Arial" 15 and a 30-point left
// margin view holding the icon at (iconX, iconY), 15 wide and field height − 22 high.
std::shared_ptr<platform::TextField> textField(const platform::Rect& frame, const std::string& placeholder,
                                               const std::string& iconName, double iconX, double iconY);

// A full-width button of the screens: the title on the given background.
std::shared_ptr<platform::Button> button(const platform::Rect& frame, const std::string& title,
                                         platform::Color background);

// "#46bc62" when `ready`, else "d6d6d6".
void colourButton(platform::Button& button, bool ready);

// The button's centre moves 30 points to the left at once and springs back in 0.4 s with damping
// 0.2; `completion` runs when the spring ends.
void shake(const std::shared_ptr<platform::View>& button, std::function<void()> completion = {});

// A tap anywhere on the screen's view calls its keyboardHide(); the tap cancels no other touch.
template <class Screen>
void hideKeyboardOnTap(Screen& screen) {
    auto tap = std::make_shared<platform::TapGestureRecognizer>();
    tap->addTarget(screen.template weakAs<Screen>(), &Screen::keyboardHide);
    tap->setCancelsTouchesInView(false);
    screen.view()->addGestureRecognizer(tap);
}

// The navigation bar opaque, bar colour "#212121", tint "#05ceaa", and shown.
void showDarkNavigationBar(platform::ViewControllerBase& screen);

// The user info of "RequestMainVCRefreshData" after a sign-in: {isRefresh: "YES"}. A sign-in whose
// key the disk had no room for is said (kSignInNotKept): it is written once there is room.
void postSignedIn();
inline constexpr const char* kSignInNotKept = "手机存储空间不足，登录状态暂未保存，有空间后将自动保存";

}  // namespace accountform
