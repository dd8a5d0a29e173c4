/*
 * Pushes the login page or an "Emergency" scene from a given screen, and reads the `code` of a
 * server reply leniently.
 */
#include "crops/circle_navigation.h"

#include <cstdlib>

#include "common/emergency_scene.h"
#include "common/personal_center_vc.h"
#include "platform/ui/navigation_controller.h"

using namespace platform;

namespace circlenav {

void pushLoginPage(ViewControllerBase& from) {
    auto login = ViewControllerBase::create<PersonalCenterVC>();
    login->setTitle("登录");
    from.pushHidingBottomBar(login);
}

void openEmergencyScene(ViewControllerBase& from, const std::string& identifier) {
    pushEmergencyScene(from, identifier);
}

// A missing reply or `code` also gives 0, so callers can't tell it from a real 0; 2.9 gives 2,
// "12ab" gives 12.
long long codeAsInteger(const std::optional<Json>& reply) {
    const Json* code = reply ? member(*reply, "code") : nullptr;
    if (!code) return 0;
    if (code->is_number_integer()) return code->get<long long>();
    if (code->is_number()) return static_cast<long long>(code->get<double>());
    if (code->is_string()) return std::atoll(code->get<std::string>().c_str());
    return 0;
}

}  // namespace circlenav
