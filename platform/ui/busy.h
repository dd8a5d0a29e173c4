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

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

class Control;

class BusyHold {
  public:
    // One hold over several controls (null ones are skipped).
    static std::shared_ptr<BusyHold> over(const std::vector<std::shared_ptr<Control>>& controls);
    // A hold of no control that calls `letGo` once, when it lets go: for busy states kept elsewhere
    // (BusyRows).
    static std::shared_ptr<BusyHold> calling(std::function<void()> letGo);
    ~BusyHold();
    BusyHold(const BusyHold&) = delete;
    BusyHold& operator=(const BusyHold&) = delete;

    // Lets go at once; a second call does nothing.
    void release();
    bool isHeld() const { return held_; }

    struct Mark;

  private:
    explicit BusyHold(std::vector<Mark> marks, std::function<void()> letGo = nullptr);
    std::vector<Mark> marks_;
    std::function<void()> letGo_;
    bool held_ = true;
};

// Whether any hold on the control is held.
bool isBusy(const Control& control);
// A hold on one control.
std::shared_ptr<BusyHold> holdBusy(Control& control);

// `handler` wrapped to let go of `hold` once it has run; copies of the wrapper share the hold.
template <class F>
auto releasingAfter(std::shared_ptr<BusyHold> hold, F handler) {
    return [hold = std::move(hold), handler = std::move(handler)](auto&&... args) mutable {
        handler(std::forward<decltype(args)>(args)...);
        if (hold) hold->release();
    };
}

// The reply handler wrapped so that the control is busy until it has run (or is dropped unrun).
template <class F>
auto busyUntilHandled(Control& control, F handler) {
    return releasingAfter(holdBusy(control), std::move(handler));
}

}  // namespace platform
