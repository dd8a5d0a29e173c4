#pragma once
// The on-screen keyboard. A text field or text view that becomes first responder shows it; giving
// up first responder hides it (unless focus moves straight to another text input, which keeps it).
// Each change posts on the default notification centre, at once:
//   "UIKeyboardWillChangeFrameNotification", then "UIKeyboardWillShowNotification" or
//   "UIKeyboardWillHideNotification";
// and kAnimationDuration (0.25 s) later on the main loop's clock:
//   "UIKeyboardDidShowNotification" or "UIKeyboardDidHideNotification", then
//   "UIKeyboardDidChangeFrameNotification".
// User info (text values, read them with frameFrom / durationFrom):
//   "UIKeyboardFrameBeginUserInfoKey", "UIKeyboardFrameEndUserInfoKey": "{{x, y}, {w, h}}" in screen
//   points; a shown keyboard sits at the bottom of the screen, a hidden one just below it;
//   "UIKeyboardAnimationDurationUserInfoKey": "0.25".
// The keyboard is heightForWidth(screen width) high (216 up to 320 points wide, 226 up to 375, 271
// above) — or setKeysHeight() for a test — or as high as the input's inputView when it has one; an
// inputAccessoryView adds its height on top.
//
// On screen the keyboard is a view ("Keyboard") in the key window at its frame, in front of the
// window's other subviews: it is drawn, takes the touches over it, and holds the input view in place
// of the keys ("KeyboardKeys") with the accessory view above, both as wide as the screen. It leaves
// the window when the keyboard hides.

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/notification_center.h"
#include "platform/ui/geometry.h"

namespace platform {

class View;

class Keyboard {
  public:
    static constexpr const char* kWillShowNotification = "UIKeyboardWillShowNotification";
    static constexpr const char* kDidShowNotification = "UIKeyboardDidShowNotification";
    static constexpr const char* kWillHideNotification = "UIKeyboardWillHideNotification";
    static constexpr const char* kDidHideNotification = "UIKeyboardDidHideNotification";
    static constexpr const char* kWillChangeFrameNotification = "UIKeyboardWillChangeFrameNotification";
    static constexpr const char* kDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
    static constexpr const char* kFrameBeginKey = "UIKeyboardFrameBeginUserInfoKey";
    static constexpr const char* kFrameEndKey = "UIKeyboardFrameEndUserInfoKey";
    static constexpr const char* kDurationKey = "UIKeyboardAnimationDurationUserInfoKey";
    static constexpr double kAnimationDuration = 0.25;

    static double heightForWidth(double screenWidth);
    static bool isVisible();
    // The keyboard's frame now (below the screen when hidden).
    static Rect frame();
    static Rect frameFrom(const Notification& note);
    static double durationFrom(const Notification& note);

    // Shows the keyboard at `height` with keys (a shown keyboard that changes height posts again).
    static void show(double height);
    // Shows the keyboard for an input: its input view in place of the keys (null: the keys) and its
    // accessory view on top (or none). Posts only when the frame changes.
    static void showFor(const std::shared_ptr<View>& inputView, const std::shared_ptr<View>& accessoryView);
    static void hide();
    // Forgets the keyboard's state without posting and takes its view off screen (tests).
    static void reset();

    // The keys' height from now on (none: heightForWidth of the screen), for tests of screens that
    // branch on the keyboard's height.
    static void setKeysHeight(std::optional<double> height);
    static double keysHeight();
    // The keyboard's view while it is shown in a window, else null.
    static std::shared_ptr<View> view();
};

}  // namespace platform
