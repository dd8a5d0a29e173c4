#include "common/toast_helper.h"

#include <algorithm>
#include <vector>

#include "platform/foundation/run_loop.h"
#include "platform/ui/busy.h"
#include "platform/ui/image_view.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/window.h"

using namespace platform;

namespace {

std::shared_ptr<View> viewOrKeyWindow(std::shared_ptr<View> view) {
    if (view) return view;
    return Window::keyWindow();
}

// The self-hiding toasts shown, with the main loop's elapsed time (uptime) at which each hides.
struct ShownToast {
    std::weak_ptr<ProgressOverlay> overlay;
    double hidesAt = 0;
};
std::vector<ShownToast>& shownToasts() {
    static std::vector<ShownToast> toasts;
    return toasts;
}

}  // namespace

void ToastHelper::forgetForNextLaunch() {
    shownToasts().clear();
}

namespace {

// When the last self-hiding toast still showing in `window` hides; none when none shows there. The
// toasts that have hidden (or were hidden early) are forgotten.
std::optional<double> lastToastHidesAt(const Window* window) {
    auto& toasts = shownToasts();
    toasts.erase(std::remove_if(toasts.begin(), toasts.end(),
                                [](const ShownToast& toast) {
                                    auto overlay = toast.overlay.lock();
                                    return !overlay || !overlay->isShowing();
                                }),
                 toasts.end());
    std::optional<double> last;
    for (const auto& toast : toasts) {
        auto overlay = toast.overlay.lock();
        if (overlay->window().get() != window) continue;
        if (!last || toast.hidesAt > *last) last = toast.hidesAt;
    }
    return last;
}

// A self-hiding toast: the icon (if any) above the text.
std::shared_ptr<ProgressOverlay> showToast(const std::string& text, const std::optional<std::string>& icon,
                                           std::shared_ptr<View> view, double seconds) {
    auto target = viewOrKeyWindow(std::move(view));
    if (!target) return nullptr;
    auto overlay = ProgressOverlay::showAddedTo(target, true);
    overlay->setLabelText(text);
    if (icon) {
        auto image = View::create<ImageView>();
        image->setImageNamed(*icon);
        // The overlay shows its custom view at the view's own size: the icon's.
        image->sizeToFit();
        overlay->setCustomView(image);
        overlay->setMode(ProgressOverlayMode::CustomView);
    } else {
        overlay->setMode(ProgressOverlayMode::Text);
    }
    overlay->setRemoveFromSuperViewOnHide(true);
    // A toast on a view too small for it (a list row) shows whole, over the views around it.
    overlay->keepWholeInWindow();
    overlay->hide(true, seconds);
    shownToasts().push_back({overlay, RunLoop::main().uptime() + seconds});
    return overlay;
}

// Shows the error toast on `view` once no other toast shows in its window; nothing when the view is
// in no window.
void showErrorWhenOthersHid(const std::string& text, const std::weak_ptr<View>& weakView) {
    auto view = weakView.lock();
    if (!view || !view->window()) return;
    const auto hidesAt = lastToastHidesAt(view->window().get());
    if (!hidesAt) return ToastHelper::showError_toView(text, view);
    // Checked again then: a toast shown meanwhile is waited for too.
    RunLoop::main().scheduleAt(*hidesAt, [text, weakView] { showErrorWhenOthersHid(text, weakView); });
}

}  // namespace

void ToastHelper::show_icon_view(const std::string& text, const std::string& icon,
                                 std::shared_ptr<View> view) {
    showToast(text, icon, std::move(view), kToastSeconds);
}

void ToastHelper::showError_toView(const std::string& text, std::shared_ptr<View> view) {
    show_icon_view(text, "error.png", std::move(view));
}

void ToastHelper::showSuccess_toView(const std::string& text, std::shared_ptr<View> view) {
    show_icon_view(text, "success.png", std::move(view));
}

std::shared_ptr<ProgressOverlay> ToastHelper::errorToast(const std::string& text,
                                                         std::shared_ptr<View> view) {
    return showToast(text, "error.png", std::move(view), kToastSeconds);
}

std::shared_ptr<ProgressOverlay> ToastHelper::showMessag_toView(const std::string& text,
                                                                std::shared_ptr<View> view) {
    auto target = viewOrKeyWindow(std::move(view));
    if (!target) return nullptr;
    auto overlay = ProgressOverlay::showAddedTo(target, true);
    overlay->setMode(ProgressOverlayMode::Indeterminate);
    overlay->setLabelText(text);
    overlay->setRemoveFromSuperViewOnHide(true);
    return overlay;
}

std::shared_ptr<platform::BusyHold> ToastHelper::waitingFor(const std::string& text,
                                                            std::shared_ptr<View> view, bool bare) {
    std::weak_ptr<ProgressOverlay> shown;
    return waitingFor(text, std::move(view), bare, shown);
}

std::shared_ptr<platform::BusyHold> ToastHelper::waitingFor(const std::string& text,
                                                            std::shared_ptr<View> view, bool bare,
                                                            std::weak_ptr<ProgressOverlay>& shown) {
    auto overlay = showMessag_toView(text, std::move(view));
    shown = overlay;
    if (overlay && bare && overlay->bezelView())
        overlay->bezelView()->setBackgroundColor(platform::Color::clear());
    return platform::BusyHold::calling([shown = std::weak_ptr<ProgressOverlay>(overlay)] {
        if (auto waiting = shown.lock()) waiting->hide(true);
    });
}

void ToastHelper::showHint_icon_view_afterDelay(const std::string& text,
                                                const std::optional<std::string>& icon,
                                                std::shared_ptr<View> view, long delay) {
    showToast(text, icon, std::move(view), static_cast<double>(delay));
}

void ToastHelper::showErrorAfterOtherToasts_toView(const std::string& text, std::shared_ptr<View> view) {
    showErrorWhenOthersHid(text, viewOrKeyWindow(std::move(view)));
}
