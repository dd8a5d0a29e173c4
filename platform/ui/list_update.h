#pragma once
// One batch of changes to a sectioned list (the rows of a table, the items of a collection) and where
// each old row ends up. Tables and collection views use it to carry their cells, selection and
// measured heights across inserts, deletes, moves and reloads.
//
// As on the phone, the places in one batch are read this way, whatever the order of the calls:
// deletes, reloads and the source of a move name places BEFORE the batch; inserts and the target of a
// move name places AFTER it. A reloaded row keeps its place but comes back fresh (no source).

#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/foundation/index_path.h"

namespace platform {

struct ListUpdate {
    std::vector<size_t> deletedSections;                     // old indices
    std::vector<size_t> insertedSections;                    // new indices
    std::vector<size_t> reloadedSections;                    // old indices
    std::vector<IndexPath> deletedRows;                      // old places
    std::vector<IndexPath> insertedRows;                     // new places
    std::vector<IndexPath> reloadedRows;                     // old places
    std::vector<std::pair<IndexPath, IndexPath>> movedRows;  // old place → new place

    bool empty() const;
    void clear() { *this = ListUpdate(); }
};

struct ListUpdateResult {
    // For each new section, for each of its rows: the old place the row comes from, or none for a
    // row that is new (inserted, reloaded, or in an inserted or reloaded section).
    std::vector<std::vector<std::optional<IndexPath>>> sources;
    // For each new section: the old section it continues, or none for an inserted or reloaded one.
    std::vector<std::optional<size_t>> sectionSources;

    size_t numberOfSections() const { return sources.size(); }
    size_t numberOfRows(size_t section) const { return sources[section].size(); }
};

// Applies `update` to a list with `oldRowCounts` rows per section. `rowsInNewSection(t)` gives the row
// count of new section t where the batch makes it anew (an inserted or reloaded section). None when
// the batch contradicts itself or the old list: a place out of range, a row named twice, a row change
// inside a section that the batch deletes, inserts or reloads.
std::optional<ListUpdateResult> applyListUpdate(const std::vector<size_t>& oldRowCounts,
                                                const ListUpdate& update,
                                                const std::function<size_t(size_t)>& rowsInNewSection);

}  // namespace platform
