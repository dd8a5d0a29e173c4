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

#include <cstdint>

class ListLoads {
  public:
    struct Load {
        uint64_t number = 0;
    };

    // A first page is asked: every earlier load is replaced.
    Load begin() {
        newest_ = ++begun_;
        return {newest_};
    }
    // The load a request that adds rows is asked for.
    Load current() const { return {newest_}; }
    bool isCurrent(Load load) const { return load.number == newest_; }
    // The first page of `load` is in the store (or came empty and left the rows as they were): rows
    // asked for it may join it from now on.
    void firstPageStored(Load load) {
        if (isCurrent(load)) stored_ = load.number;
    }
    // The first page of `load` failed: the store keeps the rows of the load stored before it, which
    // is the current one again (rows asked for it join them).
    void firstPageFailed(Load load) {
        if (isCurrent(load)) newest_ = stored_;
    }
    // Whether rows asked for `load` may join the store now: it is current and its first page is there.
    bool takesRows(Load load) const { return isCurrent(load) && stored_ == newest_; }

  private:
    uint64_t begun_ = 0;
    uint64_t newest_ = 0;
    // The load whose first page the store holds (0: the rows stored before any first page was asked).
    uint64_t stored_ = 0;
};

// How a request of a feed's load ended, for the screen that asked it. It reads as the success flag
// of the feed's operations (YES only when loaded); a screen that must tell a replaced load from a
// failure asks `isReplaced()`: nothing failed, and nothing is said.
class LoadEnd {
  public:
    enum Kind { loaded, failed, replaced };
    LoadEnd(Kind kind) : kind_(kind) {}
    operator bool() const { return kind_ == loaded; }
    bool isReplaced() const { return kind_ == replaced; }
    Kind kind() const { return kind_; }

  private:
    Kind kind_;
};
