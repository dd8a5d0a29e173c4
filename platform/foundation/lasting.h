#pragma once
// Something that lasts until an act ends, when the act takes more than one request (a thanks that
// then sends the like it implies, an order and then its payment). A busy state (platform::BusyHold)
// is one. While a handler that carries a lasting runs (Carrying: releasingAfter in
// platform/ui/busy.h sets it), every request it starts carries the lasting on: a request path takes
// carryOn() when it sends a request, runs the request's handlers as carrying it, and releases it at
// the request's end (run, dropped or let go unanswered). So a follow-up of a follow-up carries it
// too, and a lasting released by its own handler ends only when the last request it carried on has
// ended.
//
//   auto carried = Lasting::carryOn();                    // a request path, when it sends
//   … at the end: { Lasting::Carrying scope(carried); handler(…); } if (carried) carried->release();
//
// Main thread only: nothing is carried by what runs on another thread.

#include <functional>
#include <memory>

namespace platform {

class Lasting {
  public:
    virtual ~Lasting() = default;
    Lasting(const Lasting&) = delete;
    Lasting& operator=(const Lasting&) = delete;

    // Ends now, or, while requests that carry it on are out, when the last of them has ended; a
    // second call does nothing.
    void release();
    bool isHeld() const { return held_; }

    // While one lives, the handler running now carries `lasting` (null: nothing). Scopes nest.
    class Carrying {
      public:
        explicit Carrying(std::shared_ptr<Lasting> lasting);
        ~Carrying();
        Carrying(const Carrying&) = delete;
        Carrying& operator=(const Carrying&) = delete;

      private:
        bool pushed_ = false;
    };
    // A lasting that keeps every lasting carried now from ending until it ends itself (its release,
    // or its destruction); null when nothing is carried.
    static std::shared_ptr<Lasting> carryOn();

  protected:
    Lasting() = default;
    // Ends at once, whatever carries it on: for a destructor, when nothing can carry it on any more.
    void endNow();
    // What ending does; runs once.
    virtual void ended() = 0;

  private:
    bool held_ = true;
    // Requests out that carry it on, and whether it was released meanwhile.
    int carriedOn_ = 0;
    bool releaseAsked_ = false;
};

}  // namespace platform
