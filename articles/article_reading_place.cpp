#include "articles/article_reading_place.h"

#include <algorithm>
#include <optional>

#include "platform/ui/table_view.h"

using platform::IndexPath;
using platform::Point;
using platform::TableView;

namespace {

// Scrolls without leaving the content's limits.
void scrollReadingPlaceTo(TableView& table, double y) {
    y = std::clamp(y, table.minimumContentOffset().y, table.maximumContentOffset().y);
    if (table.contentOffset().y != y) table.setContentOffset(Point(table.contentOffset().x, y));
}

// Brings each row before the place on screen once, top to bottom, unless its top already is: the
// table measures a self-sizing row when it lays it out on screen, and a measured row moves the ones
// below it, so each row's place is asked for anew. The place is the anchor row when there is one,
// else the content offset `offset`.
void measureRowsBeforePlace(TableView& table, const std::optional<IndexPath>& anchor, double offset) {
    for (size_t s = 0; s < table.numberOfSections(); ++s) {
        for (size_t r = 0; r < table.numberOfRowsInSection(s); ++r) {
            const IndexPath p{s, r};
            const double rowTop = table.rectForRowAtIndexPath(p).minY();
            if (anchor ? !(p < *anchor) : rowTop >= offset) return;
            const double top = table.contentOffset().y;
            if (rowTop >= top && rowTop < top + table.height()) continue;
            scrollReadingPlaceTo(table, rowTop);
        }
    }
}

bool rowExists(TableView& table, const IndexPath& p) {
    return p.section < table.numberOfSections() && p.row < table.numberOfRowsInSection(p.section);
}

}  // namespace

void reloadKeepingReadingPlace(TableView& table) {
    // The place: the row at the top of the screen and how far into it the screen starts.
    const double offset = table.contentOffset().y;
    std::optional<IndexPath> anchor;
    double intoAnchor = 0;
    if (const auto shown = table.indexPathsForVisibleRows(); !shown.empty()) {
        // The first row that begins on screen is the one being read; the end of the row above it
        // may still show. A row taller than the screen is the anchor itself.
        const auto begins = std::find_if(shown.begin(), shown.end(), [&](const IndexPath& p) {
            return table.rectForRowAtIndexPath(p).minY() >= offset;
        });
        anchor = begins != shown.end() ? *begins : shown.front();
        intoAnchor = offset - table.rectForRowAtIndexPath(*anchor).minY();
    }
    // The new data.
    table.reloadData();
    if (anchor && !rowExists(table, *anchor)) anchor.reset();
    // The rows above the place measured again, then the place back at the top of the screen.
    measureRowsBeforePlace(table, anchor, offset);
    scrollReadingPlaceTo(table, anchor ? table.rectForRowAtIndexPath(*anchor).minY() + intoAnchor : offset);
}
