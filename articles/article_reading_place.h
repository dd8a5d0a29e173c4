#pragma once
// Keeps the reader's place in an article screen's table across a reload of its data.
//
// After reloadData() the table counts each self-sizing row at its estimate again until the row comes
// on screen. The rows above the reader (the article body alone can be thousands of points tall) would
// shrink to the estimate, the place would slide into rows further down or to the end of the list, and
// scrolling back up would measure the body again and throw the reader into it. Here the first row that
// begins on screen (else the row filling it) is the anchor: after the reload the rows above it come on
// screen once each, so the table measures them as the reader's own scrolling did, and the anchor goes
// back to where it was on screen. A row that comes or goes above it moves what lies above, not the
// reader. Without such a row (the place lies in the table's header, or the
// row is gone) the offset itself is kept.
//
//   reloadKeepingReadingPlace(*tableView_);  // instead of tableView_->reloadData()

namespace platform {
class TableView;
}

void reloadKeepingReadingPlace(platform::TableView& table);
