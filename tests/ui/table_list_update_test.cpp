// Where rows go in a batch of list changes: old places for deletes, reloads and move sources, new places
// for inserts and move targets, and the batches that contradict themselves.

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/list_update.h"

namespace {

using namespace platform;

// "a0 a1 | b0 +" : section by section, each row as the old place it comes from ("+" for a new row).
std::string describe(const ListUpdateResult& result) {
    std::string out;
    for (size_t t = 0; t < result.numberOfSections(); ++t) {
        // The bar goes before every section but the first. A section without rows adds nothing
        // after its bar, so it still shows in the text.
        if (t) out += " |";
        for (auto& source : result.sources[t]) {
            out += " ";
            // Section and row of the old place make the name: section 1, row 0 gives "b0". The
            // single letter limits this to 26 old sections.
            out += source ? std::string(1, static_cast<char>('a' + source->section)) +
                                std::to_string(source->row)
                          : "+";
        }
    }
    // Drops the leading space that the first row brings. An empty text is returned as it is,
    // because substr(1) on it would throw.
    return out.empty() ? out : out.substr(1);
}

struct Case {
    const char* name;
    std::vector<size_t> oldCounts;
    ListUpdate update;
    const char* expected;  // nullptr: the batch is refused
};

// Lets a case name just the lists it fills; the rest of the batch stays empty.
ListUpdate make(std::function<void(ListUpdate&)> f) {
    ListUpdate u;
    f(u);
    return u;
}

TEST(ListUpdateTest, MapsOldRowsToTheirNewPlaces) {
    const std::vector<Case> cases = {
        {"nothing", {2, 1}, {}, "a0 a1 | b0"},
        {"delete and insert in one batch",
         {4},
         make([](ListUpdate& u) {
             // Places in the new list: a0 and a3 survive the deletes, the inserts take rows 0 and
             // 3, and the survivors fill rows 1 and 2 in their old order.
             u.insertedRows = {{0, 0}, {0, 3}};
             u.deletedRows = {{0, 1}, {0, 2}};
         }),
         "+ a0 a3 +"},
        {"move to another section",
         {3, 1},
         make([](ListUpdate& u) {
             u.movedRows = {{{0, 0}, {1, 1}}};
         }),
         "a1 a2 | b0 a0"},
        {"move within a section, with a delete before it",
         {4},
         make([](ListUpdate& u) {
             u.deletedRows = {{0, 0}};
             // The source is the old row 3 even though row 0 is deleted in the same batch;
             // counting it as 2 after that delete would move a2 instead.
             u.movedRows = {{{0, 3}, {0, 0}}};
         }),
         "a3 a1 a2"},
        {"reload keeps the place but comes back new",
         {3},
         make([](ListUpdate& u) {
             u.reloadedRows = {{0, 1}};
         }),
         "a0 + a2"},
        {"delete a section and insert one before",
         {1, 2, 1},
         make([](ListUpdate& u) {
             // The deleted section is counted in the old list and the inserted one in the new, so
             // "b" goes, "a" shifts to 1 and "c" stays at 2.
             u.deletedSections = {1};
             u.insertedSections = {0};
         }),
         "+ + | a0 | c0"},
        {"reload a section", {2, 2}, make([](ListUpdate& u) { u.reloadedSections = {0}; }), "+ + | b0 b1"},
        {"rows of a section that moves",
         {1, 2},
         make([](ListUpdate& u) {
             u.insertedSections = {0};
             // The same section has two numbers in one batch: 1 for this delete in the old list, 2
             // for the insert below in the new, because a section comes in ahead of it.
             u.deletedRows = {{1, 0}};
             u.insertedRows = {{2, 1}};
         }),
         "+ + | a0 | b1 +"},
        {"delete past the end",
         {2},
         make([](ListUpdate& u) {
             u.deletedRows = {{0, 2}};
         }),
         nullptr},
        {"delete a row twice",
         {2},
         make([](ListUpdate& u) {
             u.deletedRows = {{0, 1}, {0, 1}};
         }),
         nullptr},
        {"insert past the new end",
         {2},
         make([](ListUpdate& u) {
             // One insert makes three rows, so row 2 is the last place allowed.
             u.insertedRows = {{0, 3}};
         }),
         nullptr},
        {"reload a deleted row",
         {2},
         make([](ListUpdate& u) {
             u.deletedRows = {{0, 1}};
             u.reloadedRows = {{0, 1}};
         }),
         nullptr},
        {"rows of a deleted section go with it",
         {2, 2},
         make([](ListUpdate& u) {
             u.deletedSections = {0};
             // Row deletes inside a deleted section are accepted as redundant, not refused as a
             // second delete.
             u.deletedRows = {{0, 0}, {0, 1}};
         }),
         "b0 b1"},
        {"rows inserted into an inserted section come with it",
         {1},
         make([](ListUpdate& u) {
             u.insertedSections = {1};
             // These do not add to the two rows the new section is made with: the result has two
             // rows, not four.
             u.insertedRows = {{1, 0}, {1, 1}};
         }),
         "a0 | + +"},
        {"move out of a deleted section arrives new, into an inserted one leaves",
         {2, 2},
         make([](ListUpdate& u) {
             u.deletedSections = {0};
             u.insertedSections = {0};
             // a1 leaves a section that is gone, so it arrives in "b" as a new row ahead of b0. b1
             // leaves "b" for a section made anew, which keeps its two new rows and no trace of
             // b1.
             u.movedRows = {{{0, 1}, {1, 0}}, {{1, 1}, {0, 0}}};
         }),
         "+ + | + b0"},
        {"row change in a section that doesn't exist",
         {2},
         make([](ListUpdate& u) {
             u.deletedRows = {{1, 0}};
         }),
         nullptr},
        {"move onto an inserted row's place",
         {3},
         make([](ListUpdate& u) {
             u.insertedRows = {{0, 0}};
             // Both changes claim new row 0, and one place can't have two sources.
             u.movedRows = {{{0, 2}, {0, 0}}};
         }),
         nullptr},
        {"delete a section that doesn't exist",
         {1},
         make([](ListUpdate& u) { u.deletedSections = {1}; }),
         nullptr},
    };
    for (const Case& c : cases) {
        // New sections made anew hold two rows.
        auto result = applyListUpdate(c.oldCounts, c.update, [](size_t) { return 2; });
        if (!c.expected) {
            // The message is built only when the check fails, which is when a result exists, so
            // dereferencing it here is valid.
            EXPECT_FALSE(result.has_value()) << c.name << ": " << describe(*result);
            continue;
        }
        ASSERT_TRUE(result.has_value()) << c.name;
        EXPECT_EQ(describe(*result), c.expected) << c.name;
    }
}

TEST(ListUpdateTest, SectionSourcesNameTheSectionsThatContinue) {
    ListUpdate u;
    u.deletedSections = {0};
    u.insertedSections = {2};
    // An old number, unlike the insert above: new section 2 is the inserted one, while old section
    // 2 ends up at 1 once section 0 is gone.
    u.reloadedSections = {2};
    // New sections get no rows, as only the section sources are looked at here.
    auto result = applyListUpdate({1, 1, 1, 1}, u, [](size_t) { return 0; });
    ASSERT_TRUE(result);
    ASSERT_EQ(result->numberOfSections(), 4u);
    EXPECT_EQ(result->sectionSources[0], 1u);
    EXPECT_EQ(result->sectionSources[1], std::nullopt);  // old 2, reloaded
    EXPECT_EQ(result->sectionSources[2], std::nullopt);  // inserted
    EXPECT_EQ(result->sectionSources[3], 3u);
}

}  // namespace
