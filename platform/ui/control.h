#pragma once
// Controls: views with enabled / selected / highlighted state that send actions for events.
//
//   button->addTarget(weakAs<LoginViewController>(), ControlEvent::TouchUpInside,
//                     &LoginViewController::loginBtnClick);          // member: f(vc) or f(vc, sender)
//   field->addAction(ControlEvent::EditingChanged, [weak](Control& sender) { … });
//
// A target is held weakly: once it is released its actions are skipped (and dropped). A plain action
// is held as given, so it should capture its owner weakly.

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/ui/view.h"

namespace platform {

enum class ControlEvent : unsigned {
    TouchDown = 1 << 0,
    TouchDownRepeat = 1 << 1,
    TouchDragInside = 1 << 2,
    TouchDragOutside = 1 << 3,
    TouchDragEnter = 1 << 4,
    TouchDragExit = 1 << 5,
    TouchUpInside = 1 << 6,
    TouchUpOutside = 1 << 7,
    TouchCancel = 1 << 8,
    ValueChanged = 1 << 12,
    EditingDidBegin = 1 << 16,
    EditingChanged = 1 << 17,
    EditingDidEnd = 1 << 18,
    EditingDidEndOnExit = 1 << 19,
    AllTouchEvents = 0x0FFF,
    AllEditingEvents = 0x000F0000,
    AllEvents = 0xFFFFFFFF,
};
constexpr ControlEvent operator|(ControlEvent a, ControlEvent b) {
    return static_cast<ControlEvent>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool intersects(ControlEvent a, ControlEvent b) {
    return (static_cast<unsigned>(a) & static_cast<unsigned>(b)) != 0;
}

// Control states as flags; Normal is the absence of the others.
enum ControlState : unsigned {
    ControlStateNormal = 0,
    ControlStateHighlighted = 1 << 0,
    ControlStateDisabled = 1 << 1,
    ControlStateSelected = 1 << 2,
};

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

class Control : public View {
  public:
    using Action = std::function<void(Control& sender)>;

    using View::View;
    std::string className() const override { return "Control"; }

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e);
    bool isSelected() const { return selected_; }
    void setSelected(bool s);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h);
    // The current state flags (disabled, highlighted, selected).
    unsigned state() const;

    ContentHorizontalAlignment contentHorizontalAlignment() const { return hAlign_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment a) {
        hAlign_ = a;
        setNeedsLayout();
    }
    ContentVerticalAlignment contentVerticalAlignment() const { return vAlign_; }
    void setContentVerticalAlignment(ContentVerticalAlignment a) {
        vAlign_ = a;
        setNeedsLayout();
    }

    // A plain action for the events.
    void addAction(ControlEvent events, Action action);
    // An action on a target held weakly; `f` is called as f(target, sender) or f(target), so a member
    // function pointer works as well as a lambda.
    template <class T, class F>
    void addTarget(const std::weak_ptr<T>& target, ControlEvent events, F f) {
        addEntry(target, events, [target, f](Control& sender) {
            if (auto t = target.lock()) {
                if constexpr (std::is_invocable_v<F, T&, Control&>)
                    std::invoke(f, *t, sender);
                else
                    std::invoke(f, *t);
            }
        });
    }
    template <class T, class F>
    void addTarget(const std::shared_ptr<T>& target, ControlEvent events, F f) {
        addTarget(std::weak_ptr<T>(target), events, f);
    }
    // Removes the target's actions for any of the events.
    void removeTarget(const std::shared_ptr<void>& target, ControlEvent events = ControlEvent::AllEvents);
    void removeAllActions() { entries_.clear(); }
    // Number of live actions registered for any of the events.
    size_t actionCount(ControlEvent events) const;

    // Runs the actions for the events, in the order they were added.
    void sendActionsForControlEvents(ControlEvent events);

    // Tracking: a touch down highlights; lifting inside (with 70 points of slack, as the phone allows)
    // sends TouchUpInside, outside TouchUpOutside.
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;
    bool isTracking() const { return tracking_; }

  protected:
    // Called after enabled, selected or highlighted changed.
    virtual void stateDidChange() {}
    // Called once TouchUpInside has been decided, before the actions run (a switch toggles here).
    virtual void willSendTouchUpInside() {}

  private:
    struct Entry {
        bool weakTarget;
        std::weak_ptr<void> target;
        ControlEvent events;
        Action action;
    };
    void addEntry(std::weak_ptr<void> target, ControlEvent events, Action action);
    bool insideWithSlack(Point p) const;

    std::vector<Entry> entries_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
    ContentHorizontalAlignment hAlign_ = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment vAlign_ = ContentVerticalAlignment::Center;
};

}  // namespace platform
