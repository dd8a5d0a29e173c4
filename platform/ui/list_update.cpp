/*
 * Checks a batch of list changes against the old row counts and works out where each new row comes
 * from. Sections are matched first, old to new, because the row steps need that mapping to know
 * which sections carry rows over. Rows named by old place and by new place are then checked
 * separately. Last, each new section is filled: placed rows take their named positions and the
 * staying rows fill the gaps in order. A contradiction at any step gives no result at all.
 */
#include "platform/ui/list_update.h"

#include <algorithm>
#include <set>

namespace platform {

bool ListUpdate::empty() const {
    return deletedSections.empty() && insertedSections.empty() && reloadedSections.empty() &&
           deletedRows.empty() && insertedRows.empty() && reloadedRows.empty() && movedRows.empty();
}

namespace {

template <class T>
bool allUnique(const std::vector<T>& values) {
    // A set drops duplicates, so it is smaller than the list when a value occurs twice.
    std::set<T> seen(values.begin(), values.end());
    return seen.size() == values.size();
}

}  // namespace

std::optional<ListUpdateResult> applyListUpdate(const std::vector<size_t>& oldRowCounts, const ListUpdate& u,
                                                const std::function<size_t(size_t)>& rowsInNewSection) {
    const size_t oldSections = oldRowCounts.size();

    // --- sections ---
    std::set<size_t> deletedSections(u.deletedSections.begin(), u.deletedSections.end());
    std::set<size_t> reloadedSections(u.reloadedSections.begin(), u.reloadedSections.end());
    std::set<size_t> insertedSections(u.insertedSections.begin(), u.insertedSections.end());
    if (deletedSections.size() != u.deletedSections.size() ||
        reloadedSections.size() != u.reloadedSections.size() ||
        insertedSections.size() != u.insertedSections.size())
        return std::nullopt;
    // A section cannot be both deleted and reloaded in one batch.
    for (size_t s : deletedSections)
        if (s >= oldSections || reloadedSections.count(s)) return std::nullopt;
    for (size_t s : reloadedSections)
        if (s >= oldSections) return std::nullopt;
    // Cannot go below zero, because the deleted sections are by now known to be distinct and in
    // range.
    const size_t newSections = oldSections - deletedSections.size() + insertedSections.size();
    for (size_t t : insertedSections)
        if (t >= newSections) return std::nullopt;

    std::vector<std::optional<size_t>> oldOfNew(newSections);  // none: an inserted section
    std::vector<std::optional<size_t>> newOfOld(oldSections);
    {
        size_t s = 0;
        // Surviving old sections keep their order and fill the new places that no insert claims.
        // With three old sections, deleting 0 and inserting 1 gives new 0 from old 1, new 1
        // without a source and new 2 from old 2.
        for (size_t t = 0; t < newSections; ++t) {
            if (insertedSections.count(t)) continue;
            while (deletedSections.count(s)) ++s;
            oldOfNew[t] = s;
            newOfOld[s] = t;
            ++s;
        }
    }
    // A section made anew takes no row changes: its rows all come from the data source.
    auto oldSectionTakesRows = [&](size_t s) {
        return s < oldSections && newOfOld[s] && !reloadedSections.count(s);
    };
    auto newSectionTakesRows = [&](size_t t) {
        return t < newSections && oldOfNew[t] && !reloadedSections.count(*oldOfNew[t]);
    };

    // --- rows named by old place ---
    // Changes to rows of a section the batch deletes or reloads are part of that section's change
    // (a fetched-results controller reports them too): they are checked and then left out.
    std::set<IndexPath> deletedRows(u.deletedRows.begin(), u.deletedRows.end());
    std::set<IndexPath> reloadedRows(u.reloadedRows.begin(), u.reloadedRows.end());
    std::set<IndexPath> movedFrom;
    for (auto& [from, to] : u.movedRows) movedFrom.insert(from);
    if (deletedRows.size() != u.deletedRows.size() || reloadedRows.size() != u.reloadedRows.size() ||
        movedFrom.size() != u.movedRows.size())
        return std::nullopt;
    // One old row may be named only once across deletes, reloads and moves together, so deleting
    // and moving the same row rejects the batch.
    std::vector<IndexPath> oldPlaces;
    oldPlaces.insert(oldPlaces.end(), deletedRows.begin(), deletedRows.end());
    oldPlaces.insert(oldPlaces.end(), reloadedRows.begin(), reloadedRows.end());
    oldPlaces.insert(oldPlaces.end(), movedFrom.begin(), movedFrom.end());
    if (!allUnique(oldPlaces)) return std::nullopt;
    for (const IndexPath& p : oldPlaces)
        if (p.section >= oldSections || p.row >= oldRowCounts[p.section]) return std::nullopt;

    // --- rows named by new place ---
    // Likewise rows placed into a section the batch inserts or reloads.
    std::vector<IndexPath> newPlaces(u.insertedRows);
    for (auto& [from, to] : u.movedRows) newPlaces.push_back(to);
    if (!allUnique(newPlaces)) return std::nullopt;
    // Only the section can be checked here. The row limit depends on how many rows stay, so it is
    // checked while the section is filled.
    for (const IndexPath& p : newPlaces)
        if (p.section >= newSections) return std::nullopt;
    // For each new section, the rows that arrive in it: their new row number and the old place
    // they come from, if they have one.
    std::vector<std::vector<std::pair<size_t, std::optional<IndexPath>>>> placed(newSections);
    for (const IndexPath& p : u.insertedRows)
        if (newSectionTakesRows(p.section)) placed[p.section].push_back({p.row, std::nullopt});
    for (auto& [from, to] : u.movedRows) {
        // A row moving out of a section made anew arrives as a new row; one moving into such a
        // section simply leaves its old place.
        if (newSectionTakesRows(to.section))
            placed[to.section].push_back(
                {to.row, oldSectionTakesRows(from.section) ? std::optional<IndexPath>(from) : std::nullopt});
    }

    ListUpdateResult result;
    result.sources.resize(newSections);
    result.sectionSources.resize(newSections);
    for (size_t t = 0; t < newSections; ++t) {
        auto& rows = result.sources[t];
        if (!newSectionTakesRows(t)) {
            // An inserted or reloaded section takes its row count from the callback, and none of
            // its rows has a source.
            rows.assign(rowsInNewSection(t), std::nullopt);
            continue;
        }
        size_t s = *oldOfNew[t];
        result.sectionSources[t] = s;
        std::vector<std::optional<IndexPath>> staying;
        for (size_t r = 0; r < oldRowCounts[s]; ++r) {
            IndexPath p{s, r};
            if (deletedRows.count(p) || movedFrom.count(p)) continue;
            // A reloaded row still takes up a slot among the staying rows, but without a source,
            // so its neighbours keep their order around it.
            staying.push_back(reloadedRows.count(p) ? std::nullopt : std::optional<IndexPath>(p));
        }
        size_t count = staying.size() + placed[t].size();
        rows.assign(count, std::nullopt);
        std::vector<bool> taken(count, false);
        for (auto& [row, source] : placed[t]) {
            // Places beyond the final count would leave a hole, so they reject the whole batch.
            if (row >= count) return std::nullopt;
            taken[row] = true;
            rows[row] = source;
        }
        size_t next = 0;
        // Placed rows are distinct and in range, so the free slots match the staying rows exactly.
        // With three old rows, deleting 0 and inserting at 1 gives old 1, a new row, old 2.
        for (size_t r = 0; r < count; ++r)
            if (!taken[r]) rows[r] = staying[next++];
    }
    return result;
}

}  // namespace platform
