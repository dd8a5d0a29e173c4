// Inserting, fetching, saving and reopening rows through the context, on a real SQLite file.

#include <gmock/gmock.h>

#include <functional>
#include <tuple>

#include "platform/foundation/main_thread.h"
#include "platform/foundation/run_loop.h"
#include "platform/store/store_error.h"
#include "tests/store/store_fixture.h"
#include "tests/support/main_thread_probe.h"

using platform::FetchRequest;
using platform::Predicate;
using storetest::column;
using ::testing::ElementsAre;

namespace {

// Runs inserts, edits, deletes and fetches through a context and checks what comes back before a
// save, after it, and from a second context opened on the same file. The fixture supplies open,
// insert, fetch and column, so a test mostly sets up rows and compares one column in order. Many
// tests let go of the first context before reopening, so that the values must come from the file
// and not from objects in memory. The last test checks that saves and fetches called from another
// thread are reported.
class ContextTest : public storetest::StoreTest {
  protected:
    // Five questions of two crops; pinned and time decide the order of a list.
    void fillQuestions(platform::ManagedObjectContext& context) {
        // The rows go in as q1 to q5, an order that differs from the sorted one, so a fetch that
        // ignored its sort descriptors would show. The times share one ISO layout, so comparing
        // them as text also puts them in time order.
        insert(context, "Question",
               {{"text", "q1"}, {"cropID", "7"}, {"pinned", "0"}, {"time", "2016-05-03T08:00:00"}});
        insert(context, "Question",
               {{"text", "q2"}, {"cropID", "7"}, {"pinned", "1"}, {"time", "2016-05-01T08:00:00"}});
        insert(context, "Question",
               {{"text", "q3"}, {"cropID", "9"}, {"pinned", "1"}, {"time", "2016-05-04T08:00:00"}});
        insert(context, "Question",
               {{"text", "q4"}, {"cropID", "7"}, {"pinned", "0"}, {"time", "2016-05-05T08:00:00"}});
        insert(context, "Question",
               {{"text", "q5"}, {"cropID", "7"}, {"pinned", "1"}, {"time", "2016-05-02T08:00:00"}});
    }
    // Both keys sort downwards, pinned first. For crop 7 the pinned rows q5 (2 May) and q2 (1 May)
    // come before the unpinned q4 (5 May) and q1 (3 May), although those are later.
    static FetchRequest cropList(const std::string& crop) {
        FetchRequest request("Question");
        request.predicate = Predicate::where("cropID", crop);
        request.sortDescriptors = {{"pinned", false}, {"time", false}};
        return request;
    }
};

TEST_F(ContextTest, FetchFiltersAndSortsByTwoKeysBeforeAndAfterSaveAndReopen) {
    auto context = open();
    ASSERT_TRUE(context);
    fillQuestions(*context);
    EXPECT_THAT(column(fetch(*context, cropList("7")), "text"), ElementsAre("q5", "q2", "q4", "q1"));

    const auto saved = context->save();
    ASSERT_TRUE(saved) << saved.error().description;
    EXPECT_FALSE(context->hasChanges());
    EXPECT_THAT(column(fetch(*context, cropList("7")), "text"), ElementsAre("q5", "q2", "q4", "q1"));

    // The first context is let go before the file is opened again, so the rows below can't be
    // served from its memory.
    context.reset();
    auto reopened = open();
    ASSERT_TRUE(reopened);
    auto rows = fetch(*reopened, cropList("7"));
    EXPECT_THAT(column(rows, "text"), ElementsAre("q5", "q2", "q4", "q1"));
    EXPECT_THAT(column(rows, "time"), ElementsAre("2016-05-02T08:00:00", "2016-05-01T08:00:00",
                                                  "2016-05-05T08:00:00", "2016-05-03T08:00:00"));
    auto limited = cropList("7");
    // The limit must be applied after sorting. Cutting to the first two matches in insert order
    // would keep q1 and q2, and not the q5 and q2 expected here.
    limited.fetchLimit = 2;
    EXPECT_THAT(column(fetch(*reopened, limited), "text"), ElementsAre("q5", "q2"));
}

TEST_F(ContextTest, FetchSeesUnsavedInsertsChangesAndDeletes) {
    auto context = open();
    ASSERT_TRUE(context);
    fillQuestions(*context);
    ASSERT_TRUE(context->save());

    auto rows = fetch(*context, cropList("7"));  // q5 q2 q4 q1
    // The indexes below refer to the list fetched above, which is a vector of its own and keeps
    // its order and its four rows whatever happens to them in the context.
    context->deleteObject(rows[1]);              // q2: gone from every fetch before the save
    rows[2]->setValue_forKey("9", "cropID");     // q4 leaves crop 7
    rows[3]->setValue_forKey("1", "pinned");     // q1 moves up among the pinned
    FetchRequest byText("Question");
    byText.predicate = Predicate::where("text", "q3");
    // This fetch runs while other rows have unsaved edits and picks q3 by its text, since it isn't
    // in the list for crop 7 yet.
    auto q3 = fetch(*context, byText).at(0);
    q3->setValue_forKey("7", "cropID");  // q3 joins crop 7
    insert(*context, "Question",
           {{"text", "q6"}, {"cropID", "7"}, {"pinned", "1"}, {"time", "2016-06-01T00:00:00"}});
    auto q7 = insert(*context, "Question", {{"text", "q7"}, {"cropID", "7"}});
    context->deleteObject(q7);  // an unsaved insert that is deleted never existed

    // With the edits, crop 7 holds four pinned rows, so time alone orders them: q6 (1 June), q3 (4
    // May), q1 (3 May), q5 (2 May). Matching the filter against the stored values would miss q3
    // and still return q4, so the fetch has to go by the edited ones.
    const std::vector<std::string> expected{"q6", "q3", "q1", "q5"};
    EXPECT_THAT(column(fetch(*context, cropList("7")), "text"), ::testing::ElementsAreArray(expected));
    EXPECT_THAT(column(fetch(*context, cropList("9")), "text"), ElementsAre("q4"));
    EXPECT_TRUE(rows[1]->isDeleted());

    // The file itself still holds the old rows until the save.
    {
        auto other = open();
        ASSERT_TRUE(other);
        EXPECT_THAT(column(fetch(*other, cropList("7")), "text"), ElementsAre("q5", "q2", "q4", "q1"));
    }
    ASSERT_TRUE(context->save());
    // Once the save is done, a deleted object belongs to no context, whether it had been stored
    // (q2) or was only an unsaved insert (q7).
    EXPECT_FALSE(q7->managedObjectContext());
    EXPECT_FALSE(rows[1]->managedObjectContext());
    context.reset();
    rows.clear();
    auto reopened = open();
    ASSERT_TRUE(reopened);
    EXPECT_THAT(column(fetch(*reopened, cropList("7")), "text"), ::testing::ElementsAreArray(expected));
    // Five rows were stored at first. q2 is deleted and q6 added, while q7 leaves no trace, so the
    // total is five again.
    EXPECT_EQ(fetch(*reopened, FetchRequest("Question")).size(), 5u);
}

TEST_F(ContextTest, AbsentAndEmptyStayDistinctAcrossReopen) {
    auto context = open();
    ASSERT_TRUE(context);
    insert(*context, "Question", {{"text", "absent"}});
    // Three ways to reach a note are compared: never set, set to an empty string, and set and
    // later cleared. The first and the last must read back alike, and the empty string must stay a
    // value.
    insert(*context, "Question", {{"text", "empty"}, {"note", ""}});
    auto cleared = insert(*context, "Question", {{"text", "cleared"}, {"note", "x"}});
    ASSERT_TRUE(context->save());
    // The note is cleared after a first save, so this is an update of a stored row that has to
    // write the absence over the old "x".
    cleared->setValue_forKey(std::nullopt, "note");
    EXPECT_TRUE(context->hasChanges());
    ASSERT_TRUE(context->save());
    context.reset();
    cleared.reset();

    auto reopened = open();
    ASSERT_TRUE(reopened);
    FetchRequest byText("Question");
    byText.sortDescriptors = {{"text", true}};
    auto rows = fetch(*reopened, byText);  // absent, cleared, empty
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->valueForKey("note"), std::nullopt);
    EXPECT_EQ(rows[1]->valueForKey("note"), std::nullopt);
    EXPECT_EQ(rows[2]->valueForKey("note"), std::optional<std::string>(""));

    FetchRequest absent("Question");
    // The two predicates split the rows between them: isAbsent finds the two without a note, and a
    // comparison with an empty string finds only the row that holds one.
    absent.predicate = Predicate::isAbsent("note");
    absent.sortDescriptors = {{"text", true}};
    EXPECT_THAT(column(fetch(*reopened, absent), "text"), ElementsAre("absent", "cleared"));
    FetchRequest empty("Question");
    empty.predicate = Predicate::where("note", "");
    EXPECT_THAT(column(fetch(*reopened, empty), "text"), ElementsAre("empty"));
}

TEST_F(ContextTest, ValuesThatLookLikeSqlAreStoredAndMatchedAsPlainText) {
    const std::vector<std::string> values{
        "'); DROP TABLE \"Question\"; --", "\" OR 1=1 --", "%", "_", "a'b\"c", "小麦 霜霉病 🌾",
        std::string("nul\0inside", 10),
    };
    auto context = open();
    ASSERT_TRUE(context);
    for (const auto& v : values) insert(*context, "Question", {{"text", v}, {"cropID", v}});
    // The extra row is one that no filter below should match. If "%" worked as a pattern it would
    // return this row and the others too, and the check for exactly one row would fail.
    insert(*context, "Question", {{"text", "plain"}, {"cropID", "plain"}});
    ASSERT_TRUE(context->save());
    context.reset();

    auto reopened = open();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(fetch(*reopened, FetchRequest("Question")).size(), values.size() + 1);
    for (const auto& v : values) {
        FetchRequest request("Question");
        request.predicate = Predicate::where("cropID", v);
        auto rows = fetch(*reopened, request);
        ASSERT_EQ(rows.size(), 1u) << v;
        // The filter goes by cropID and the check by text. Both were given the same value, so this
        // shows that the match found the right row and that the value came back whole, zero byte
        // included.
        EXPECT_EQ(rows[0]->valueForKey("text"), v);
    }
}

TEST_F(ContextTest, TextSortsByCodePointWithAbsentFirstAndTiesInStoredOrder) {
    auto context = open();
    ASSERT_TRUE(context);
    // Numbers, both letter cases, an empty string and a Chinese character are mixed to pin down
    // the order. "10" comes before "9" because '1' is lower than '9', and "B" before "a" because
    // capitals have lower code points.
    for (const char* t : {"b", "B", "啊", "", "a", "10", "9"}) insert(*context, "Question", {{"time", t}});
    insert(*context, "Question", {{"text", "tie1"}});  // no time: absent
    ASSERT_TRUE(context->save());
    // One tied row is stored and the other is not, so the fetch has to merge the two kinds and
    // still put the stored one first.
    insert(*context, "Question", {{"text", "tie2"}});  // absent too, and still unsaved

    FetchRequest ascending("Question");
    ascending.sortDescriptors = {{"time", true}};
    auto up = fetch(*context, ascending);
    EXPECT_THAT(column(up, "time"), ElementsAre("<absent>", "<absent>", "", "10", "9", "B", "a", "b", "啊"));
    EXPECT_THAT(column({up[0], up[1]}, "text"), ElementsAre("tie1", "tie2"));

    FetchRequest descending("Question");
    // Turning the direction round moves the absent values to the end. The two are compared by time
    // only, so the order within the tie isn't checked here.
    descending.sortDescriptors = {{"time", false}};
    EXPECT_THAT(column(fetch(*context, descending), "time"),
                ElementsAre("啊", "b", "a", "B", "9", "10", "", "<absent>", "<absent>"));
}

TEST_F(ContextTest, SameRowGivesSameObjectAndChangesShowThroughEveryHolder) {
    auto context = open();
    ASSERT_TRUE(context);
    fillQuestions(*context);
    ASSERT_TRUE(context->save());
    context.reset();

    auto reopened = open();
    ASSERT_TRUE(reopened);
    auto kept = fetch(*reopened, cropList("7"))[0];  // as a screen keeps its row
    auto again = fetch(*reopened, cropList("7"))[0];
    // Pointers are compared, not values: the second fetch must hand out the object that is still
    // held, or an edit made through one holder would be invisible to the other.
    EXPECT_EQ(kept, again);
    again->setValue_forKey("12", "note");
    EXPECT_EQ(kept->valueForKey("note"), "12");
    EXPECT_TRUE(kept->isUpdated());

    // A row nobody holds is read again from the file, with what the last save wrote.
    ASSERT_TRUE(reopened->save());
    // Both holders have to let go, since one remaining pointer would keep the old object in use
    // and the fetch wouldn't show what is in the file.
    kept.reset();
    again.reset();
    EXPECT_EQ(fetch(*reopened, cropList("7"))[0]->valueForKey("note"), "12");
}

TEST_F(ContextTest, HasChangesOnlyForRealChanges) {
    auto context = open();
    ASSERT_TRUE(context);
    EXPECT_FALSE(context->hasChanges());
    auto dropped = insert(*context, "Question", {{"text", "x"}});
    EXPECT_TRUE(context->hasChanges());
    // Insert and delete cancel out before a save, so there is nothing left to write and the
    // context must say so.
    context->deleteObject(dropped);
    EXPECT_FALSE(context->hasChanges());

    auto row = insert(*context, "Question", {{"text", "x"}});
    ASSERT_TRUE(context->save());
    row->setValue_forKey("x", "text");  // same value
    EXPECT_FALSE(context->hasChanges());
    row->setValue_forKey("y", "text");
    EXPECT_TRUE(context->hasChanges());
    // The row already counts as updated when it is deleted. It must move from one set to the
    // other, because a row in both would be updated and deleted in the same save.
    context->deleteObject(row);
    EXPECT_THAT(context->updatedObjects(), ::testing::IsEmpty());
    EXPECT_THAT(context->deletedObjects(), ElementsAre(row));
}

// An entity's change count moves with every change its rows make, saved or not, and with nothing
// else: another entity's rows, a value set to what it was, a fetch, a save.
TEST_F(ContextTest, TheChangeCountOfAnEntityMovesOnlyWithItsOwnRowsChanges) {
    auto context = open();
    ASSERT_TRUE(context);
    auto row = insert(*context, "Question", {{"text", "x"}});
    ASSERT_TRUE(context->save());
    // This row is still unsaved when the cases start. The save in the second case stores it, and
    // the insert case then points the variable at a new row.
    auto dropped = insert(*context, "Question", {{"text", "y"}});
    // The cases run in order and share their rows, so they can't be shuffled: the unsaved insert
    // has to exist before it is deleted, and a delete has to come before it is taken back.
    const struct {
        const char* what;
        std::function<void()> change;
        bool counts;
    } cases[] = {
        {"a row of another entity",
         [&] {
             insert(*context, "Crop", {{"name", "番茄"}});
         },
         false},
        {"a fetch and a save",
         [&] {
             ASSERT_TRUE(context->executeFetchRequest(FetchRequest("Question")));
             ASSERT_TRUE(context->save());
         },
         false},
        {"the same value", [&] { row->setValue_forKey("x", "text"); }, false},
        {"a stored value", [&] { row->setValue_forKey("z", "text"); }, true},
        {"the same row changed again before a save", [&] { row->setValue_forKey("w", "text"); }, true},
        {"an insert",
         [&] {
             dropped = insert(*context, "Question", {{"text", "y"}});
         },
         true},
        {"an unsaved insert deleted", [&] { context->deleteObject(dropped); }, true},
        {"a stored row deleted", [&] { context->deleteObject(row); }, true},
        {"a delete taken back", [&] { context->undeleteObject(row); }, true},
        {"an unknown entity", [&] { EXPECT_EQ(context->changeCount("Nothing"), 0u); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t before = context->changeCount("Question");
        c.change();
        // Only whether the count moved is compared, not by how much, so a change is free to raise
        // it by more than one.
        EXPECT_EQ(context->changeCount("Question") != before, c.counts);
    }
}

TEST_F(ContextTest, FetchNamingUnknownEntityOrAttributeFails) {
    auto context = open();
    ASSERT_TRUE(context);
    struct Case {
        const char* name;
        FetchRequest request;
        platform::StoreErrorCode code;
    };
    FetchRequest unknownEntity("Nothing");
    FetchRequest unknownFilter("Question");
    // The first condition names a real attribute and the second differs from it only in the case
    // of one letter. The fetch must therefore check beyond the first condition and treat names as
    // case-sensitive.
    unknownFilter.predicate = Predicate::where("cropID", "1").andWhere("cropId", "1");
    FetchRequest unknownSort("Question");
    unknownSort.sortDescriptors = {{"when", true}};
    const Case cases[] = {
        {"entity", unknownEntity, platform::StoreErrorCode::UnknownEntity},
        {"filter", unknownFilter, platform::StoreErrorCode::UnknownAttribute},
        {"sort", unknownSort, platform::StoreErrorCode::UnknownAttribute},
    };
    for (const auto& c : cases) {
        const auto fetched = context->executeFetchRequest(c.request);
        ASSERT_FALSE(fetched) << c.name;
        EXPECT_EQ(fetched.error().domain, platform::kStoreErrorDomain) << c.name;
        EXPECT_TRUE(fetched.error().is(c.code)) << c.name << ": " << fetched.error().code;
    }
    // A fetch hands back an error for an unknown name, while inserting and setting throw, so
    // callers have to handle the two differently.
    EXPECT_THROW(context->insertNewObject("Nothing"), std::invalid_argument);
    auto row = context->insertNewObject("Question");
    EXPECT_THROW(row->setValue_forKey("1", "cropId"), std::invalid_argument);
}

// An attribute looked for at a likely place is found there, or by name when it stands elsewhere
// (a model whose order is not the one the caller knew), and a name the entity lacks still throws.
TEST_F(ContextTest, AttributesAtALikelyPlaceAreFoundWhereverTheyStand) {
    auto context = open();
    ASSERT_TRUE(context);
    auto row = context->insertNewObject("Question");
    const struct {
        const char* attribute;
        size_t likelyIndex;
    } cases[] = {{"kind", 0}, {"cropID", 1}, {"text", 0}, {"note", 99}, {"time", 2}};
    for (const auto& c : cases)
        row->setValue_forKey(std::string(c.attribute) + "!", c.attribute, c.likelyIndex);
    // Reading starts after all the writes are done, so a value that landed in another attribute's
    // place would show up as a wrong or overwritten one. The fixed hint of 5 can be right for at
    // most one of the five names.
    for (const auto& c : cases) {
        EXPECT_EQ(row->valueForKey(c.attribute), std::string(c.attribute) + "!") << c.attribute;
        EXPECT_EQ(row->valueForKey(c.attribute, 5), std::string(c.attribute) + "!") << c.attribute;
    }
    // "time" was written with the same hint of 2. The unset attribute must still read as absent
    // and not return the value of whichever attribute stands there.
    EXPECT_EQ(row->valueForKey("pinned", 2), std::nullopt);
    EXPECT_THROW(row->setValue_forKey("1", "cropId", 1), std::invalid_argument);
    EXPECT_THROW(std::ignore = row->valueForKey("cropId", 1), std::invalid_argument);
}

// Adds a typed getter over the stored attribute and has no fields of its own, so what it returns
// is what the row holds, including nothing when the text is absent.
class Question : public platform::ManagedObject {
  public:
    std::optional<std::string> text() const { return valueForKey("text"); }
};

TEST_F(ContextTest, RegisteredClassIsMadeByInsertAndFetch) {
    // The class is registered before the context is opened, and the same model serves the
    // reopening, so rows read from the file are made as Question too.
    model_->registerClass<Question>("Question");
    auto context = open();
    ASSERT_TRUE(context);
    auto inserted = context->insertNewObject<Question>("Question");
    ASSERT_TRUE(inserted);
    inserted->setValue_forKey("typed", "text");
    insert(*context, "Crop", {{"name", "小麦"}});
    ASSERT_TRUE(context->save());
    inserted.reset();
    context.reset();

    auto reopened = open();
    ASSERT_TRUE(reopened);
    auto questions = platform::objectsAs<Question>(fetch(*reopened, FetchRequest("Question")));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0]->text(), "typed");
    // A Crop row was saved above, so the fetch has one to return. The list is empty because
    // objectsAs leaves out rows of another class.
    EXPECT_THAT(platform::objectsAs<Question>(fetch(*reopened, FetchRequest("Crop"))), ::testing::IsEmpty());
}

}  // namespace

namespace {

class ContextThreadTest : public storetest::StoreTest {};

TEST_F(ContextThreadTest, SavesAndFetchesReportACallFromAnotherThread) {
    if (!platform::kMainThreadChecks) GTEST_SKIP() << "main-thread checks are on in debug builds only";
    // The test's own thread is made the main one first, so that the checks have a main thread to
    // compare a caller with.
    platform::RunLoop::main().adoptCurrentThread();
    auto context = open();
    ASSERT_TRUE(context);
    insert(*context, "Crop", {{"cropID", "7"}, {"name", "玉米"}});
    // Only the thread check is looked at here; what the calls return is not.
    EXPECT_TRUE(
        testsupport::mentions(testsupport::mainThreadViolationsOf([&] { std::ignore = context->save(); }),
                              "ManagedObjectContext::save"));
    FetchRequest request("Crop");
    EXPECT_TRUE(testsupport::mentions(
        testsupport::mainThreadViolationsOf([&] { std::ignore = context->executeFetchRequest(request); }),
        "ManagedObjectContext::executeFetchRequest"));
    // The same save with the last argument false must report nothing, which shows that the report
    // above comes from how the call was made and not from saving as such.
    EXPECT_TRUE(testsupport::mainThreadViolationsOf([&] { std::ignore = context->save(); }, false).empty());
    // The row must still be there after the reported calls, with its name unchanged.
    EXPECT_EQ(column(fetch(*context, request), "name"), std::vector<std::string>{"玉米"});
}

}  // namespace
