#pragma once
// The responder chain and first-responder tracking shared by views and view controllers.

#include <memory>

#include "platform/ui/geometry.h"

namespace platform {

class View;

// One finger on the screen. The driver has one finger at a time.
struct Touch {
    Point windowLocation;      // in the window's space
    Point previousLocation;    // window space, at the last move
    int tapCount = 1;          // 2 for the second tap of a double tap
    double timestamp = 0;      // the main loop's elapsed time (uptime)
    std::weak_ptr<View> view;  // the view the touch began in
    // The location in `view`'s space (null: the window's).
    Point locationIn(const View* view) const;
};

class Responder : public std::enable_shared_from_this<Responder> {
  public:
    virtual ~Responder() = default;

    // View → its controller (when it is a controller's root view) or its superview; controller → the
    // superview of its view, or its parent controller.
    virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    // Takes first-responder status from the current holder (which resigns first). False when this
    // responder can't take it or the holder refuses to give it up.
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    // Takes the status away even when canResignFirstResponder() says no (a forced endEditing).
    void forceResignFirstResponder();
    static std::shared_ptr<Responder> currentFirstResponder();
    // While the holder resigns because another responder is taking over: that responder; else null.
    // Lets the keyboard stay up when focus moves from one field to the next.
    static Responder* incomingFirstResponder();

    // The first responder up the chain (this one included) that is a T, or null.
    template <class T>
    std::shared_ptr<T> findResponder() {
        for (std::shared_ptr<Responder> r = weak_from_this().lock(); r; r = r->nextResponder())
            if (auto t = std::dynamic_pointer_cast<T>(r)) return t;
        return nullptr;
    }

    // The edit menu's copy item shows while the first responder can copy; choosing it calls copy().
    virtual bool canCopy() const { return false; }
    virtual void copy() {}

    // Touch delivery: the window calls these on the view the touch began in. By default each passes
    // the touch to the next responder, so a controller sees touches its views leave alone.
    virtual void touchesBegan(const Touch& touch);
    virtual void touchesMoved(const Touch& touch);
    virtual void touchesEnded(const Touch& touch);
    virtual void touchesCancelled(const Touch& touch);

    // This object as its own type, for subclasses that capture themselves: `weakAs<MyScreen>()`.
    // Null while the object is not (yet) owned by a shared_ptr, as in its constructor.
    template <class T>
    std::shared_ptr<T> sharedAs() {
        return std::dynamic_pointer_cast<T>(weak_from_this().lock());
    }
    template <class T>
    std::weak_ptr<T> weakAs() {
        return sharedAs<T>();
    }

  protected:
    // Hooks for subclasses: called after the status changed.
    virtual void didBecomeFirstResponder() {}
    virtual void didResignFirstResponder() {}
};

// A weak_ptr to a virtual base can't be converted without the object: go through a shared_ptr.
template <class To, class From>
std::weak_ptr<To> weakUpcast(const std::weak_ptr<From>& from) {
    if (auto strong = from.lock()) return std::shared_ptr<To>(strong);
    return {};
}

}  // namespace platform
