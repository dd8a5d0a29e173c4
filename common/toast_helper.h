#pragma once
// The toasts and the waiting overlay that every screen uses: an icon with a short text that hides
// itself, or a spinner with a text that the caller hides. Each call makes its own overlay on the
// given view (the key window when none), which leaves that view when it is hidden.
//
//   ToastHelper::showError_toView("网络错误", nullptr);          // "error.png", gone after 0.9 s
//   auto wait = ToastHelper::showMessag_toView("正在加载", view()); // …
//   wait->hide(true);
//
// An overlay is hidden through the handle its caller was given (the overlay, or the hold of
// waitingFor), never found again as "the topmost overlay of the view": another overlay may lie on top
// of it by then (a toast of a load that failed meanwhile).

#include <memory>
#include <optional>
#include <string>

namespace platform {
class BusyHold;
class ProgressOverlay;
class View;
}  // namespace platform

class ToastHelper {
  public:
    // Seconds a success or error toast stays.
    static constexpr double kToastSeconds = 0.9;
    // The toasts shown are forgotten: the process that showed them is gone (a kill).
    static void forgetForNextLaunch();

    static void show_icon_view(const std::string& text, const std::string& icon,
                               std::shared_ptr<platform::View> view);
    static void showError_toView(const std::string& text, std::shared_ptr<platform::View> view);
    static void showSuccess_toView(const std::string& text, std::shared_ptr<platform::View> view);
    // As showError_toView, and the toast shown, for a caller that may hide it before its time: it
    // hides it by this handle, never as whatever overlay lies on top of the view.
    static std::shared_ptr<platform::ProgressOverlay> errorToast(const std::string& text,
                                                                 std::shared_ptr<platform::View> view);
    // The waiting overlay; the caller hides it.
    static std::shared_ptr<platform::ProgressOverlay> showMessag_toView(const std::string& text,
                                                                        std::shared_ptr<platform::View> view);
    // The waiting overlay a screen shows for a request: shown now, and hidden when the hold lets go.
    // The request's handlers carry the hold (platform/ui/busy.h), so the overlay goes when the
    // request ends, its handlers dropped unrun included; a hold nobody keeps hides it at once.
    // `bare`: a spinner on a clear box.
    [[nodiscard]] static std::shared_ptr<platform::BusyHold> waitingFor(const std::string& text,
                                                                        std::shared_ptr<platform::View> view,
                                                                        bool bare = false);
    // As waitingFor, and `shown` names the overlay, for a screen that hides it before the request
    // ends (it hides that overlay, by this handle, and no other).
    [[nodiscard]] static std::shared_ptr<platform::BusyHold> waitingFor(
        const std::string& text, std::shared_ptr<platform::View> view, bool bare,
        std::weak_ptr<platform::ProgressOverlay>& shown);
    // A toast with the icon (none: the text alone) that hides after `delay` whole seconds.
    static void showHint_icon_view_afterDelay(const std::string& text, const std::optional<std::string>& icon,
                                              std::shared_ptr<platform::View> view, long delay);
    // An error toast that covers no other: while a self-hiding toast shows in the view's window (a
    // payment's outcome on the window), it waits until the last of them has hidden, so each stays
    // readable for its whole time. When the view is in no window by then (its screen left or was
    // covered), nothing is said. The view is held weakly meanwhile.
    static void showErrorAfterOtherToasts_toView(const std::string& text,
                                                 std::shared_ptr<platform::View> view);
};
