// A row's values kept in one buffer: every change keeps the other values, an absent value stays apart
// from an empty one, and a value set from the row itself survives the buffer moving.

#include "platform/store/row_values.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <stdexcept>
#include <string>

using platform::RowValues;

namespace {

// The values as texts, "-" for absent, to compare whole rows at once.
std::vector<std::string> shown(const RowValues& row) {
    std::vector<std::string> out;
    for (size_t i = 0; i < row.size(); ++i)
        out.push_back(row.at(i) ? "[" + std::string(*row.at(i)) + "]" : "-");
    return out;
}

TEST(RowValuesTest, ChangesKeepEveryOtherValue) {
    struct Step {
        size_t index;
        std::optional<std::string> value;
        bool changes;
        std::vector<std::string> row;
    };
    const std::string longer(300, 'x');  // past the first buffer
    const Step steps[] = {
        {1, "abc", true, {"-", "[abc]", "-"}},
        {1, "abc", false, {"-", "[abc]", "-"}},
        {0, "", true, {"[]", "[abc]", "-"}},  // empty is a value
        {0, std::nullopt, true, {"-", "[abc]", "-"}},
        {1, "ab", true, {"-", "[ab]", "-"}},  // shorter: in place
        {2, longer, true, {"-", "[ab]", "[" + longer + "]"}},
        {1, "abcdefgh", true, {"-", "[abcdefgh]", "[" + longer + "]"}},  // longer: moves
        {2, std::nullopt, true, {"-", "[abcdefgh]", "-"}},
        {2, std::nullopt, false, {"-", "[abcdefgh]", "-"}},
    };
    RowValues row;
    row.reset(3);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.index);
        EXPECT_EQ(row.set(step.index, step.value), step.changes);
        EXPECT_EQ(shown(row), step.row);
    }
}

TEST(RowValuesTest, AValueSetFromTheRowItselfSurvivesTheBufferMoving) {
    RowValues row;
    row.reset(2);
    row.set(0, std::string(200, 'a'));
    for (int i = 0; i < 6; ++i) {
        // The view points into the buffer that appending its copy may grow and move.
        row.set(1, row.at(0));
        row.set(0, std::string(*row.at(1)) + "b");
    }
    EXPECT_EQ(*row.at(1), std::string(200, 'a') + "bbbbb");
    EXPECT_EQ(*row.at(0), std::string(200, 'a') + "bbbbbb");
    // In place: a value set from part of itself.
    row.set(0, row.at(0)->substr(190));
    EXPECT_EQ(*row.at(0), std::string(10, 'a') + "bbbbbb");
}

TEST(RowValuesTest, ManyChangesKeepTheValuesAndCompactTheBuffer) {
    // Random sets against a plain map of the expected values: any slot mix-up after a compaction
    // shows as a difference.
    std::mt19937 random(7);
    RowValues row;
    row.reset(8);
    std::map<size_t, std::optional<std::string>> expected;
    for (int round = 0; round < 2000; ++round) {
        const size_t index = random() % 8;
        std::optional<std::string> value;
        if (random() % 5) value = std::string(random() % 90, char('a' + round % 26));
        row.set(index, value);
        expected[index] = value;
        if (round % 97 != 0) continue;
        for (const auto& [i, v] : expected)
            ASSERT_EQ(row.at(i) ? std::optional<std::string>(*row.at(i)) : std::nullopt, v) << round;
    }
    for (const auto& [i, v] : expected)
        EXPECT_EQ(row.at(i) ? std::optional<std::string>(*row.at(i)) : std::nullopt, v);
}

TEST(RowValuesTest, PositionsPastTheEndThrowAndResetEmptiesTheRow) {
    RowValues row;
    row.reset(2);
    row.set(0, "kept?");
    EXPECT_THROW((void)row.at(2), std::out_of_range);
    EXPECT_THROW(row.set(2, "x"), std::out_of_range);
    row.reset(3);
    EXPECT_EQ(shown(row), (std::vector<std::string>{"-", "-", "-"}));
}

TEST(RowValuesTest, CopiesAndMovesKeepEveryValueAndStayApart) {
    // A row with an absent value, an empty one, a text moved on growing and bytes no value uses.
    RowValues row;
    row.reset(4);
    row.set(0, "short");
    row.set(1, "");
    row.set(3, std::string(300, 'x'));
    row.set(0, "shorter than before? no, longer than before");
    const std::vector<std::string> values{"[shorter than before? no, longer than before]", "[]", "-",
                                          "[" + std::string(300, 'x') + "]"};
    ASSERT_EQ(shown(row), values);

    RowValues copy(row);
    EXPECT_EQ(shown(copy), values);
    copy.set(1, "changed");
    copy.set(2, std::string(500, 'y'));  // the copy grows on its own
    EXPECT_EQ(shown(row), values);

    RowValues assigned;
    assigned.reset(9);
    assigned.set(8, "gone");
    assigned = row;  // another size: takes the row's values whole
    EXPECT_EQ(shown(assigned), values);
    const RowValues& same = assigned;
    assigned = same;  // onto itself
    EXPECT_EQ(shown(assigned), values);

    RowValues moved(std::move(assigned));
    EXPECT_EQ(shown(moved), values);
    EXPECT_EQ(assigned.size(), 0u);  // NOLINT(bugprone-use-after-move): moved-from is empty
    RowValues target;
    target.reset(1);
    target = std::move(moved);
    EXPECT_EQ(shown(target), values);
    target.set(2, "new");  // a moved row keeps working
    EXPECT_EQ(*target.at(2), "new");
    EXPECT_EQ(shown(row), values);
}

TEST(RowValuesTest, ResetToAnyCountStartsEveryValueAbsent) {
    // Each reset reuses or replaces the buffer of the values before; none of them may show.
    struct Case {
        size_t count;
        size_t bytes;
    };
    const Case cases[] = {{2, 0}, {30, 0}, {1, 5000}, {12, 100}, {0, 0}, {3, 0}};
    RowValues row;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        row.reset(c.count, c.bytes);
        ASSERT_EQ(row.size(), c.count);
        EXPECT_EQ(shown(row), std::vector<std::string>(c.count, "-"));
        EXPECT_EQ(row.textBytes(), 0u);
        std::vector<std::string> expected;
        for (size_t i = 0; i < c.count; ++i) {
            row.set(i, std::string(i * 37 % 400, char('a' + i % 26)));
            expected.push_back("[" + std::string(i * 37 % 400, char('a' + i % 26)) + "]");
        }
        EXPECT_EQ(shown(row), expected);
    }
}

TEST(RowValuesTest, ForEachGivesWhatAtGives) {
    RowValues row;
    row.reset(5);
    row.set(1, "");
    row.set(2, "二");
    row.set(4, std::string(1000, 'z'));
    std::vector<std::string> visited;
    size_t next = 0;
    row.forEach([&](size_t index, RowValues::Value value) {
        EXPECT_EQ(index, next++);
        EXPECT_EQ(value, row.at(index));
        visited.push_back(value ? "[" + std::string(*value) + "]" : "-");
    });
    EXPECT_EQ(visited, shown(row));
}

TEST(RowValuesTest, AbsentSortsFirstAndTextsCompareByByte) {
    using V = RowValues::Value;
    struct Case {
        V a, b;
        int order;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, 0},
        {std::nullopt, "", -1},
        {"", std::nullopt, 1},
        {"a", "b", -1},
        {"b", "a", 1},
        {"ab", "a", 1},
        {"\xe5\xb0\x8f", "z", 1},  // bytes of a UTF-8 character sort above ASCII
    };
    for (const auto& c : cases) EXPECT_EQ(platform::compareRowValues(c.a, c.b), c.order);
}

}  // namespace
