// A fetched-results controller tells its delegate what each save changed in its result, in a form
// that a table can apply row by row.

#include "platform/store/fetched_results_controller.h"

#include <gmock/gmock.h>

#include <random>
#include <sstream>

#include "platform/store/store_error.h"
#include "tests/store/store_fixture.h"

using platform::FetchedResultsChangeType;
using platform::FetchedResultsController;
using platform::FetchRequest;
using platform::IndexPath;
using platform::ManagedObject;
using platform::Predicate;
using storetest::column;
using ::testing::ElementsAre;

namespace {

using Rows = std::vector<std::vector<const ManagedObject*>>;

// Records the callbacks as text and replays them on a copy of the table's rows, the way a table
// view applies a batch: removals at old paths first, then insertions at new paths in order.
class TableFollower : public platform::FetchedResultsControllerDelegate {
  public:
    // Grows across batches, since the start of a new batch does not clear it. A test that checks
    // one save at a time has to clear it between saves.
    std::vector<std::string> log;
    // Plain pointers are enough, because rows are compared by identity and not read through. They
    // own nothing, so a row here does not keep its object alive.
    Rows rows;  // what the table shows

    // Takes the starting state that later batches are applied to. Call it after performFetch;
    // without it the first reported removal would point at rows this copy does not have.
    void showAll(const FetchedResultsController& controller) { rows = rowsOf(controller); }
    static Rows rowsOf(const FetchedResultsController& controller) {
        Rows out;
        for (size_t s = 0; s < controller.sections().size(); ++s) {
            out.emplace_back();
            for (const auto& o : controller.objectsInSection(s)) out.back().push_back(o.get());
        }
        return out;
    }

    // Empties the four collected lists so that the end of the batch applies this save only. The
    // rows stay as they were before the save, because the old paths in the coming reports count in
    // them.
    void controllerWillChangeContent(FetchedResultsController&) override {
        log.push_back("will");
        sectionDeletes_.clear();
        sectionInserts_.clear();
        removals_.clear();
        insertions_.clear();
    }
    void controller_didChangeSection_atIndex_forChangeType(FetchedResultsController&,
                                                           const platform::FetchedResultsSectionInfo& info,
                                                           size_t index,
                                                           FetchedResultsChangeType type) override {
        // A deleted section's index counts in the old list of sections and an inserted one's in
        // the new list, so the two kinds are collected apart and applied in separate passes.
        log.push_back(
            std::string(type == FetchedResultsChangeType::Insert ? "insert section " : "delete section ") +
            std::to_string(index) + " " + info.name);
        (type == FetchedResultsChangeType::Insert ? sectionInserts_ : sectionDeletes_).push_back(index);
    }
    void controller_didChangeObject_atIndexPath_forChangeType_newIndexPath(
        FetchedResultsController& controller, const std::shared_ptr<ManagedObject>& object,
        std::optional<IndexPath> from, FetchedResultsChangeType type, std::optional<IndexPath> to) override {
        std::ostringstream line;
        // Indexed by the enum's numeric value, so the words depend on insert, delete, move and
        // update being 1 to 4. Entry 0 only fills the gap.
        const char* names[] = {"", "insert", "delete", "move", "update"};
        line << names[static_cast<int>(type)] << " " << object->valueForKey("text").value_or("?");
        if (from) line << " " << *from;
        if (to) line << " " << *to;
        log.push_back(line.str());
        // A move carries both paths and so counts as a removal and an insertion: "move d [0,3]
        // [0,0]" takes the row out at 3 and puts it in at 0. An update also has both paths, but
        // its row stays where it is.
        if (from && type != FetchedResultsChangeType::Update) removals_.push_back(*from);
        if (to && type != FetchedResultsChangeType::Update) insertions_.push_back({*to, object.get()});
        if (type == FetchedResultsChangeType::Update) {
            // During the callback the controller must already show the new result, so the new path
            // has to lead to the reported object. An update is expected to carry that path, as it
            // is read here without a test.
            EXPECT_EQ(controller.objectAtIndexPath(*to).get(), object.get()) << "update path";
        }
    }
    void controllerDidChangeContent(FetchedResultsController&) override {
        log.push_back("did");
        // Sorting through reverse iterators gives descending order. With removals at rows 1 and 3,
        // row 3 goes first; taking row 1 first would shift the other to row 2 and the wrong row
        // would be erased.
        std::sort(removals_.rbegin(), removals_.rend());
        for (const auto& p : removals_) {
            // A failed ASSERT returns from this callback, which leaves the batch half applied
            // instead of indexing outside the rows.
            ASSERT_LT(p.section, rows.size());
            ASSERT_LT(p.row, rows[p.section].size());
            rows[p.section].erase(rows[p.section].begin() + p.row);
        }
        // Sections go only after the single rows have gone, because the removal paths count in the
        // old sections. They go from the highest index down for the same reason as the rows.
        std::sort(sectionDeletes_.rbegin(), sectionDeletes_.rend());
        for (size_t s : sectionDeletes_) {
            ASSERT_LT(s, rows.size());
            rows.erase(rows.begin() + s);
        }
        // Ascending, because each index is a place in the finished list and needs the lower ones
        // filled first. Inserting 0 and 2 into one existing section works in that order; starting
        // with 2 would fail the bound check, as the size is still 1.
        std::sort(sectionInserts_.begin(), sectionInserts_.end());
        for (size_t s : sectionInserts_) {
            ASSERT_LE(s, rows.size());
            rows.insert(rows.begin() + s, std::vector<const ManagedObject*>());
        }
        // By now the new sections exist, still empty, so a path into one of them is valid. The row
        // bound allows equality because a row may be added at the end.
        std::sort(insertions_.begin(), insertions_.end());
        for (const auto& [p, object] : insertions_) {
            ASSERT_LT(p.section, rows.size());
            ASSERT_LE(p.row, rows[p.section].size());
            rows[p.section].insert(rows[p.section].begin() + p.row, object);
        }
    }

  private:
    std::vector<size_t> sectionDeletes_, sectionInserts_;
    std::vector<IndexPath> removals_;
    // The path comes first in the pair so that the default comparison sorts by new position.
    std::vector<std::pair<IndexPath, const ManagedObject*>> insertions_;
};

class FetchedResultsControllerTest : public storetest::StoreTest {
  protected:
    void SetUp() override {
        context_ = open();
        ASSERT_TRUE(context_);
    }
    // Crop 7's questions, newest first.
    std::shared_ptr<FetchedResultsController> cropList(std::optional<std::string> sectionKey = {}) {
        FetchRequest request("Question");
        request.predicate = Predicate::where("cropID", "7");
        request.sortDescriptors = {{"time", false}};
        // The section key has to be the leading sort key, so that the rows of one section lie next
        // to each other. For "kind" the order is kind ascending, then time descending within each
        // kind.
        if (sectionKey) request.sortDescriptors.insert(request.sortDescriptors.begin(), {*sectionKey, true});
        auto controller = FetchedResultsController::create(request, context_, sectionKey);
        controller->setDelegate(follower_);
        EXPECT_TRUE(controller->performFetch());
        follower_->showAll(*controller);
        return controller;
    }
    // The new row stays unsaved until the test saves the context. It has cropID "7", so it passes
    // cropList's predicate unless the test changes that.
    std::shared_ptr<ManagedObject> question(const std::string& text, const std::string& time,
                                            const std::string& kind = "text") {
        return insert(*context_, "Question",
                      {{"text", text}, {"time", time}, {"cropID", "7"}, {"kind", kind}});
    }

    std::shared_ptr<platform::ManagedObjectContext> context_;
    std::shared_ptr<TableFollower> follower_ = std::make_shared<TableFollower>();
};

TEST_F(FetchedResultsControllerTest, SectionsBeforeAndAfterTheFirstFetch) {
    FetchRequest request("Question");
    auto plain = FetchedResultsController::create(request, context_);
    // There are no sections until the first fetch. After it, a controller without a section key
    // has one section even with no rows, while one with a key has none, since its sections come
    // from the rows.
    EXPECT_TRUE(plain->sections().empty());
    ASSERT_TRUE(plain->performFetch());
    ASSERT_EQ(plain->sections().size(), 1u);
    EXPECT_EQ(plain->sections()[0].numberOfObjects(), 0u);
    // A path past the end gives null and is not an error.
    EXPECT_EQ(plain->objectAtIndexPath({0, 0}), nullptr);

    auto sectioned = FetchedResultsController::create(request, context_, std::string("kind"));
    ASSERT_TRUE(sectioned->performFetch());
    EXPECT_TRUE(sectioned->sections().empty());
    // Creating a controller with an unknown section key succeeds; the fetch is what reports it.
    const auto unknownKey =
        FetchedResultsController::create(request, context_, std::string("nothing"))->performFetch();
    ASSERT_FALSE(unknownKey);
    EXPECT_TRUE(unknownKey.error().is(platform::StoreErrorCode::UnknownAttribute));
}

TEST_F(FetchedResultsControllerTest, SaveReportsInsertAndDeleteAtTheirPaths) {
    auto old = question("old", "2016-05-01");
    auto middle = question("middle", "2016-05-02");
    ASSERT_TRUE(context_->save());
    auto controller = cropList();
    EXPECT_THAT(column(controller->fetchedObjects(), "text"), ElementsAre("middle", "old"));

    question("newest", "2016-05-03");
    // Inserted with crop 7 and changed to 9 before the save. Only the values at the save count, so
    // this row must not appear in the log.
    question("elsewhere", "2016-05-04")->setValue_forKey("9", "cropID");
    context_->deleteObject(old);
    EXPECT_THAT(follower_->log, ::testing::IsEmpty()) << "nothing is told before the save";
    ASSERT_TRUE(context_->save());

    // The delete path counts in the old order (middle, old) and the insert path in the new one
    // (newest, middle). "middle" slips from row 0 to row 1 without a report, because the other two
    // already account for the shift.
    EXPECT_THAT(follower_->log, ElementsAre("will", "delete old [0,1]", "insert newest [0,0]", "did"));
    EXPECT_THAT(column(controller->fetchedObjects(), "text"), ElementsAre("newest", "middle"));
    EXPECT_EQ(controller->objectAtIndexPath({0, 1}), middle);
    EXPECT_EQ(controller->indexPathForObject(middle), (IndexPath{0, 1}));
    EXPECT_EQ(follower_->rows, TableFollower::rowsOf(*controller));
}

TEST_F(FetchedResultsControllerTest, ChangedRowsAreUpdatedMovedOrLeaveTheResult) {
    auto a = question("a", "2016-05-04");
    auto b = question("b", "2016-05-03");
    auto c = question("c", "2016-05-02");
    auto d = question("d", "2016-05-01");
    ASSERT_TRUE(context_->save());
    auto controller = cropList();

    struct Step {
        std::function<void()> change;
        std::vector<std::string> told;
    };
    // The steps build on each other, so their order matters. From a, b, c, d, moving d to the
    // front gives d, a, b, c; a then leaves from row 1 and comes back at row 1. The first step is
    // an update in place because "note" is neither a sort key nor in the predicate.
    const Step steps[] = {
        {[&] { b->setValue_forKey("edited", "note"); }, {"will", "update b [0,1] [0,1]", "did"}},
        {[&] { d->setValue_forKey("2016-05-09", "time"); }, {"will", "move d [0,3] [0,0]", "did"}},
        {[&] { a->setValue_forKey("9", "cropID"); }, {"will", "delete a [0,1]", "did"}},
        {[&] { a->setValue_forKey("7", "cropID"); }, {"will", "insert a [0,1]", "did"}},
        {[&] { c->setValue_forKey("2016-05-02", "time"); }, {}},  // same value: no change, nothing told
    };
    for (const auto& step : steps) {
        follower_->log.clear();
        step.change();
        ASSERT_TRUE(context_->save());
        EXPECT_EQ(follower_->log, step.told);
        EXPECT_EQ(follower_->rows, TableFollower::rowsOf(*controller));
    }
    EXPECT_THAT(column(controller->fetchedObjects(), "text"), ElementsAre("d", "a", "b", "c"));
}

TEST_F(FetchedResultsControllerTest, SectionsAppearAndVanishWithTheirRows) {
    question("t1", "2016-05-01", "text");
    auto onlyImage = question("i1", "2016-05-02", "image");
    ASSERT_TRUE(context_->save());
    auto controller = cropList(std::string("kind"));
    ASSERT_EQ(controller->sections().size(), 2u);
    EXPECT_EQ(controller->sections()[0].name, "image");

    question("e1", "2016-05-03", "expert");
    context_->deleteObject(onlyImage);
    ASSERT_TRUE(context_->save());
    // Both sections have index 0, the deleted one in (image, text) and the inserted one in
    // (expert, text). The rows inside them are still reported one by one, after the sections.
    EXPECT_THAT(follower_->log, ElementsAre("will", "delete section 0 image", "insert section 0 expert",
                                            "delete i1 [0,0]", "insert e1 [0,0]", "did"));
    EXPECT_EQ(follower_->rows, TableFollower::rowsOf(*controller));
}

TEST_F(FetchedResultsControllerTest, ControllerWithoutDelegateKeepsItsResultUntilFetchedAgain) {
    question("a", "2016-05-01");
    ASSERT_TRUE(context_->save());
    auto controller = cropList();
    // With an empty delegate the controller stops following saves, so its result stays that of the
    // last fetch.
    controller->setDelegate({});
    question("b", "2016-05-02");
    ASSERT_TRUE(context_->save());
    EXPECT_THAT(column(controller->fetchedObjects(), "text"), ElementsAre("a"));
    ASSERT_TRUE(controller->performFetch());
    EXPECT_THAT(column(controller->fetchedObjects(), "text"), ElementsAre("b", "a"));
}

TEST_F(FetchedResultsControllerTest, DelegateIsHeldWeaklyAndOtherEntitiesAreIgnored) {
    auto controller = cropList();
    insert(*context_, "Crop", {{"name", "黄瓜"}});
    ASSERT_TRUE(context_->save());
    // The saved row belongs to another entity than the request, so not even an empty "will" and
    // "did" pair is expected.
    EXPECT_THAT(follower_->log, ::testing::IsEmpty());

    std::weak_ptr<TableFollower> watch = follower_;
    follower_.reset();
    // Expires only if the fixture's pointer was the last owner, which proves that the controller
    // holds none. The save and the fetch that follow must then work with the delegate gone.
    EXPECT_TRUE(watch.expired());
    question("a", "2016-05-01");
    EXPECT_TRUE(context_->save());
    EXPECT_TRUE(controller->performFetch());
    EXPECT_EQ(controller->fetchedObjects().size(), 1u);
}

// Random saves of inserts, deletes and changes; after each, the table replaying the reports must
// show exactly the controller's result.
TEST_F(FetchedResultsControllerTest, RandomSavesKeepAFollowingTableInStep) {
    for (bool sectioned : {false, true}) {
        SCOPED_TRACE(sectioned ? "sectioned" : "plain");
        // The test framework has already called this once; calling it again gives each pass its
        // own context. The follower stays, and cropList gives it a fresh starting state.
        SetUp();
        auto controller = cropList(sectioned ? std::optional<std::string>("kind") : std::nullopt);
        // Fixed seeds, so that a failing round can be run again.
        std::mt19937 random(sectioned ? 7 : 11);
        auto pick = [&](int n) { return static_cast<int>(random() % n); };
        const char* kinds[] = {"text", "image", "expert"};
        std::vector<std::shared_ptr<ManagedObject>> all;
        int made = 0;
        for (int round = 0; round < 60; ++round) {
            for (int op = pick(4) + 1; op > 0; --op) {
                // With no rows left the only possible step is an insert; drawing from an empty
                // list would also divide by zero in pick.
                int what = all.empty() ? 0 : pick(5);
                if (what == 0) {
                    // Only six different times, so equal sort keys are frequent and the order of
                    // ties is tested too.
                    auto o =
                        question("r" + std::to_string(made++), "t" + std::to_string(pick(6)), kinds[pick(3)]);
                    all.push_back(o);
                } else {
                    auto& o = all[pick(static_cast<int>(all.size()))];
                    if (what == 1) {
                        context_->deleteObject(o);
                        // Fills the gap with the last element instead of shifting the rest. If the
                        // deleted row is itself the last, it is assigned to itself and then
                        // popped.
                        o = all.back();
                        all.pop_back();
                    } else if (what == 2) {
                        o->setValue_forKey("t" + std::to_string(pick(6)), "time");
                    } else if (what == 3) {
                        // Two draws in three give "7", so rows leave the result and come back
                        // while most stay in it.
                        o->setValue_forKey(pick(3) ? "7" : "9", "cropID");
                    } else {
                        // In the sectioned pass this sends a row to another section; in the plain
                        // pass it changes neither order nor membership.
                        o->setValue_forKey(kinds[pick(3)], "kind");
                    }
                }
            }
            ASSERT_TRUE(context_->save());
            ASSERT_EQ(follower_->rows, TableFollower::rowsOf(*controller)) << "round " << round;
            // Agreement between table and controller is not enough, since both could be wrong
            // together. A new fetch of the same request gives the true result, and comparing
            // pointers also requires the same objects.
            auto fresh = context_->executeFetchRequest(controller->fetchRequest());
            ASSERT_TRUE(fresh);
            std::vector<const ManagedObject*> expected, shown;
            for (const auto& o : *fresh) expected.push_back(o.get());
            for (const auto& o : controller->fetchedObjects()) shown.push_back(o.get());
            ASSERT_EQ(shown, expected) << "round " << round;
        }
    }
}

}  // namespace
