#pragma once
// Which load of a stored list a reply belongs to. A list whose first page replaces its rows (the
// question feed, the article feed) begins a new load each time that first page is asked. A request
// that adds rows to the list (a later page, the recommended expert, an advertisement row) is asked
// for the load current then, and its reply adds nothing once another load has begun: its rows would
// join a list they were not asked for (a second expert, a page on top of another first page). This
// holds whenever its reply comes, also when the request path asked it again for the login now.

#include <cstdint>

class ListLoads {
  public:
    struct Load {
        uint64_t number = 0;
    };

    // A first page is asked: every earlier load is replaced.
    Load begin() { return {++newest_}; }
    // The load a request that adds rows is asked for.
    Load current() const { return {newest_}; }
    bool isCurrent(Load load) const { return load.number == newest_; }

  private:
    uint64_t newest_ = 0;
};
