// What a save writes to the file, read back with SQLite itself: every value exactly as last set
// (absent as NULL, empty as an empty text, any bytes, any length), for new rows, changed rows and
// rows whose first save failed.

#include <gmock/gmock.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/store/store_fixture.h"

using platform::FetchRequest;
using Row = std::vector<std::optional<std::string>>;  // the Question entity's six values in order

namespace {

const std::vector<std::string> kQuestionAttributes{"kind", "cropID", "pinned", "time", "text", "note"};

// Rows that cover what a value can be: absent next to empty, multi-byte UTF-8 (three- and four-byte
// characters), a zero byte inside a text, quotes, and texts past a new row's first buffer, past the
// size a save remembers for the next rows, and of a megabyte.
std::vector<Row> variedRows() {
    const std::string zeroInside("a\0b", 3);
    return {
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"", "", "", "", "", ""},
        {std::nullopt, "", std::nullopt, "", std::nullopt, ""},
        {"1", "7", "0", "2016-05-01T08:00:00", "小麦霜霉病防治", "🌾 emoji 𝄞"},
        {zeroInside, "it's \"quoted\"", "'); DROP TABLE Question; --", "\xe4\xb8\xad", "x", std::nullopt},
        {std::string(300, 'a'), "b", std::string(5000, 'c'), std::nullopt, std::string(1 << 20, 'd'), "e"},
        {"小", std::string(4097, 'f'), std::nullopt, "", std::string(257, 'g'), std::string(90, 'h')},
    };
}

std::string shown(const Row& row) {
    std::string out;
    for (const auto& value : row)
        out += value ? "[" + (value->size() > 40 ? std::to_string(value->size()) + " bytes" : *value) + "]"
                     : "-";
    return out;
}

class StoredValuesTest : public storetest::StoreTest {
  protected:
    // The Question rows as the file holds them, in the order they were stored: NULL as absent, a
    // text as its bytes (zero bytes included).
    std::vector<Row> storedRows() {
        std::vector<Row> rows;
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        std::string sql = "SELECT ";
        for (size_t i = 0; i < kQuestionAttributes.size(); ++i)
            sql += (i ? ", " : "") + kQuestionAttributes[i];
        sql += " FROM Question ORDER BY Z_PK";
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
            Row row;
            for (int c = 0; c < int(kQuestionAttributes.size()); ++c) {
                if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
                    row.emplace_back(std::nullopt);
                    continue;
                }
                EXPECT_EQ(sqlite3_column_type(stmt, c), SQLITE_TEXT);
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                row.emplace_back(std::string(text ? text : "", size_t(sqlite3_column_bytes(stmt, c))));
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return rows;
    }

    static Row valuesOf(const platform::ManagedObject& object) {
        Row row;
        for (size_t i = 0; i < kQuestionAttributes.size(); ++i) {
            const auto value = object.valueAt(i);
            row.emplace_back(value ? std::optional<std::string>(*value) : std::nullopt);
        }
        return row;
    }

    std::shared_ptr<platform::ManagedObject> insertRow(platform::ManagedObjectContext& context,
                                                       const Row& row) {
        auto object = context.insertNewObject("Question");
        for (size_t i = 0; i < row.size(); ++i) object->setValueAt(i, row[i]);
        return object;
    }

    void expectStored(const std::vector<Row>& expected) {
        const auto stored = storedRows();
        ASSERT_EQ(stored.size(), expected.size());
        for (size_t r = 0; r < expected.size(); ++r) EXPECT_EQ(stored[r], expected[r]) << shown(expected[r]);
    }
};

TEST_F(StoredValuesTest, NewRowsAreWrittenAsSetAndReadBackTheSame) {
    auto context = open();
    ASSERT_TRUE(context);
    // Two saves of the same rows: the second starts its rows at the size the first one saw.
    std::vector<Row> expected;
    std::vector<std::shared_ptr<platform::ManagedObject>> objects;
    for (int save = 0; save < 2; ++save) {
        for (const auto& row : variedRows()) {
            objects.push_back(insertRow(*context, row));
            expected.push_back(row);
        }
        const auto saved = context->save();
        ASSERT_TRUE(saved) << saved.error().description;
    }
    expectStored(expected);
    for (size_t r = 0; r < objects.size(); ++r) EXPECT_EQ(valuesOf(*objects[r]), expected[r]) << r;

    objects.clear();
    context.reset();
    auto reopened = open();
    ASSERT_TRUE(reopened);
    const auto fetched = fetch(*reopened, FetchRequest("Question"));
    ASSERT_EQ(fetched.size(), expected.size());
    for (size_t r = 0; r < fetched.size(); ++r) EXPECT_EQ(valuesOf(*fetched[r]), expected[r]) << r;
}

TEST_F(StoredValuesTest, ValuesChangedBeforeTheSaveAreWrittenAsLastSet) {
    // Each case sets one value of a new row several times; the file holds the last one.
    struct Case {
        const char* what;
        std::vector<std::optional<std::string>> sets;
    };
    const Case cases[] = {
        {"shorter after longer (in place)", {"longer text", "short"}},
        {"longer after shorter (moves)", {"ab", std::string(600, 'z')}},
        {"absent after a value", {"x", std::nullopt}},
        {"a value after absent", {std::nullopt, "back"}},
        {"empty after a value", {"gone", ""}},
        {"the same value again", {"same", "same"}},
        {"many replacements",
         {std::string(200, '1'), std::string(300, '2'), std::string(400, '3'), std::string(500, '4'), "五"}},
    };
    auto context = open();
    ASSERT_TRUE(context);
    std::vector<Row> expected;
    for (const auto& c : cases) {
        auto object = context->insertNewObject("Question");
        object->setValueAt(0, c.what);
        object->setValueAt(5, std::string(100, 'n'));  // a neighbour that must stay intact
        for (const auto& value : c.sets) object->setValueAt(4, value);
        expected.push_back(
            {c.what, std::nullopt, std::nullopt, std::nullopt, c.sets.back(), std::string(100, 'n')});
    }
    // A value set from another value of the same row, while the row's buffer grows.
    auto copied = context->insertNewObject("Question");
    copied->setValueAt(4, std::string(250, 'q'));
    copied->setValueAt(5, copied->valueAt(4));
    copied->setValueAt(0, copied->valueAt(5)->substr(0, 3));
    expected.push_back(
        {"qqq", std::nullopt, std::nullopt, std::nullopt, std::string(250, 'q'), std::string(250, 'q')});

    const auto saved = context->save();
    ASSERT_TRUE(saved) << saved.error().description;
    expectStored(expected);
}

TEST_F(StoredValuesTest, ChangedStoredRowsAreWrittenWithEveryValue) {
    auto context = open();
    ASSERT_TRUE(context);
    const auto rows = variedRows();
    std::vector<std::shared_ptr<platform::ManagedObject>> objects;
    for (const auto& row : rows) objects.push_back(insertRow(*context, row));
    ASSERT_TRUE(context->save());

    // Each row takes the values of the next one (the last the first's), one value at a time.
    std::vector<Row> expected;
    for (size_t r = 0; r < rows.size(); ++r) {
        const Row& next = rows[(r + 1) % rows.size()];
        for (size_t i = 0; i < next.size(); ++i) objects[r]->setValueAt(i, next[i]);
        expected.push_back(next);
    }
    const auto saved = context->save();
    ASSERT_TRUE(saved) << saved.error().description;
    expectStored(expected);
}

TEST_F(StoredValuesTest, AFailedSaveKeepsEveryValuePendingForTheNextSave) {
    auto context = open();
    ASSERT_TRUE(context);
    const auto rows = variedRows();
    auto stored = insertRow(*context, rows[3]);
    ASSERT_TRUE(context->save());

    std::vector<std::shared_ptr<platform::ManagedObject>> objects;
    for (const auto& row : rows) objects.push_back(insertRow(*context, row));
    for (size_t i = 0; i < rows[5].size(); ++i) stored->setValueAt(i, rows[5][i]);
    context->failNextSaveForTesting();
    ASSERT_FALSE(context->save());

    expectStored({rows[3]});
    EXPECT_TRUE(stored->isUpdated());
    EXPECT_EQ(valuesOf(*stored), rows[5]);
    for (size_t r = 0; r < rows.size(); ++r) {
        EXPECT_TRUE(objects[r]->isInserted());
        EXPECT_EQ(valuesOf(*objects[r]), rows[r]) << r;
    }

    const auto saved = context->save();
    ASSERT_TRUE(saved) << saved.error().description;
    std::vector<Row> expected{rows[5]};
    expected.insert(expected.end(), rows.begin(), rows.end());
    expectStored(expected);
}

// Saves of large rows leave the copy of the log back into the file to a checkpoint off the save;
// it runs all the same, so the log does not grow with every save, and a fresh connection reads every
// row after it.
TEST_F(StoredValuesTest, LargeSavesAreCopiedBackFromTheLogAfterTheSave) {
    auto context = open();
    ASSERT_TRUE(context);
    const std::string wal = path_ + "-wal";
    // Each save writes some 5 MB to the log, past the 1,000 pages (4 MB) that call for a checkpoint.
    std::vector<Row> expected;
    std::uintmax_t largestLog = 0;
    for (int i = 0; i < 5; ++i) {
        Row row{"1", std::to_string(i), "0", "2016-05-01T08:00:00", std::string(5 << 20, char('a' + i)), "n"};
        insertRow(*context, row);
        ASSERT_TRUE(context->save());
        expected.push_back(std::move(row));
        context->persistentStoreCoordinator()->waitForLogCheckpoint();
        largestLog = std::max(largestLog, std::filesystem::file_size(wal));
    }
    // The log starts again from its beginning once it has been copied back: it stays one save long.
    EXPECT_LT(largestLog, std::uintmax_t(8) << 20);
    expectStored(expected);
}

}  // namespace
