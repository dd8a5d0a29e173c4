#pragma once
// The one way every paged list adds a page's rows so that it shows an item once, whatever its pages
// repeat (the server's list moved between two pulls, or a pinned item carried again further down):
// - an item an earlier page brought stands once, in its place, with the newer page's values;
// - an item one page carries twice stands at its first place, with its first values;
// - a row that names no item (an advertisement, an expert row, a row being sent) is always added.
// The stored feeds find their rows through StoredItemRows (service/item_rows.h), which decides by it;
// a list kept in memory adds its page with addPageOnce.

#include <string>
#include <unordered_set>
#include <vector>

class ItemsOnce {
  public:
    enum class Step {
        add,    // a row of its own
        renew,  // written into the row an earlier page added
        skip,   // this page carried it already
    };

    // `id` is shown by a row the list held before the page.
    void shown(const std::string& id) {
        if (namesItem(id)) before_.insert(id);
    }

    // What the page does with its row of item `id`.
    Step take(const std::string& id) {
        if (!namesItem(id)) return Step::add;
        if (!page_.insert(id).second) return Step::skip;
        return before_.count(id) ? Step::renew : Step::add;
    }

    // An id absent from a reply is kept as "(null)", a JSON null as "<null>"; an advertisement's
    // place in a page carries "0", and a row being sent "0" or "-" until the server takes it.
    static bool namesItem(const std::string& id) {
        return !id.empty() && id != "0" && id != "-" && id != "(null)" && id != "<null>";
    }

  private:
    std::unordered_set<std::string> before_;
    std::unordered_set<std::string> page_;
};

// Adds `page` to `list` by ItemsOnce, `idOf` giving a row's item id: a renewed item's row takes the
// page's row in its place. Returns how many rows of the page were not added (renewed or skipped).
template <class Row, class IdOf>
size_t addPageOnce(std::vector<Row>& list, const std::vector<Row>& page, IdOf idOf) {
    ItemsOnce once;
    for (const Row& row : list) once.shown(idOf(row));
    size_t notAdded = 0;
    for (const Row& row : page) {
        const std::string id = idOf(row);
        switch (once.take(id)) {
            case ItemsOnce::Step::add:
                list.push_back(row);
                continue;
            case ItemsOnce::Step::renew:
                for (Row& kept : list)
                    if (idOf(kept) == id) {
                        kept = row;
                        break;
                    }
                break;
            case ItemsOnce::Step::skip:
                break;
        }
        ++notAdded;
    }
    return notAdded;
}
