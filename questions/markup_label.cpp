/*
 * Turns taps and long presses on a text label into callbacks. The hit test stores the touched
 * character's index in index_, and the tap handler looks up the run's action id in tapActions_ and
 * passes that stored index on. A long press greys the label and opens the shared edit menu, whose
 * item leads to the shoucang_ callback. Handlers hold the label weakly, so neither the gesture nor
 * the menu keeps it alive.
 */
#include "questions/markup_label.h"

#include "common/screen_observer.h"
#include "platform/ui/gesture.h"
#include "platform/ui/menu_controller.h"
#include "service/wns_utils.h"

using platform::Color;
using platform::GestureRecognizer;
using platform::LabelTap;
using platform::MenuController;

namespace {
const char* const kMenuBackground = "efeff4";
}

// The handlers are attached after construction because they need a weak pointer to the label,
// which requires an owning shared_ptr.
std::shared_ptr<MarkupLabel> MarkupLabel::create(const platform::Rect& frame) {
    auto label = std::make_shared<MarkupLabel>(frame);
    label->installTapHandler();
    label->attachTapHandler();
    return label;
}

MarkupLabel::MarkupLabel(const platform::Rect& frame) : TappableLabel(frame) {
    setBackgroundColor(Color::white());
}

// Setting an id again replaces its action; an empty function makes taps on that id do nothing.
void MarkupLabel::setTapAction(const std::string& actionId, TapAction action) {
    tapActions_[actionId] = std::move(action);
}

void MarkupLabel::installTapHandler() {
    std::weak_ptr<MarkupLabel> weak = weakAs<MarkupLabel>();
    setTapHandler([weak](const LabelTap& tap) {
        auto self = weak.lock();
        if (!self || !tap.attributes.tapAction) return;
        const auto found = self->tapActions_.find(*tap.attributes.tapAction);
        if (found == self->tapActions_.end() || !found->second) return;
        auto action = found->second;  // the action may replace itself
        action(self->index_);
    });
}

LabelTap MarkupLabel::textAtPoint(platform::Point p) const {
    LabelTap tap = TappableLabel::textAtPoint(p);
    // A miss keeps the earlier value: after a hit on character 12, a tap beside the text leaves
    // index_ at 12. The field is mutable because this override is const.
    if (tap.index) index_ = static_cast<int64_t>(*tap.index);
    return tap;
}

void MarkupLabel::copy() {
    platform::Pasteboard::general().setString(text());
    setBackgroundColor(Color::white());
}

void MarkupLabel::attachTapHandler() {
    setUserInteractionEnabled(true);
    longPress_ = std::make_shared<platform::LongPressGestureRecognizer>();
    std::weak_ptr<MarkupLabel> weak = weakAs<MarkupLabel>();
    longPress_->addAction([weak](GestureRecognizer& recognizer) {
        if (auto self = weak.lock()) self->handleTap(recognizer);
    });
    addGestureRecognizer(longPress_);
    menuHideObserver_ = observeForScreen(MenuController::kWillHideNotification, weak, WhileScreen::alive,
                                         &MarkupLabel::menuControllerHide);
}

void MarkupLabel::menuControllerHide() {
    setBackgroundColor(Color::white());
}

void MarkupLabel::handleTap(GestureRecognizer&) {
    // Grey while the menu is (about to be) up.
    setBackgroundColor(WnsUtils::colorWithHexString(kMenuBackground));
    // Own the menu, so that its copy item copies this label.
    becomeFirstResponder();
    // A press that goes on leaves the menu as it is.
    auto& menu = MenuController::shared();
    if (menu.isMenuVisible()) return;
    // "收藏" beside the copy item, pointing at the label.
    std::weak_ptr<MarkupLabel> weak = weakAs<MarkupLabel>();
    menu.setMenuItems({{kShoucangTitle, [weak] {
                            if (auto self = weak.lock()) self->shoucangAction();
                        }}});
    // The rectangle must match the view whose coordinates it uses: frame() belongs to the parent,
    // bounds() to the label itself.
    if (auto parent = superview())
        menu.setTargetRect(frame(), parent);
    else
        menu.setTargetRect(bounds(), weakAs<MarkupLabel>().lock());
    menu.setMenuVisible(true, true);
}

void MarkupLabel::shoucangAction() {
    setBackgroundColor(Color::white());
    if (shoucang_) {
        // Calling a copy lets the handler call setShoucang() without destroying the function that
        // is running.
        auto handler = shoucang_;
        handler();
    }
}
