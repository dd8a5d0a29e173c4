#pragma once
// One tap, one request: a control whose action waits for a reply is busy until the reply (or its
// failure) has been handled. A busy control looks as it did and stays enabled, but takes no touches
// (they end on it, so nothing below it gets them either): a second tap cannot send the request again.
//
//   manager->requestWithTel(phone, password, busyUntilHandled(*loginButton_, [weak](bool ok) { … }));
//
//   auto busy = BusyHold::over({barButton, rowButton});     // one request, two buttons that start it
//   manager->collect(…, releasingAfter(busy, [weak](bool ok) { … }));
//
// A hold also lets go when it ends, so a reply handler that is dropped without running (a request
// that calls nothing back) frees its control as well. Holds stack: a control is busy while any hold
// on it is held. Main thread only; a hold that ends on another thread lets go on the main thread.
//
// Every busy state a screen keeps for a request is such a hold, carried by the request's handlers:
// a busy control, a control shown disabled (holdDisabled), a loading flag (BusyFlag), a waiting
// overlay (ToastHelper::waitingFor). It ends when the request ends, whether its handlers ran or the
// request path let them go unrun (an end dropped after a change of sign-in, a follow-up not sent):
// no handler has to clear it, so none can forget to.
//
// An act may take more than one request (a thanks that then sends its like, an order and then its
// payment): a hold is a platform::Lasting (platform/foundation/lasting.h), so while a handler that
// carries it runs (releasingAfter, busyUntilHandled), every request the handler starts carries it on,
// and it lets go only when the act's last request has ended. A step between two requests that waits
// for the user (a password sheet) carries it by holding it until that step hands over or is cancelled.
//
//   auto paying = holdDisabled(*payButton);                 // greyed, no touches
//   manager->pay(…, releasingAfter(paying, [weak](bool ok) { … }));
//   auto loading = loading_.hold();                          // BusyFlag: loading_.isUp() until then
//   manager->page(…, [loading, weak](…) { … });

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/foundation/lasting.h"

namespace platform {

class Control;

class BusyHold final : public Lasting {
  public:
    // One hold over several controls (null ones are skipped); `letGo`, when given, runs once after
    // the hold has let go of them.
    static std::shared_ptr<BusyHold> over(const std::vector<std::shared_ptr<Control>>& controls,
                                          std::function<void()> letGo = nullptr);
    // A hold of no control that calls `letGo` once, when it lets go: for busy states kept elsewhere
    // (BusyRows).
    static std::shared_ptr<BusyHold> calling(std::function<void()> letGo);
    ~BusyHold() override;
    // release(), isHeld(): Lasting's. A hold lets go at once, or when the last request a handler
    // that carried it started has ended.

    struct Mark;

  private:
    explicit BusyHold(std::vector<Mark> marks, std::function<void()> letGo = nullptr);
    void ended() override;
    std::vector<Mark> marks_;
    std::function<void()> letGo_;
};

// Whether any hold on the control is held.
bool isBusy(const Control& control);
// A hold on one control.
std::shared_ptr<BusyHold> holdBusy(Control& control);
// A hold on one control that also shows it disabled (setEnabled(false)) until no hold on it is held
// any more; then it is enabled again.
std::shared_ptr<BusyHold> holdDisabled(Control& control);

// A flag that is up while any hold taken from it is held: a loading flag that comes down with the
// requests that hold it, however they end.
class BusyFlag {
  public:
    std::shared_ptr<BusyHold> hold();
    bool isUp() const { return *holds_ > 0; }

  private:
    std::shared_ptr<int> holds_ = std::make_shared<int>(0);
};

// `handler` wrapped to let go of `hold` once it has run and the requests it started have ended
// (Lasting::carryOn); copies of the wrapper share the hold.
template <class F>
auto releasingAfter(std::shared_ptr<BusyHold> hold, F handler) {
    return [hold = std::move(hold), handler = std::move(handler)](auto&&... args) mutable {
        {
            Lasting::Carrying carrying(hold);
            handler(std::forward<decltype(args)>(args)...);
        }
        if (hold) hold->release();
    };
}

// The reply handler wrapped so that the control is busy until it has run (or is dropped unrun).
template <class F>
auto busyUntilHandled(Control& control, F handler) {
    return releasingAfter(holdBusy(control), std::move(handler));
}

}  // namespace platform
