#pragma once
// What the circle screens share when they open another screen: the login page for a signed-out
// user, a scene of the storyboard "Emergency" pushed with the bottom bar hidden, and whether a
// screen is the last of its navigation stack.

#include <memory>
#include <string>

#include "platform/foundation/json.h"

namespace platform {
class ViewControllerBase;
}

namespace circlenav {

// Pushes the login page (PersonalCenterVC titled "登录"), animated, with the bottom bar hidden.
void pushLoginPage(platform::ViewControllerBase& from);
// Opens the scene `identifier` of the storyboard "Emergency" that way.
void openEmergencyScene(platform::ViewControllerBase& from, const std::string& identifier);
// A reply's `code` read as an integer (a number, or a text of digits); 0 when it is neither.
long long codeAsInteger(const std::optional<platform::Json>& reply);

}  // namespace circlenav
