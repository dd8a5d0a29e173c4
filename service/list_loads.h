#pragma once
// Which load of a stored list a reply belongs to. A list whose first page replaces its rows (the
// question feed, the article feed) begins a new load each time that first page is asked. A request
// that adds rows to the list (a later page, the recommended expert, an advertisement row) is asked
// for the load current then, and its reply adds nothing once another load has begun: its rows would
// join a list they were not asked for (a second expert, a page on top of another first page). Nor
// does it add anything while the first page of its load is still out: that page would replace the
// rows it added. This holds whenever its reply comes, also when the request path asked it again for
// the login now. A reply that adds nothing for either reason is no loaded page (`LoadEnd::replaced`):
// the screen asks the same page again at its next pull, and asks no expert or advertisement for it.
//
// What a load takes from its list when it is asked it gives back when it brings no loaded page, in
// one place for the list's own state and one for a screen's:
// - the list's (the cursor, `lastid`, that a first page resets): `begin(giveBack)`. A first page that
//   fails while its load is current gives back the state of the load stored before it, so the next
//   page asked is the one after the last one stored; a first page replaced by a later one gives back
//   nothing (the later one owns the state now).
// - a screen's (the page number it asked, a loaded-once flag it cleared): `TakenForLoad`, given back
//   by the screen's handler with the end it hears.

#include <cstdint>
#include <functional>
#include <utility>

#include "service/request_failure.h"

class ListLoads {
  public:
    struct Load {
        uint64_t number = 0;
    };

    // A first page is asked: every earlier load is replaced. `giveBack` restores what asking it took
    // from the list's state; it runs if the page fails while its load is current. Of first pages out
    // together, the first one's is kept: it restores the state of the load stored before them all.
    Load begin(std::function<void()> giveBack = {}) {
        if (newest_ == stored_) giveBack_ = std::move(giveBack);
        newest_ = ++begun_;
        return {newest_};
    }
    // The load a request that adds rows is asked for.
    Load current() const { return {newest_}; }
    bool isCurrent(Load load) const { return load.number == newest_; }
    // The first page of `load` is in the store (or came empty and left the rows as they were): rows
    // asked for it may join it from now on.
    void firstPageStored(Load load) {
        if (!isCurrent(load)) return;
        stored_ = load.number;
        giveBack_ = nullptr;
    }
    // The first page of `load` failed: the store keeps the rows of the load stored before it, which
    // is the current one again (rows asked for it join them), and gets back what its first page took.
    void firstPageFailed(Load load) {
        if (!isCurrent(load)) return;
        newest_ = stored_;
        if (auto giveBack = std::exchange(giveBack_, nullptr)) giveBack();
    }
    // Whether rows asked for `load` may join the store now: it is current and its first page is there.
    bool takesRows(Load load) const { return isCurrent(load) && stored_ == newest_; }

  private:
    uint64_t begun_ = 0;
    uint64_t newest_ = 0;
    // The load whose first page the store holds (0: the rows stored before any first page was asked).
    uint64_t stored_ = 0;
    // What the first pages out since the stored load took from the list's state.
    std::function<void()> giveBack_;
};

// How a request of a list's load ended, for the screen that asked it. It reads as the success flag
// of the list's operations (YES only when loaded); a screen that must tell a replaced load from a
// failure asks `isReplaced()`: nothing failed, and nothing is said. A failure carries why
// (`failure()`): no reply, or the server's refusal with its reason, for the screen to say.
class LoadEnd {
  public:
    enum Kind { loaded, failed, replaced };
    LoadEnd(Kind kind) : kind_(kind) {}
    LoadEnd(RequestFailure failure) : kind_(failed), failure_(std::move(failure)) {}
    operator bool() const { return kind_ == loaded; }
    bool isReplaced() const { return kind_ == replaced; }
    Kind kind() const { return kind_; }
    const RequestFailure& failure() const { return failure_; }

  private:
    Kind kind_;
    RequestFailure failure_;
};

// A value of a screen's list state that a load set when it was asked (the page number, a loaded-once
// flag), with the value it held before. The screen hands it the end of the load: a load that brought
// no loaded page gives the value back, unless something set it again since (a later load owns it
// then). A first page gives back only when it failed: one that a later first page replaced leaves
// the page of the load that replaced it. A later page gives back whenever it added nothing.
template <class T>
class TakenForLoad {
  public:
    TakenForLoad(T& slot, T value, bool firstPage) : before_(slot), taken_(value), firstPage_(firstPage) {
        slot = std::move(value);
    }
    // `slot` is the one given at the making (the screen's, alive while its handler runs).
    void ended(const LoadEnd& end, T& slot) const {
        const bool givesBack = firstPage_ ? end.kind() == LoadEnd::failed : !end;
        if (givesBack && slot == taken_) slot = before_;
    }

  private:
    T before_;
    T taken_;
    bool firstPage_;
};
