// Fetches that the file sorts and limits, with and without fetch indexes, and fetched-results
// controllers that read only the rows asked for: on a real SQLite file, against an order worked out
// here from the rules (text by bytes, absent first ascending and last descending, ties in stored
// order, unsaved rows after stored ones in insertion order).

#include <gmock/gmock.h>
#include <sqlite3.h>

#include <algorithm>
#include <random>

#include "platform/store/fetched_results_controller.h"
#include "platform/store/store_error.h"
#include "tests/store/store_fixture.h"

using platform::FetchedResultsController;
using platform::FetchRequest;
using platform::IndexPath;
using platform::ManagedObject;
using platform::Predicate;
using storetest::column;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

using ListRow = std::shared_ptr<ManagedObject>;

// Values that sort differently by bytes than by any other rule: absent and empty, case, a byte
// above 0x7f, a prefix of another, Chinese text.
const std::vector<std::optional<std::string>> kListFetchValues = {
    std::nullopt, "", "0", "1", "10", "9", "A", "a", "b", "é", "中", "中国", "\x7f"};

// Keeps its own record of the rows beside the store, works out each expected list from that
// record, and compares it with what fetches and controllers return.
class ListFetchTest : public storetest::StoreTest {
  protected:
    // `indexed`: the model has fetch indexes that fit the requests below.
    void useModel(bool indexed) {
        model_ = std::make_shared<platform::ManagedObjectModel>("Lists");
        std::vector<std::vector<std::string>> indexes;
        // "DESC" after a name makes that index column descending. The first index fits the
        // question list, the second the fetches by kind, and the third those by crop.
        if (indexed)
            indexes = {{"pinned DESC", "time DESC"}, {"kind", "time DESC"}, {"cropID", "pinned", "time"}};
        model_->addEntity("Question", {"kind", "cropID", "pinned", "time", "text"}, indexes);
        context_ = open();
    }

    ListRow add(std::mt19937& random) {
        auto pick = [&] { return kListFetchValues[random() % kListFetchValues.size()]; };
        auto object = context_->insertNewObject("Question");
        object->setValue_forKey(pick(), "kind");
        object->setValue_forKey(pick(), "cropID");
        object->setValue_forKey(pick(), "pinned");
        object->setValue_forKey(pick(), "time");
        // The serial number makes each text unique, so a list of texts shows exactly which rows
        // came back and in what order, even where the random values tie.
        object->setValue_forKey("row" + std::to_string(serial_++), "text");
        unsaved_.push_back(object);
        return object;
    }
    void save() {
        ASSERT_TRUE(context_->save());
        // New rows are appended in insertion order, which keeps stored_ in the file's stored
        // order. The expected order of ties depends on this.
        stored_.insert(stored_.end(), unsaved_.begin(), unsaved_.end());
        unsaved_.clear();
        // A deleted row loses its context once the save is done, which is how it is recognised
        // here. Until then it stays in stored_ and is skipped through isDeleted.
        std::erase_if(stored_, [](const ListRow& o) { return !o->managedObjectContext(); });
    }

    // The expected result: every live row (stored in stored order, then unsaved in insertion order)
    // that matches by its current values, stably sorted by the keys, cut at the limit.
    std::vector<std::string> expected(const FetchRequest& request) const {
        std::vector<ListRow> rows;
        // Stored rows come before unsaved ones, and the stable sort keeps this order wherever the
        // keys tie.
        for (const auto* list : {&stored_, &unsaved_})
            for (const auto& o : *list)
                if (!o->isDeleted() && o->managedObjectContext()) rows.push_back(o);
        std::erase_if(rows, [&](const ListRow& o) {
            // The comparisons are joined by "and", so one mismatch drops the row. A comparison for
            // absence holds no value and so equals only an absent attribute.
            for (const auto& c : request.predicate.comparisons())
                if (o->valueForKey(c.key) != c.value) return true;
            return false;
        });
        std::stable_sort(rows.begin(), rows.end(), [&](const ListRow& a, const ListRow& b) {
            for (const auto& sort : request.sortDescriptors) {
                const auto x = a->valueForKey(sort.key), y = b->valueForKey(sort.key);
                if (x == y) continue;
                // Equal values have already gone on to the next key. An absent x is therefore less
                // than any present y, and a present x is never less than an absent y. Text
                // compares by unsigned bytes, so "é" comes after "b" and after 0x7f.
                const bool less = !x || (y && *x < *y);
                // Plain negation is a valid descending order only because equality was ruled out
                // above; with equal values it would claim that each comes before the other. It
                // also puts absent values last.
                return sort.ascending ? less : !less;
            }
            // A full tie must answer false, which leaves the two rows in their starting order.
            return false;
        });
        // A limit of 0 means no limit. The cut comes after filtering and sorting, so the first
        // rows of the full order are kept.
        if (request.fetchLimit > 0 && rows.size() > request.fetchLimit) rows.resize(request.fetchLimit);
        return column(rows, "text");
    }

    // What a controller shows, row by row through index paths.
    static std::vector<std::string> shown(const FetchedResultsController& controller) {
        std::vector<std::string> out;
        for (size_t row = 0; row < controller.numberOfFetchedObjects(); ++row) {
            // Goes through index paths and not through fetchedObjects, to exercise the reading of
            // single rows. A missing object and an object without text give different marks, so a
            // failure shows which one it was.
            auto object = controller.objectAtIndexPath(IndexPath(0, row));
            out.push_back(object ? object->valueForKey("text").value_or("<absent>") : "<none>");
        }
        return out;
    }

    std::vector<FetchRequest> requests() const {
        std::vector<FetchRequest> out;
        auto request = [](Predicate predicate, std::vector<platform::SortDescriptor> sorts,
                          size_t limit = 0) {
            FetchRequest r("Question");
            r.predicate = std::move(predicate);
            r.sortDescriptors = std::move(sorts);
            r.fetchLimit = limit;
            return r;
        };
        out.push_back(request({}, {{"pinned", false}, {"time", false}}));     // the question list
        out.push_back(request({}, {{"pinned", false}, {"time", false}}, 7));  // its first rows
        out.push_back(request(Predicate::where("kind", "a"), {{"time", false}}));
        out.push_back(request(Predicate::isAbsent("kind"), {{"time", false}}));
        // "中" is also the start of "中国", so this filter must match whole values and not prefixes.
        // The limit then applies to the filtered rows.
        out.push_back(request(Predicate::where("cropID", "中"), {{"pinned", true}, {"time", true}}, 3));
        out.push_back(request(Predicate::where("cropID", "").andWhere("pinned", "1"), {{"time", true}}));
        // Mixed directions over three keys, and no index of useModel starts with "time", so the
        // order has to hold without a fitting index.
        out.push_back(request({}, {{"time", true}, {"kind", false}, {"cropID", true}}));
        out.push_back(request({}, {}));  // stored order
        return out;
    }

    void checkEveryRequest(const std::string& when) {
        for (const auto& request : requests()) {
            const auto want = expected(request);
            EXPECT_THAT(column(fetch(*context_, request), "text"), ElementsAreArray(want))
                << when << ", fetch sorted by " << request.sortDescriptors.size() << " keys, limit "
                << request.fetchLimit;
            // The same request is checked a second time through a new controller, which must give
            // the same list as the direct fetch, unsaved changes included.
            auto controller = FetchedResultsController::create(request, context_);
            ASSERT_TRUE(controller->performFetch());
            EXPECT_THAT(shown(*controller), ElementsAreArray(want))
                << when << ", controller sorted by " << request.sortDescriptors.size() << " keys, limit "
                << request.fetchLimit;
        }
    }

    // Random rows, saved, then random unsaved inserts, changes and deletes on top; the file's order
    // and the context's must agree with the rules at each step.
    void runRandomLists(bool indexed) {
        useModel(indexed);
        std::mt19937 random(indexed ? 11 : 12);
        // With 13 possible values, 120 rows repeat each value about nine times per attribute, so
        // ties and filter matches are plentiful.
        for (int i = 0; i < 120; ++i) add(random);
        save();
        checkEveryRequest("stored rows");
        for (int round = 0; round < 4; ++round) {
            for (int i = 0; i < 6; ++i) add(random);
            for (int i = 0; i < 10; ++i) {
                auto& row = stored_[random() % stored_.size()];
                // Ten changes fall on pinned four times and on time and kind three times each.
                // These are sort and filter keys, so a changed row may have to move, enter or
                // leave, although the file still holds its old values.
                const char* key = i % 3 == 0 ? "pinned" : i % 3 == 1 ? "time" : "kind";
                row->setValue_forKey(kListFetchValues[random() % kListFetchValues.size()], key);
            }
            // The draw can hit the same row twice, so up to five rows go. They stay in the file
            // until the save, and the fetch before it must already leave them out.
            for (int i = 0; i < 5; ++i) context_->deleteObject(stored_[random() % stored_.size()]);
            checkEveryRequest("round " + std::to_string(round) + " with unsaved changes");
            save();
            checkEveryRequest("round " + std::to_string(round) + " saved");
        }
        // A new context reads the same order back from the file alone.
        std::vector<std::vector<std::string>> saved;
        // The expected lists have to be taken now, because they are worked out from objects that
        // are let go just below.
        for (const auto& request : requests()) saved.push_back(expected(request));
        // Context and row objects are both dropped before reopening, so the values can come only
        // from the file.
        context_.reset();
        stored_.clear();
        context_ = open();
        // requests() builds the same list in the same order each time, so index i pairs a request
        // with its saved expectation.
        const auto again = requests();
        for (size_t i = 0; i < again.size(); ++i) {
            EXPECT_THAT(column(fetch(*context_, again[i]), "text"), ElementsAreArray(saved[i]))
                << "reopened, request " << i;
            auto controller = FetchedResultsController::create(again[i], context_);
            ASSERT_TRUE(controller->performFetch());
            EXPECT_THAT(shown(*controller), ElementsAreArray(saved[i])) << "reopened, request " << i;
        }
    }

    std::shared_ptr<platform::ManagedObjectContext> context_;
    std::vector<ListRow> stored_, unsaved_;
    // Keeps counting over all rounds, so no text is used twice in a test.
    int serial_ = 0;
};

TEST_F(ListFetchTest, FileSortedFetchesKeepTheOrderAndFiltersOfTheRulesWithFetchIndexes) {
    runRandomLists(true);
}

TEST_F(ListFetchTest, FileSortedFetchesKeepTheOrderAndFiltersOfTheRulesWithoutIndexes) {
    runRandomLists(false);
}

TEST_F(ListFetchTest, OpeningAFileAddsTheModelsFetchIndexesOnce) {
    // This first opening creates the file from a model without indexes. The context is let go
    // before the same file is opened with the other model.
    useModel(false);
    context_.reset();
    useModel(true);  // the same file, now with indexes in the model
    context_.reset();
    sqlite3* db = nullptr;
    // A separate connection reads the schema directly, so the check does not rely on the store's
    // own account of its indexes.
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    // Sorting by name fixes the order of the result whatever the order of creation: cropID, kind,
    // pinned, while the model lists pinned first.
    sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE type = 'index' ORDER BY name", -1, &stmt,
                       nullptr);
    std::vector<std::string> indexes;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        indexes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    EXPECT_THAT(
        indexes,
        ElementsAre(
            R"(CREATE INDEX "ZIDX_Question_cropID_pinned_time" ON "Question" ("cropID" ASC, "pinned" ASC, "time" ASC))",
            R"(CREATE INDEX "ZIDX_Question_kind_time_desc" ON "Question" ("kind" ASC, "time" DESC))",
            R"(CREATE INDEX "ZIDX_Question_pinned_desc_time_desc" ON "Question" ("pinned" DESC, "time" DESC))"));
    useModel(true);  // and once there, opening again leaves them be
    // SQLite refuses to create an index whose name is already taken, so opening succeeds only if
    // the existing ones are recognised.
    EXPECT_TRUE(context_);
}

TEST_F(ListFetchTest, AControllerReadsOnlyTheRowsAskedForAndTheirValuesOnlyWhenUsed) {
    useModel(true);
    for (int i = 0; i < 100; ++i) {
        auto row = context_->insertNewObject("Question");
        row->setValue_forKey("q" + std::to_string(100 + i), "text");
        // The numbers from 1000 to 1099 all have four digits, so their order as text is also their
        // order as numbers.
        row->setValue_forKey(std::to_string(1000 + i), "time");
    }
    ASSERT_TRUE(context_->save());
    FetchRequest request("Question");
    request.sortDescriptors = {{"time", false}};
    auto controller = FetchedResultsController::create(request, context_);
    ASSERT_TRUE(controller->performFetch());
    ASSERT_EQ(controller->numberOfFetchedObjects(), 100u);
    ASSERT_EQ(controller->sections().size(), 1u);
    EXPECT_EQ(controller->sections()[0].numberOfObjects(), 100u);

    // Sorted by descending time, row r holds the item made with i = 99 - r. Row 70 is therefore i
    // = 29, with the text "q129".
    auto row70 = controller->objectAtIndexPath(IndexPath(0, 70));
    ASSERT_TRUE(row70);
    EXPECT_TRUE(row70->isFault()) << "an index path gives the row, not yet its values";
    EXPECT_EQ(row70->valueForKey("text"), "q129");
    // Reading one value was enough to load the row, so it is no longer a fault.
    EXPECT_FALSE(row70->isFault());
    EXPECT_EQ(controller->objectAtIndexPath(IndexPath(0, 70)), row70) << "the same row is the same object";
    EXPECT_EQ(controller->indexPathForObject(row70), IndexPath(0, 70));
    // Valid rows run from 0 to 99, so 100 is the first path past the end and gives null.
    EXPECT_EQ(controller->objectAtIndexPath(IndexPath(0, 100)), nullptr);
    // Rows not asked for have no object yet; the row's values change through any holder.
    row70->setValue_forKey("changed", "text");
    // fetchedObjects must reuse the object already handed out for row 70; a second object for that
    // row would still show "q129".
    EXPECT_EQ(controller->fetchedObjects()[70]->valueForKey("text"), "changed");
    EXPECT_EQ(controller->fetchedObjects().front()->valueForKey("text"), "q199");
}

TEST_F(ListFetchTest, AControllerWithoutDelegateShowsItsFetchAfterSavesDeleteAndAddRows) {
    useModel(true);
    std::vector<ListRow> rows;
    for (int i = 0; i < 80; ++i) {
        rows.push_back(context_->insertNewObject("Question"));
        rows.back()->setValue_forKey("q" + std::to_string(i), "text");
        rows.back()->setValue_forKey(std::to_string(100 + i), "time");
    }
    ASSERT_TRUE(context_->save());
    FetchRequest request("Question");
    request.sortDescriptors = {{"time", true}};
    auto controller = FetchedResultsController::create(request, context_);
    ASSERT_TRUE(controller->performFetch());
    const auto before = shown(*controller);
    controller->objectAtIndexPath(IndexPath(0, 3));  // one row seen, the others not yet

    // Rows go and come, none of them seen by the controller; the rows' objects are let go.
    for (int i = 10; i < 80; i += 2) context_->deleteObject(rows[size_t(i)]);
    // The time "0" sorts before "100", so these five would come first if the controller followed
    // the save.
    for (int i = 0; i < 5; ++i) {
        auto row = context_->insertNewObject("Question");
        row->setValue_forKey("new" + std::to_string(i), "text");
        row->setValue_forKey("0", "time");  // first by time
    }
    ASSERT_TRUE(context_->save());
    rows.clear();

    EXPECT_EQ(controller->numberOfFetchedObjects(), 80u);
    EXPECT_THAT(shown(*controller), ElementsAreArray(before)) << "a deleted row keeps its values and place";
    ASSERT_TRUE(controller->performFetch());
    // The loop deletes the even numbers from 10 to 78, which is 35 rows, and five are added: 80 -
    // 35 + 5 = 50. The new rows share one time, so stored order puts "new0" first.
    EXPECT_EQ(controller->numberOfFetchedObjects(), 50u);
    EXPECT_EQ(shown(*controller).front(), "new0");
}

TEST_F(ListFetchTest, UnsavedChangesAtTheFetchAreInTheControllersRows) {
    useModel(true);
    for (int i = 0; i < 40; ++i) {
        auto row = context_->insertNewObject("Question");
        row->setValue_forKey("q" + std::to_string(i), "text");
        row->setValue_forKey(std::to_string(100 + i), "time");
    }
    ASSERT_TRUE(context_->save());
    FetchRequest request("Question");
    request.sortDescriptors = {{"time", false}};
    // Fetched before the changes, so the indices below count in the saved order: row 0 is "q39"
    // and row 5 is "q34".
    auto rows = fetch(*context_, request);
    context_->deleteObject(rows[0]);          // the newest goes
    rows[5]->setValue_forKey("999", "time");  // another becomes the newest
    auto unsaved = context_->insertNewObject("Question");
    unsaved->setValue_forKey("fresh", "text");
    unsaved->setValue_forKey("500", "time");
    auto controller = FetchedResultsController::create(request, context_);
    ASSERT_TRUE(controller->performFetch());
    const auto got = shown(*controller);
    // One row deleted and one added leaves 40. By descending time "999" (q34) leads, then "500"
    // (fresh), then "138" (q38). The file alone would still put q34 sixth.
    ASSERT_EQ(got.size(), 40u);
    EXPECT_EQ(got[0], "q34");
    EXPECT_EQ(got[1], "fresh");
    EXPECT_EQ(got[2], "q38");
    EXPECT_EQ(std::count(got.begin(), got.end(), "q39"), 0);
}

TEST_F(ListFetchTest, ADeletedRowsKeyTakenByANewRowInTheSameSaveIsADeleteAndAnInsert) {
    useModel(true);
    FetchRequest request("Question");
    request.sortDescriptors = {{"time", true}};
    auto first = insert(*context_, "Question", {{"text", "a"}, {"time", "1"}});
    auto last = insert(*context_, "Question", {{"text", "b"}, {"time", "2"}});
    ASSERT_TRUE(context_->save());

    // Writes each report as type number, text, old row and new row, with "-" for a missing path.
    // The other callbacks keep their defaults.
    struct Recorder : platform::FetchedResultsControllerDelegate {
        std::vector<std::string> log;
        void controller_didChangeObject_atIndexPath_forChangeType_newIndexPath(
            FetchedResultsController&, const ListRow& object, std::optional<IndexPath> from,
            platform::FetchedResultsChangeType type, std::optional<IndexPath> to) override {
            log.push_back(std::to_string(int(type)) + " " + object->valueForKey("text").value_or("-") + " " +
                          (from ? std::to_string(from->row) : "-") + ">" +
                          (to ? std::to_string(to->row) : "-"));
        }
    };
    // The controller holds its delegate weakly, so this local pointer has to live until the save
    // has been reported.
    auto recorder = std::make_shared<Recorder>();
    auto controller = FetchedResultsController::create(request, context_);
    controller->setDelegate(recorder);
    ASSERT_TRUE(controller->performFetch());
    // SQLite hands the largest key, just freed, to the next row.
    context_->deleteObject(last);
    auto replacement = insert(*context_, "Question", {{"text", "c"}, {"time", "3"}});
    ASSERT_TRUE(context_->save());
    // Type 2 is a delete and 1 an insert. Matching old and new rows by key alone would take them
    // for one changed row; instead the deleted object is reported with its own text "b" at old row
    // 1, and the new one at new row 1.
    EXPECT_THAT(recorder->log, ElementsAre("2 b 1>-", "1 c ->1"));
    EXPECT_EQ(controller->objectAtIndexPath(IndexPath(0, 1)), replacement);
    EXPECT_EQ(replacement->valueForKey("text"), "c");
}

}  // namespace
