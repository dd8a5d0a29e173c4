// A section's rows against the plain sum of their heights: rows asked in any order, at heights above,
// at and below the estimate (and none), give the tops, the total and the row under a point that a
// walk over every row gives.

#include "platform/ui/table_section_rows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::TableRow;
using platform::TableSectionRows;

struct KeptRow {
    size_t index;
    double height;
};

struct SectionCase {
    const char* name;
    size_t count;
    double estimate;
    std::vector<KeptRow> asked;  // in the order asked
};

// Every row's height, the estimate where a row was not asked.
std::vector<double> denseHeights(const SectionCase& c) {
    std::vector<double> heights(c.count, c.estimate);
    for (const KeptRow& k : c.asked) heights[k.index] = k.height;
    return heights;
}

TEST(TableSectionRowsTest, TopsTotalAndTheRowUnderAPointMatchAWalkOverEveryRow) {
    const SectionCase cases[] = {
        {"nothing asked", 1000, 44, {}},
        {"asked in order", 10, 44, {{0, 30}, {1, 60}, {2, 44}, {3, 0}, {4, 100}}},
        {"asked out of order", 50, 44, {{20, 10}, {3, 90}, {49, 200}, {0, 44}, {21, 0}, {10, 45}}},
        {"every row asked, no estimate", 6, 0, {{0, 12}, {1, 0}, {2, 30}, {3, 30}, {4, 7.5}, {5, 1}}},
        {"empty section", 0, 44, {}},
    };
    const double start = 120;  // a header above the section
    for (const SectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        TableSectionRows rows(c.count, c.estimate);
        for (const KeptRow& k : c.asked) {
            TableRow row;
            row.index = k.index;
            row.height = k.height;
            rows.add(row);
        }
        rows.placeFrom(start);
        const auto heights = denseHeights(c);
        std::vector<double> tops;
        double y = start;
        for (size_t r = 0; r < c.count; ++r) {
            tops.push_back(y);
            EXPECT_DOUBLE_EQ(rows.top(r), y) << r;
            EXPECT_DOUBLE_EQ(rows.height(r), heights[r]) << r;
            y += heights[r];
        }
        EXPECT_DOUBLE_EQ(rows.totalHeight(), y - start);
        for (const TableRow& kept : rows.kept()) EXPECT_DOUBLE_EQ(kept.top, tops[kept.index]) << kept.index;
        // The first row whose bottom lies below y, for points on, between and past the rows.
        std::vector<double> points{start - 10, start, y, y + 5};
        for (size_t r = 0; r < c.count; ++r) points.insert(points.end(), {tops[r], tops[r] + heights[r] / 2});
        for (double point : points) {
            size_t expected = 0;
            while (expected < c.count && tops[expected] + heights[expected] <= point) ++expected;
            EXPECT_EQ(rows.firstRowEndingBelow(point), expected) << "at " << point;
        }
    }
}

TEST(TableSectionRowsTest, ARowAddedAmongPlacedRowsSitsRightAtOnceAndOnlyMovesTheOthersWhenPlacedAgain) {
    TableSectionRows rows(100, 44);
    TableRow first;
    first.index = 10;
    first.height = 100;
    rows.add(first);
    rows.placeFrom(0);
    TableRow later;
    later.index = 50;
    later.height = 44;
    EXPECT_DOUBLE_EQ(rows.add(later).top, 50 * 44 + 56);
    TableRow earlier;
    earlier.index = 5;
    earlier.height = 10;
    EXPECT_DOUBLE_EQ(rows.add(earlier).top, 5 * 44);
    ASSERT_NE(rows.find(10), nullptr);
    EXPECT_EQ(rows.find(11), nullptr);
    rows.placeFrom(0);
    EXPECT_DOUBLE_EQ(rows.find(10)->top, 10 * 44 - 34);
    EXPECT_DOUBLE_EQ(rows.top(50), 50 * 44 - 34 + 56);
    EXPECT_DOUBLE_EQ(rows.totalHeight(), 100 * 44 - 34 + 56);
}

}  // namespace
