// What a save changes for the lists already fetched, on a real SQLite file: a controller without a
// delegate that read only some of its keys still shows the rows it fetched, in the order it fetched
// them, after saves that insert, change, move and delete rows (checked against a controller that read
// every key at the fetch); and stored-row counts that saves bring up to date equal a full fetch, also
// after another context or connection changed the file.

#include <gmock/gmock.h>

#include <random>

#include "platform/store/fetched_results_controller.h"
#include "tests/store/store_fixture.h"

using platform::FetchedResultsController;
using platform::FetchRequest;
using platform::IndexPath;
using platform::ManagedObject;
using platform::Predicate;
using ::testing::ElementsAreArray;

namespace {

using SavedRow = std::shared_ptr<ManagedObject>;

// Few values, so rows tie on one sort key and are told apart by the next one or by their keys.
const std::vector<std::optional<std::string>> kSavedChangeValues = {std::nullopt, "", "0", "1", "2", "中"};

struct ResultCase {
    const char* name;
    Predicate predicate;
    std::vector<platform::SortDescriptor> sorts;
    size_t limit;
    std::vector<size_t> readFirst;  // rows asked for before the saves
};

std::vector<ResultCase> resultCases() {
    return {
        {"two keys, nothing read", {}, {{"pinned", false}, {"time", false}}, 0, {}},
        {"two keys, first page read", {}, {{"pinned", false}, {"time", false}}, 0, {0, 5, 20}},
        {"two keys up and down, rows here and there read",
         {},
         {{"pinned", true}, {"time", false}},
         0,
         {3, 70, 41}},
        {"a filter, one key", Predicate::where("kind", "1"), {{"time", true}}, 0, {1}},
        {"an absent filter, two keys",
         Predicate::isAbsent("cropID"),
         {{"time", false}, {"pinned", true}},
         0,
         {}},
        {"a limit", {}, {{"pinned", false}, {"time", false}}, 9, {2}},
        {"stored order", {}, {}, 0, {10}},
    };
}

class SavedChangesTest : public storetest::StoreTest {
  protected:
    void SetUp() override {
        model_ = std::make_shared<platform::ManagedObjectModel>("Saved");
        model_->addEntity("Question", {"kind", "cropID", "pinned", "time", "text"},
                          {{"pinned DESC", "time DESC"}, {"kind", "time"}});
        context_ = open();
    }

    std::optional<std::string> pick() { return kSavedChangeValues[random_() % kSavedChangeValues.size()]; }
    void add() {
        auto row = context_->insertNewObject("Question");
        for (const char* key : {"kind", "cropID", "pinned", "time"}) row->setValue_forKey(pick(), key);
        row->setValue_forKey("row" + std::to_string(serial_++), "text");
        rows_.push_back(row);
    }
    // Random inserts, changes (sort keys and filter keys) and deletes; the rows' objects are let go,
    // so the controllers must find them from the file.
    void changeSome() {
        for (int i = 0; i < 4; ++i) add();
        for (int i = 0; i < 6; ++i) {
            const char* keys[] = {"pinned", "time", "kind", "cropID", "text"};
            rows_[random_() % rows_.size()]->setValue_forKey(pick(), keys[random_() % 5]);
        }
        for (int i = 0; i < 3; ++i) context_->deleteObject(rows_[random_() % rows_.size()]);
        ASSERT_TRUE(context_->save());
        std::erase_if(rows_, [](const SavedRow& o) { return !o->managedObjectContext(); });
    }
    void letGo() {
        rows_.clear();
        for (const auto& o : fetch(*context_, FetchRequest("Question"))) rows_.push_back(o);
    }

    std::shared_ptr<platform::ManagedObjectContext> context_;
    std::vector<SavedRow> rows_;
    std::mt19937 random_{7};
    int serial_ = 0;
};

TEST_F(SavedChangesTest, AControllerWithoutDelegateKeepsItsFetchThroughSavesWhateverItReadBefore) {
    for (int i = 0; i < 90; ++i) add();
    ASSERT_TRUE(context_->save());
    for (const auto& c : resultCases()) {
        SCOPED_TRACE(c.name);
        FetchRequest request("Question");
        request.predicate = c.predicate;
        request.sortDescriptors = c.sorts;
        request.fetchLimit = c.limit;
        // The reference reads every key and object at the fetch; the controller under test only
        // the rows of the case, and the rest after the saves.
        auto reference = FetchedResultsController::create(request, context_);
        auto lazy = FetchedResultsController::create(request, context_);
        ASSERT_TRUE(reference->performFetch());
        ASSERT_TRUE(lazy->performFetch());
        const auto expected = reference->fetchedObjects();
        std::vector<std::string> texts;
        for (const auto& o : expected) texts.push_back(o->valueForKey("text").value_or("-"));
        for (size_t row : c.readFirst) lazy->objectAtIndexPath(IndexPath(0, row));
        rows_.clear();
        for (int save = 0; save < 3; ++save) {
            letGo();
            changeSome();
            rows_.clear();
        }
        ASSERT_EQ(lazy->numberOfFetchedObjects(), expected.size());
        for (size_t row = 0; row < expected.size(); ++row) {
            auto got = lazy->objectAtIndexPath(IndexPath(0, row));
            ASSERT_EQ(got, expected[row]) << "row " << row << ", fetched as " << texts[row];
        }
        EXPECT_THAT(lazy->fetchedObjects(), ElementsAreArray(expected));
        if (!expected.empty()) {
            EXPECT_EQ(lazy->indexPathForObject(expected.back()), IndexPath(0, expected.size() - 1));
        }
        // A new fetch shows the file as it is now.
        ASSERT_TRUE(lazy->performFetch());
        EXPECT_THAT(lazy->fetchedObjects(), ElementsAreArray(fetch(*context_, request)));
    }
}

TEST_F(SavedChangesTest, RowsDeletedOrMovedOutOfALazyResultKeepTheirPlaceAndValues) {
    // Times 100…139, newest first; the keys of none are read before the save.
    for (int i = 0; i < 40; ++i) {
        add();
        rows_.back()->setValue_forKey(std::nullopt, "pinned");
        rows_.back()->setValue_forKey(std::to_string(100 + i), "time");
        rows_.back()->setValue_forKey("1", "kind");
    }
    ASSERT_TRUE(context_->save());
    FetchRequest request("Question");
    request.predicate = Predicate::where("kind", "1");
    request.sortDescriptors = {{"time", false}};
    auto controller = FetchedResultsController::create(request, context_);
    ASSERT_TRUE(controller->performFetch());
    const auto text = [&](size_t row) {
        return controller->objectAtIndexPath(IndexPath(0, row))->valueForKey("text");
    };

    SavedRow deleted = rows_[30], movedOut = rows_[20], movedUp = rows_[5], tied = rows_[12];
    context_->deleteObject(deleted);          // row 9
    movedOut->setValue_forKey("2", "kind");   // row 19 leaves the filter
    movedUp->setValue_forKey("200", "time");  // row 34 becomes the newest
    tied->setValue_forKey("125", "time");     // row 27 ties with row 14 (the older key first)
    context_->deleteObject(rows_[31]);        // row 8, changed once deleted
    rows_[31]->setValue_forKey("999", "time");
    auto fresh = insert(*context_, "Question", {{"kind", "1"}, {"time", "150"}, {"text", "fresh"}});
    ASSERT_TRUE(context_->save());
    rows_.clear();
    deleted.reset();
    movedOut.reset();
    movedUp.reset();
    tied.reset();

    ASSERT_EQ(controller->numberOfFetchedObjects(), 40u);
    EXPECT_EQ(text(9), "row30") << "a deleted row keeps its place and values";
    EXPECT_EQ(text(8), "row31");
    EXPECT_EQ(text(19), "row20");
    EXPECT_EQ(text(34), "row5");
    EXPECT_EQ(text(27), "row12");
    EXPECT_EQ(text(14), "row25");
    EXPECT_EQ(text(0), "row39");
    EXPECT_EQ(text(39), "row0");
    EXPECT_FALSE(controller->objectAtIndexPath(IndexPath(0, 9))->managedObjectContext());
    ASSERT_TRUE(controller->performFetch());
    EXPECT_EQ(controller->numberOfFetchedObjects(), 38u);
    EXPECT_EQ(text(0), "row5");
    EXPECT_EQ(text(1), "fresh");
    EXPECT_EQ(text(2), "row39");
}

// What a new controller counts, per filter, against what a full fetch finds.
class SavedCountsTest : public SavedChangesTest {
  protected:
    static std::vector<FetchRequest> countedRequests() {
        std::vector<FetchRequest> out;
        for (Predicate p : {Predicate(), Predicate::where("kind", "1"), Predicate::isAbsent("cropID"),
                            Predicate::where("kind", "0").andWhere("pinned", "")}) {
            FetchRequest r("Question");
            r.predicate = p;
            r.sortDescriptors = {{"time", false}};
            out.push_back(r);
        }
        return out;
    }
    void expectCountsOf(platform::ManagedObjectContext& context, const std::string& when) {
        auto self = context.shared_from_this();
        for (const auto& request : countedRequests()) {
            auto controller = FetchedResultsController::create(request, self);
            ASSERT_TRUE(controller->performFetch());
            EXPECT_EQ(controller->numberOfFetchedObjects(), fetch(context, request).size())
                << when << ", filter of " << request.predicate.comparisons().size();
        }
    }
};

TEST_F(SavedCountsTest, CountsKeptOverSavesEqualAFullFetch) {
    for (int i = 0; i < 60; ++i) add();
    ASSERT_TRUE(context_->save());
    for (int round = 0; round < 6; ++round) {
        expectCountsOf(*context_, "before round " + std::to_string(round));  // counts kept from here on
        changeSome();
    }
    expectCountsOf(*context_, "after the rounds");
}

TEST_F(SavedCountsTest, CountsFollowAnotherContextsAndAnotherConnectionsSaves) {
    for (int i = 0; i < 30; ++i) add();
    ASSERT_TRUE(context_->save());
    expectCountsOf(*context_, "at first");

    // Another context on the same store, then another connection to the file.
    auto other = platform::ManagedObjectContext::create(context_->persistentStoreCoordinator());
    for (int i = 0; i < 5; ++i) insert(*other, "Question", {{"kind", "1"}, {"text", "other"}});
    ASSERT_TRUE(other->save());
    expectCountsOf(*context_, "after another context's save");

    auto elsewhere = open();
    ASSERT_TRUE(elsewhere);
    for (const auto& row : fetch(*elsewhere, countedRequests()[1])) elsewhere->deleteObject(row);
    ASSERT_TRUE(elsewhere->save());
    expectCountsOf(*context_, "after another connection's save");

    // This context's own save then follows the counts from the file as it is.
    add();
    rows_.back()->setValue_forKey("1", "kind");
    ASSERT_TRUE(context_->save());
    expectCountsOf(*context_, "after this context's save");
}

}  // namespace
