/*
 * Small static helpers over platform views: edge lines, rounding, groups of subviews, nib loading,
 * remote pictures, the launch window and layer animations. They keep no state of their own; what
 * they set lives in the view, its layer or the platform. Borders and animations take effect on the
 * view passed in, while removal of views is posted to the main queue and picture results come back
 * later through callbacks. The picture helpers return early for an absent address, and then no
 * callback follows.
 */
#include "common/uiview_extend.h"

#include <numbers>

#include "platform/foundation/dispatch.h"
#include "platform/ui/application.h"
#include "platform/ui/storyboard.h"

using platform::Color;
using platform::ImagePtr;
using platform::Rect;
using platform::View;

// --- UIView(Extend) ---

std::shared_ptr<View> UIViewExtend::addSingleBorder_color_width(View& view, int direction, const Color& color,
                                                                double width) {
    // Bounds rather than frame, because the line is placed in the view's own coordinates. In a 100
    // by 40 view with thickness 1, the bottom line (2) becomes Rect(0, 39, 100, 1) and the right
    // one (3) becomes Rect(99, 0, 1, 40).
    Rect b = view.bounds();
    Rect frame;
    unsigned mask = 0;
    switch (direction) {
        case 0:
            frame = Rect(0, 0, b.width(), width);
            // The flexible margin is the one opposite the edge, so a change of height goes there.
            // The thickness is not flexible and stays as given.
            mask = platform::FlexibleWidth | platform::FlexibleBottomMargin;
            break;
        case 1:
            frame = Rect(0, 0, width, b.height());
            mask = platform::FlexibleHeight | platform::FlexibleRightMargin;
            break;
        case 2:
            frame = Rect(0, b.height() - width, b.width(), width);
            // Here the top margin takes up the change: when the view grows from 40 to 60 high, a
            // line of thickness 1 moves from y 39 to y 59.
            mask = platform::FlexibleWidth | platform::FlexibleTopMargin;
            break;
        case 3:
            frame = Rect(b.width() - width, 0, width, b.height());
            mask = platform::FlexibleHeight | platform::FlexibleLeftMargin;
            break;
        default:
            // Leaves before a line is made, so an unknown direction adds nothing to the view and
            // the caller has to expect null.
            return nullptr;
    }
    auto line = View::create(frame);
    line->setBackgroundColor(color);
    line->setAutoresizingMask(mask);
    view.addSubview(line);
    return line;
}

void UIViewExtend::setRadius(View& view, double radius) {
    // A width of 40 with radius 0 gives 20, a circle when the view is square. The half is worked
    // out once from the present width, so call this after the view has its size, and again if the
    // size changes.
    view.setCornerRadius(radius <= 0 ? view.width() / 2 : radius);
    view.setClipsToBounds(true);
}

void UIViewExtend::setBorder_width(View& view, const Color& color, double width) {
    view.setBorderColor(color);
    view.setBorderWidth(width);
}

void UIViewExtend::debug_width(View& view, const Color& color, double width) {
    setBorder_width(view, color, width);
}

void UIViewExtend::addSubviewsWithArray(View& view, const std::vector<std::shared_ptr<View>>& views) {
    // Null entries are skipped, so a caller can pass optional views without filtering. The rest
    // are added in the order of the list.
    for (const auto& v : views)
        if (v) view.addSubview(v);
}

void UIViewExtend::removeViews(std::vector<std::shared_ptr<View>> views) {
    // The block owns the list, and its shared pointers keep the views alive until it has run.
    // Callers should not count on the views being gone when this returns.
    platform::dispatchMain([views = std::move(views)] {
        for (const auto& v : views)
            if (v) v->removeFromSuperview();
    });
}

std::shared_ptr<View> UIViewExtend::viewFromXIB(const std::string& className) {
    return platform::Nib::instantiate(className);
}

// --- UITableViewCell(Extend) ---

std::shared_ptr<platform::TableViewCell> UITableViewCellExtend::cellWithTableView(
    platform::TableView& tableView, const std::string& className) {
    // The class name plays no part in the dequeue; it matters only when the table has no cell to
    // hand back.
    if (auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier)) return cell;
    // The cast gives null when the nib's view is not a table view cell, so the result needs a
    // check.
    return std::dynamic_pointer_cast<platform::TableViewCell>(platform::Nib::instantiate(className));
}

// --- UIImageView(SD), UIButton(SD) ---

void UIImageViewSD::imageWithUrlStr_phImage(platform::ImageView& view, const std::optional<std::string>& url,
                                            const std::string& placeholder) {
    // Leaves the view as it is, earlier picture included. An empty string is not absent and still
    // goes on to the loader.
    if (!url) return;
    view.setImageWithURL(*url, placeholder);
}

void UIImageViewSD::imageWithUrlStr_phImage_progressBlock_completedBlock(
    platform::ImageView& view, const std::optional<std::string>& url, const std::string& placeholder,
    Progress progress, Completed completed) {
    if (!url) return;
    platform::ImageLoadOptions options;
    options.retryFailed = true;
    options.lowPriority = true;
    view.setImageWithURL(
        *url, placeholder, options,
        [completed = std::move(completed)](ImagePtr image, const std::optional<platform::Error>& error) {
            // Calling an empty std::function throws, so callers may leave the callback out only
            // because of this check.
            if (completed) completed(std::move(image), error);
        },
        std::move(progress));
}

void UIButtonSD::imageWithUrlStr_phImage(platform::Button& button, const std::optional<std::string>& url,
                                         const std::string& placeholder) {
    if (!url) return;
    button.setImageWithURL(*url, placeholder);
}

void UIButtonSD::imageWithUrlStr_phImage_state_completedBlock(const std::shared_ptr<platform::Button>& button,
                                                              const std::optional<std::string>& url,
                                                              const std::string& placeholder, unsigned state,
                                                              Completed completed) {
    // On this path `completed` is never called, so a caller must not wait for it.
    if (!url || !button) return;
    // With an empty placeholder the button keeps its present image until the new one arrives.
    if (!placeholder.empty()) button->setImage(platform::Image::named(placeholder), state);
    // Held weakly so that a running load does not keep the button alive. Once the button is gone,
    // the result is dropped and `completed` is not called either.
    std::weak_ptr<platform::Button> weak = button;
    platform::ImageLoader::shared().load(button.get(), *url, platform::ImageLoadOptions{},
                                         [weak, state, completed = std::move(completed)](
                                             ImagePtr image, const std::optional<platform::Error>& error,
                                             platform::ImageCacheType, const std::string&) {
                                             auto b = weak.lock();
                                             if (!b) return;
                                             // Has to come before the callback, which is given the
                                             // image by move. A failed load without an image
                                             // leaves the placeholder showing.
                                             if (image) b->setImage(image, state);
                                             if (completed) completed(std::move(image), error);
                                         });
}

// --- UIWindow(Launch) ---

std::shared_ptr<platform::Window> UIWindowLaunch::appWindow() {
    auto& app = platform::Application::shared();
    app.setStatusBarHidden(false);
    app.setStatusBarStyle(platform::StatusBarStyle::LightContent);
    // No root controller is set here; the window comes back without content.
    auto window = View::create<platform::Window>();
    window->setBackgroundColor(Color::white());
    window->makeKeyAndVisible();
    return window;
}

// --- CALayer(Anim) ---

void CALayerAnim::anim_shake_duration_repeatCount(View& view, std::vector<double> values, double duration,
                                                  double repeatCount) {
    platform::LayerAnimation shake;
    shake.keyPath = "transform.rotation.z";
    // The angles are absolute, and the animation is removed at its end, so a list ending in 0
    // returns an unrotated view to rest without a jump.
    shake.values = std::move(values);
    shake.duration = duration;
    shake.repeatCount = repeatCount;
    shake.removedOnCompletion = true;
    view.addAnimation(shake, "rotation");
}

void CALayerAnim::anim_revers_duration_isReverse_repeatCount_timingFuncName(
    View& view, int direction, double duration, bool isReverse, double repeatCount,
    const std::string& timingFuncName) {
    static constexpr const char* kKey = "reversAnim";
    // Done before the direction is checked, which is what lets an out-of-range direction serve as
    // a way to stop the turn.
    view.removeAnimation(kKey);
    static constexpr const char* kAxes[] = {"transform.rotation.x", "transform.rotation.y",
                                            "transform.rotation.z"};
    // Also guards the index into kAxes, which has entries for 0 to 2.
    if (direction < 0 || direction > 2) return;
    platform::LayerAnimation turn;
    turn.keyPath = kAxes[direction];
    turn.values = {0, std::numbers::pi};
    turn.duration = duration;
    // Reversing adds the way back to each cycle: with a duration of 0.5 and a repeat count of 2,
    // the whole runs 2 seconds instead of 1.
    turn.autoreverses = isReverse;
    turn.repeatCount = repeatCount;
    turn.timingFunction = timingFuncName;
    turn.removedOnCompletion = true;
    view.addAnimation(turn, kKey);
}
