/*
 * Puts progress overlays and short text hints on the display, and remembers one overlay per screen
 * in a table shared by the process. showHudInView_hint files its overlay through setHUD, and
 * hideHud finds it again through HUD. Hints bypass the table and go away on a timer. HUD and
 * setHUD check for the main thread and drop the entries of gone screens before they touch the
 * table.
 */
#include "common/uiviewcontroller_hud.h"

#include <map>

#include "common/app_links.h"
#include "platform/foundation/main_thread.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

using namespace platform;

namespace {

// The kept overlays by screen. An entry counts only while its screen lives (a new screen at the
// address of a gone one gets none); entries of gone screens are dropped at each use.
struct KeptHud {
    std::weak_ptr<Responder> owner;
    std::shared_ptr<ProgressOverlay> hud;
};

// The key is only an address to compare and is never dereferenced; the weak owner beside it tells
// whether the screen still lives.
std::map<const ViewControllerBase*, KeptHud>& keptHuds() {
    static std::map<const ViewControllerBase*, KeptHud> table;
    return table;
}

}  // namespace

void UIViewControllerHUD::forgetForNextLaunch() {
    keptHuds().clear();
}

namespace {

void dropHudsOfGoneScreens() {
    std::erase_if(keptHuds(), [](const auto& entry) { return entry.second.owner.expired(); });
}

double hintOffsetForScreen() {
    return Screen::height() == 568 ? 200 : 150;
}

}  // namespace

std::shared_ptr<ProgressOverlay> UIViewControllerHUD::HUD(const ViewControllerBase& controller) {
    assertMainThread(__PRETTY_FUNCTION__);
    dropHudsOfGoneScreens();
    auto it = keptHuds().find(&controller);
    if (it == keptHuds().end() || it->second.owner.lock().get() != &controller) return nullptr;
    return it->second.hud;
}

void UIViewControllerHUD::setHUD(ViewControllerBase& controller, std::shared_ptr<ProgressOverlay> hud) {
    assertMainThread(__PRETTY_FUNCTION__);
    dropHudsOfGoneScreens();
    // Empty when no shared pointer owns the screen. Its end could then not be noticed, so nothing
    // is kept for it, and any entry at that address goes, just as when `hud` is null.
    std::weak_ptr<Responder> owner = controller.weak_from_this();
    if (!hud || owner.expired()) {
        keptHuds().erase(&controller);
        return;
    }
    keptHuds()[&controller] = KeptHud{std::move(owner), std::move(hud)};
}

void UIViewControllerHUD::showHudInView_hint(ViewControllerBase& controller,
                                             const std::shared_ptr<View>& view, const std::string& hint) {
    if (!view) return;
    auto hud = View::create<ProgressOverlay>(view);
    hud->setLabelText(hint);
    // Hidden, it leaves the view, so that repeated calls do not pile up hidden overlays.
    hud->setRemoveFromSuperViewOnHide(true);
    view->addSubview(hud);
    hud->show(true);
    setHUD(controller, hud);
}

void UIViewControllerHUD::showHint(ViewControllerBase& controller, const std::string& hint) {
    showHint_yOffset(controller, hint, 0);
}

void UIViewControllerHUD::showHint_yOffset(ViewControllerBase&, const std::string& hint, float yOffset) {
    std::shared_ptr<View> window = AppLinks::window();
    if (!window) return;
    auto hud = ProgressOverlay::showAddedTo(window, true);
    hud->setUserInteractionEnabled(false);
    hud->setMode(ProgressOverlayMode::Text);
    hud->setLabelText(hint);
    hud->setMargin(kHintMargin);
    // A `yOffset` of 30 gives 230 on a 568-point-high screen and 180 on others; a negative one
    // moves the hint up.
    hud->setYOffset(hintOffsetForScreen() + yOffset);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(true, kHintSeconds);
}

void UIViewControllerHUD::hideHud(ViewControllerBase& controller) {
    // The entry stays in the table after hiding, so HUD still returns this overlay until another
    // is set or the screen goes.
    if (auto hud = HUD(controller)) hud->hide(true);
}
