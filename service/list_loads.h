#pragma once
// Which load of a stored list a reply belongs to, and where the list stands: the one owner of a
// paged list's position (whose rows the store holds, how many pages of them, and the cursor its last
// row ends with), kept in the service next to the rows it describes and shared by every screen that
// shows them.
//
// A list whose first page replaces its rows (the question feed, the article feed, each message list)
// begins a new load each time that first page is asked. A request that adds rows to the list (a later
// page, the recommended expert, an advertisement row) is asked for the load current then, and its
// reply adds nothing once another load has begun: its rows would join a list they were not asked for
// (a second expert, a page on top of another first page). Nor does it add anything while the first
// page of its load is still out: that page would replace the rows it added. This holds whenever its
// reply comes, also when the request path asked it again for the login now. A reply that adds nothing
// for either reason is no loaded page (`LoadEnd::replaced`).
//
// The position moves only when a page's rows are in the store, never when a page is asked: asking
// takes nothing, so a load that fails or is replaced has nothing to give back, whatever order the
// loads out together end in. A later page is asked from the position of then (`nextPage`: the page
// after the rows stored, with their cursor) and joins the rows only while that position still holds:
// a page that landed since, or a first page, makes it a page of rows no longer shown, and it adds
// nothing. A list whose rows the store does not hold (another circle's first page replaced them, or
// none came yet) asks its page 1 again.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "service/request_failure.h"

class ListLoads {
  public:
    struct Load {
        uint64_t number = 0;
        // The position the request was asked from (`shownAt_` then).
        uint64_t shownAt = 0;
        // The page asked: 1 a first page, 0 a row that joins the load (an expert, an advertisement).
        int64_t page = 0;
        // The list asked (a circle's crop id, a person's id; "" the whole feed).
        std::string list;
        std::string cursor = "0";
    };

    // The page `list` asks next: the one after the pages of it the store holds, or its page 1 when
    // the store holds none of it.
    int64_t nextPageOf(const std::string& list) const { return holds(list) ? pages_ + 1 : 1; }
    // How many pages of `list` the store holds (0: none of it).
    int64_t pagesOf(const std::string& list) const { return holds(list) ? pages_ : 0; }
    // The cursor the stored rows end with ("0" at the top).
    const std::string& cursor() const { return cursor_; }

    // Page `page` of `list` is asked. Page 1 begins a new load (every earlier one is replaced); a later
    // page is asked for the load current now, from the position of now.
    Load ask(int64_t page, std::string list = {}) {
        if (page <= 1) {
            newest_ = ++begun_;
            return {newest_, shownAt_, 1, std::move(list), "0"};
        }
        return {newest_, shownAt_, page, std::move(list), cursor_};
    }
    // The load a row that joins the list (an expert, an advertisement) is asked for.
    Load current() const { return {newest_, shownAt_, 0, list_, cursor_}; }
    bool isCurrent(const Load& load) const { return load.number == newest_; }

    // Whether the reply of `load` may change the store now: a first page while its load is current;
    // another request while its load is current and its first page stored; a later page only while
    // the position it was asked from still holds.
    bool takes(const Load& load) const {
        if (load.page == 1) return isCurrent(load);
        if (!isCurrent(load) || stored_ != newest_) return false;
        return load.page == 0 || load.shownAt == shownAt_;
    }

    // The page of `load` is in the store. `cursor`: the one its rows end with (none: it brought no
    // row, and the rows stored stay as they were). A first page becomes the stored load; its list is
    // the one the store holds from now on.
    void stored(const Load& load, const std::optional<std::string>& cursor) {
        if (load.page == 1) {
            if (!isCurrent(load)) return;
            stored_ = load.number;
            list_ = load.list;
            pages_ = cursor ? 1 : 0;
            cursor_ = cursor.value_or("0");
            ++shownAt_;
            return;
        }
        if (load.page == 0 || !cursor) return;
        if (pages_ == 0) list_ = load.list;
        pages_ = load.page;
        cursor_ = *cursor;
        ++shownAt_;
    }
    // The first page of `load` failed: the store keeps the rows of the load stored before it, which is
    // the current one again (rows asked for it join them). The position never moved.
    void failed(const Load& load) {
        if (load.page == 1 && isCurrent(load)) newest_ = stored_;
    }
    // The list's rows went from the store with another list's first page (which may bring some of
    // them back as its own): it asks its page 1 next. Its loads out stay: its first page still lands,
    // a later page asked from the rows that went joins nothing.
    void rowsWent() {
        list_.clear();
        pages_ = 0;
        cursor_ = "0";
        ++shownAt_;
    }
    // The list's rows went from the store (their sign-in ended): it asks its page 1 next.
    void forget() {
        newest_ = stored_ = ++begun_;
        list_.clear();
        pages_ = 0;
        cursor_ = "0";
        ++shownAt_;
    }

  private:
    bool holds(const std::string& list) const { return pages_ > 0 && list == list_; }

    uint64_t begun_ = 0;
    uint64_t newest_ = 0;
    // The load whose first page the store holds (0: the rows stored before any first page was asked).
    uint64_t stored_ = 0;
    // The position: whose rows, how many pages of them, the cursor they end with; `shownAt_` counts
    // its changes.
    std::string list_;
    int64_t pages_ = 0;
    std::string cursor_ = "0";
    uint64_t shownAt_ = 0;
};

// What a page's handler reports to its load: whether the page is in the store, and the cursor its
// rows end with (none: the page brought no row).
struct PageStored {
    PageStored(bool isStored, std::optional<std::string> lastRow = std::nullopt)
        : stored(isStored), cursor(std::move(lastRow)) {}
    bool stored;
    std::optional<std::string> cursor;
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
