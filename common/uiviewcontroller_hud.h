#pragma once
// UIViewController(HUD): text hints and one kept overlay for any screen.
//
//   UIViewControllerHUD::showHudInView_hint(*self, self->view(), "正在提交");  // kept as the HUD
//   …
//   UIViewControllerHUD::hideHud(*self);
//   UIViewControllerHUD::showHint(*self, "已复制");  // text alone on the window, gone after 2 s
//
// The kept overlay belongs to its screen: it is held while the screen lives and let go once the
// screen is gone. Main thread only.

#include <memory>
#include <string>

namespace platform {
class ProgressOverlay;
class View;
class ViewControllerBase;
}  // namespace platform

struct UIViewControllerHUD {
    // Seconds a hint stays before it hides itself.
    static constexpr double kHintSeconds = 2.0;
    static constexpr double kHintMargin = 10;

    // The overlay kept for the screen (none until one is set or shown).
    static std::shared_ptr<platform::ProgressOverlay> HUD(const platform::ViewControllerBase& controller);
    static void setHUD(platform::ViewControllerBase& controller,
                       std::shared_ptr<platform::ProgressOverlay> hud);

    // A new overlay with the text as its label, added to `view`, shown animated and kept as the HUD.
    static void showHudInView_hint(platform::ViewControllerBase& controller,
                                   const std::shared_ptr<platform::View>& view, const std::string& hint);
    // The text alone in an overlay on the application's window that lets touches through, below the
    // centre (200 points on a 568-point-high screen, 150 on any other), hiding itself after 2 s.
    static void showHint(platform::ViewControllerBase& controller, const std::string& hint);
    // The same, moved down by `yOffset` more points.
    static void showHint_yOffset(platform::ViewControllerBase& controller, const std::string& hint,
                                 float yOffset);
    // Hides the kept overlay, animated.
    static void hideHud(platform::ViewControllerBase& controller);
    // No overlay is kept for any screen: the process that kept them is gone (a kill).
    static void forgetForNextLaunch();
};
