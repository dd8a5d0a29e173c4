// A fetched-results controller on a real store file drives a table's inserts, deletes and reloads
// through the updater: saves change the rows on screen while the cells of untouched rows stay.

#include <gtest/gtest.h>

#include "platform/store/managed_object_context.h"
#include "platform/store/managed_object_model.h"
#include "platform/ui/table_view_fetched_results.h"
#include "platform/ui/text/fixed_metric_measurer.h"
#include "tests/support/loop_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/table_test_support.h"

namespace {

using namespace platform;
using tabletest::NoteCell;

// A list screen's data source: the controller's sections and objects, one cell per note.
class NoteList : public TableViewDataSource {
  public:
    // Must be set before the table gets this data source, since each method below uses it without
    // a check. start() keeps that order.
    std::shared_ptr<FetchedResultsController> controller;
    size_t numberOfSectionsInTableView(TableView&) override { return controller->sections().size(); }
    size_t tableView_numberOfRowsInSection(TableView&, size_t s) override {
        // Counts are read from the controller at each call and never stored here, so they can't
        // fall behind its sections.
        return controller->sections()[s].numberOfObjects();
    }
    std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView& t,
                                                                   const IndexPath& p) override {
        // The cast is unchecked and relies on SetUp registering NoteCell under "note".
        auto cell = std::static_pointer_cast<NoteCell>(t.dequeueReusableCellWithIdentifier("note", p));
        // Set even when the note has no text: a reused cell would otherwise go on showing its
        // former row's text.
        cell->body()->setText(controller->objectAtIndexPath(p)->valueForKey("text").value_or(""));
        return cell;
    }
};

class TableFetchedResultsTest : public testsupport::LoopTest {
  protected:
    void SetUp() override {
        LoopTest::SetUp();
        auto model = std::make_shared<ManagedObjectModel>("Notes");
        model->addEntity("Note", {"kind", "time", "text"});
        auto opened = ManagedObjectContext::openSQLiteStore(model, (dir / "notes.sqlite").string());
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs with a
        // null context.
        ASSERT_TRUE(opened) << opened.error().description;
        context = *opened;
        table = View::create<TableView>(Rect(0, 0, 320, 480));
        table->registerCellClass<NoteCell>("note");
        list = std::make_shared<NoteList>();
    }
    void start(std::optional<std::string> sectionKey = std::nullopt) {
        FetchRequest request("Note");
        // The section key has to be the first sort key, so that notes of one section lie next to
        // each other. Within a section the time key puts the latest first.
        if (sectionKey) request.sortDescriptors.push_back({*sectionKey, true});
        request.sortDescriptors.push_back({"time", false});
        list->controller = FetchedResultsController::create(request, context, sectionKey);
        updater = std::make_shared<TableViewFetchedResultsUpdater>(table);
        list->controller->setDelegate(updater);
        // The fetch comes before the table gets its data source, so the first counts the table
        // asks for are those of the fetched notes.
        ASSERT_TRUE(list->controller->performFetch());
        table->setDataSource(list);
        table->layoutIfNeeded();
    }
    // Leaves the note unsaved; the tests call save() on the context and then look at the table, so
    // several notes can arrive in one save.
    std::shared_ptr<ManagedObject> add(const std::string& time, const std::string& text,
                                       const std::string& kind = "a") {
        auto note = context->insertNewObject("Note");
        // The value comes first and the key second. Both are strings, so swapping them would still
        // compile.
        note->setValue_forKey(time, "time");
        note->setValue_forKey(text, "text");
        note->setValue_forKey(kind, "kind");
        return note;
    }
    // What the table shows, section by section.
    std::vector<std::vector<std::string>> shown() {
        std::vector<std::vector<std::string>> out(table->numberOfSections());
        for (size_t s = 0; s < out.size(); ++s)
            for (size_t r = 0; r < table->numberOfRowsInSection(s); ++r) {
                auto cell =
                    std::dynamic_pointer_cast<NoteCell>(table->cellForRowAtIndexPath(IndexPath{s, r}));
                // A row without a cell yields a marker text, so it shows up as a readable mismatch
                // instead of a null dereference.
                out[s].push_back(cell ? cell->body()->text() : "<no cell>");
            }
        return out;
    }

    ScopedTextMeasurer measurer{std::make_shared<FixedMetricMeasurer>()};
    // Declared before the context and the list, so it is destroyed after the fixture's references
    // to them are gone.
    testsupport::TempDir dir;
    std::shared_ptr<ManagedObjectContext> context;
    std::shared_ptr<TableView> table;
    std::shared_ptr<NoteList> list;
    std::shared_ptr<TableViewFetchedResultsUpdater> updater;
};

TEST_F(TableFetchedResultsTest, SavesInsertAndDeleteRowsOfTheTable) {
    struct Counter : TableViewDelegate {
        int displays = 0;
        void tableView_willDisplayCell_forRowAtIndexPath(TableView&, const std::shared_ptr<TableViewCell>&,
                                                         const IndexPath&) override {
            ++displays;
        }
    };
    auto counter = std::make_shared<Counter>();
    // Set before start(), so the first two rows are counted as well; the count is put back to zero
    // once they are up.
    table->setDelegate(counter);
    add("2", "second");
    add("1", "first");
    ASSERT_TRUE(context->save());
    start();
    ASSERT_EQ(shown(), (std::vector<std::vector<std::string>>{{"second", "first"}}));
    // Kept to compare identity later: the same cell object must still serve this note after rows
    // are inserted above it.
    auto cellOfFirst = table->cellForRowAtIndexPath(IndexPath{0, 1});
    counter->displays = 0;

    // Two new notes sort above and between.
    add("3", "third");
    add("15", "one and a half");  // "15" sorts between "2" and "1" as text
    ASSERT_TRUE(context->save());
    EXPECT_EQ(shown(),
              (std::vector<std::vector<std::string>>{{"third", "second", "one and a half", "first"}}));
    EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath{0, 3}), cellOfFirst);  // kept, moved down
    EXPECT_EQ(counter->displays, 2);  // only the new rows came on screen

    // Deleting one and editing another.
    auto objects = list->controller->fetchedObjects();
    // The list is a copy in fetched order: third, second, one and a half, first. Index 1 is
    // therefore "second", and index 3 still means "first" after the delete.
    context->deleteObject(objects[1]);
    // The text is not a sort key, so the row keeps its place and only its content has to be
    // refreshed.
    objects[3]->setValue_forKey("first, edited", "text");
    ASSERT_TRUE(context->save());
    EXPECT_EQ(shown(), (std::vector<std::vector<std::string>>{{"third", "one and a half", "first, edited"}}));
}

TEST_F(TableFetchedResultsTest, SectionsComeAndGoWithTheirRows) {
    add("1", "a1", "a");
    ASSERT_TRUE(context->save());
    // Only section "a" exists at load, so the save below has to insert a section together with its
    // two rows.
    start("kind");
    add("2", "b1", "b");
    add("3", "b2", "b");
    ASSERT_TRUE(context->save());
    EXPECT_EQ(shown(), (std::vector<std::vector<std::string>>{{"a1"}, {"b2", "b1"}}));

    // The only "a" note moves to "b": section "a" goes away.
    list->controller->fetchedObjects()[0]->setValue_forKey("b", "kind");
    ASSERT_TRUE(context->save());
    // The moved note has time "1", the lowest in "b", so it lands after "b2" and "b1".
    EXPECT_EQ(shown(), (std::vector<std::vector<std::string>>{{"b2", "b1", "a1"}}));
}

}  // namespace
