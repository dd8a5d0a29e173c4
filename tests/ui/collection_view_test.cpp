// Collection views: flow and left-aligned layouts, cells only for items on screen, reuse by
// identifier, headers, item updates and selection.

#include "platform/ui/collection_view.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/label.h"
#include "platform/ui/window.h"
#include "tests/support/loop_fixture.h"

namespace {

using namespace platform;

// A cell whose single label is made on first use. Because a reused cell keeps its label, `label()`
// must not add a second one to the content view.
class TileCell : public CollectionViewCell {
  public:
    std::string className() const override { return "TileCell"; }
    std::shared_ptr<Label> label() {
        if (!label_) {
            label_ = std::make_shared<Label>();
            contentView()->addSubview(label_);
        }
        return label_;
    }

  private:
    std::shared_ptr<Label> label_;
};

// Counts how often a header is handed out again, which lets a test tell reuse from new creation.
class HeaderView : public CollectionReusableView {
  public:
    std::string className() const override { return "HeaderView"; }
    int reuses = 0;
    void prepareForReuse() override { ++reuses; }
};

// Sections of named tiles; sizes per item when `sizes` is set, else the layout's.
class Tiles : public CollectionViewDataSource, public CollectionViewDelegateFlowLayout {
  public:
    // Tests change this directly; the collection view only learns of it through a reload or an
    // update call.
    std::vector<std::vector<std::string>> sections;
    std::vector<Size> sizes;  // by item, all sections alike
    std::vector<std::string> log;
    int headerRequests = 0;

    size_t numberOfSectionsInCollectionView(CollectionView&) override { return sections.size(); }
    size_t collectionView_numberOfItemsInSection(CollectionView&, size_t s) override {
        return sections[s].size();
    }
    std::shared_ptr<CollectionViewCell> collectionView_cellForItemAtIndexPath(CollectionView& c,
                                                                              const IndexPath& p) override {
        // A reused cell still shows its former item's text, so the text is set on every request.
        // The cast gives null if no TileCell comes back.
        auto cell = std::dynamic_pointer_cast<TileCell>(c.dequeueReusableCellWithReuseIdentifier("tile", p));
        if (cell) cell->label()->setText(sections[p.section][p.row]);
        return cell;
    }
    std::shared_ptr<CollectionReusableView> collectionView_viewForSupplementaryElementOfKind_atIndexPath(
        CollectionView& c, const std::string& kind, const IndexPath& p) override {
        ++headerRequests;
        return c.dequeueReusableSupplementaryViewOfKind(kind, "head", p);
    }
    Size collectionView_layout_sizeForItemAtIndexPath(CollectionView& c, CollectionViewFlowLayout& layout,
                                                      const IndexPath& p) override {
        // The sizes repeat when there are fewer of them than items: with two sizes, item 4 takes
        // sizes[4 % 2], the first one.
        return sizes.empty() ? layout.itemSize() : sizes[p.row % sizes.size()];
    }
    void collectionView_didSelectItemAtIndexPath(CollectionView&, const IndexPath& p) override {
        log.push_back("select " + sections[p.section][p.row]);
    }
    void collectionView_didDeselectItemAtIndexPath(CollectionView&, const IndexPath& p) override {
        log.push_back("deselect " + sections[p.section][p.row]);
    }

    static std::vector<std::string> named(size_t n) {
        std::vector<std::string> out;
        for (size_t i = 0; i < n; ++i) out.push_back("t" + std::to_string(i));
        return out;
    }
};

class CollectionViewTest : public testsupport::LoopTest {
  protected:
    // Builds the view and an empty data source but does not connect them. Call this first in a
    // test, since `layout`, `collection` and `tiles` are null until then; after it, set up the
    // layout and the sections, and call `attach()` last.
    void make(std::shared_ptr<CollectionViewFlowLayout> l, Rect frame = Rect(0, 0, 320, 480)) {
        layout = l;
        collection = View::create<CollectionView>(frame, layout);
        collection->registerCellClass<TileCell>("tile");
        collection->registerSupplementaryViewClass<HeaderView>(kCollectionElementKindSectionHeader, "head");
        tiles = std::make_shared<Tiles>();
    }
    // Connects the data and forces the first layout pass, so that frames and cells can be read
    // straight away without running the loop.
    void attach() {
        collection->setDataSource(tiles);
        collection->setDelegate(tiles);
        collection->layoutIfNeeded();
    }
    Rect frameOf(size_t section, size_t item) {
        auto a = collection->layoutAttributesForItemAtIndexPath(indexPathForItem(item, section));
        // A path without attributes gives a rectangle that no expected frame equals, so the
        // comparison fails instead of a null pointer being read.
        return a ? a->frame : Rect(-1, -1, -1, -1);
    }
    // Looks at the real subviews rather than asking the collection view, so cells left behind in
    // the view tree would be counted too.
    std::vector<std::shared_ptr<TileCell>> cellSubviews() {
        std::vector<std::shared_ptr<TileCell>> out;
        for (auto& v : collection->subviews())
            if (auto c = std::dynamic_pointer_cast<TileCell>(v)) out.push_back(c);
        return out;
    }

    std::shared_ptr<CollectionViewFlowLayout> layout;
    std::shared_ptr<CollectionView> collection;
    std::shared_ptr<Tiles> tiles;
};

TEST_F(CollectionViewTest, FlowLayoutFillsLinesAndSpreadsTheSpareRoom) {
    make(std::make_shared<CollectionViewFlowLayout>());
    layout->setItemSize(Size(100, 50));
    layout->setSectionInset(EdgeInsets(10, 5, 10, 5));
    layout->setHeaderReferenceSize(Size(0, 30));
    tiles->sections = {Tiles::named(5), Tiles::named(1)};
    tiles->sizes = {Size(100, 50), Size(100, 70)};
    // Widths: 100 + 10 + 100 = 210 fits in 310, but a third item would need 320. The spare 110
    // goes between the two, putting the second at 5 + 100 + 110 = 215. Heights: the first line
    // starts at 30 (header) + 10 (inset) = 40 and is 70 high, so the 50 high item sits at 40 + 10
    // = 50. The next lines start at 120 and 200.
    attach();
    struct Case {
        size_t section, item;
        Rect frame;
    };
    // Room 310: two items a line, the second touching the right inset; a line is as tall as its
    // tallest item and the shorter one sits in its middle; a lone item is centred.
    for (const Case& c : {Case{0, 0, Rect(5, 50, 100, 50)}, Case{0, 1, Rect(215, 40, 100, 70)},
                          Case{0, 2, Rect(5, 130, 100, 50)}, Case{0, 3, Rect(215, 120, 100, 70)},
                          Case{0, 4, Rect(110, 200, 100, 50)}, Case{1, 0, Rect(110, 300, 100, 50)}})
        EXPECT_EQ(frameOf(c.section, c.item), c.frame) << c.section << "." << c.item;
    // Section 0 ends at 200 + 50 + 10 = 260, where the second header starts. Its item sits at 260
    // + 30 + 10 = 300, and 300 + 50 + 10 gives 360. The header takes the full width although its
    // reference width is 0.
    EXPECT_EQ(collection->contentSize(), Size(320, 360));
    auto header =
        collection->supplementaryViewForElementKind(kCollectionElementKindSectionHeader, IndexPath{1, 0});
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->frame(), Rect(0, 260, 320, 30));
    EXPECT_EQ(header->className(), "HeaderView");
}

TEST_F(CollectionViewTest, LeftAlignedLayoutPacksEachLineFromTheLeft) {
    make(std::make_shared<CollectionViewLeftAlignedLayout>(), Rect(0, 0, 300, 480));
    layout->setSectionInset(EdgeInsets(5, 10, 5, 5));
    tiles->sections = {Tiles::named(6)};
    // Widths like text tiles: room 285.
    tiles->sizes = {Size(120, 40), Size(90, 40), Size(100, 40), Size(285, 40), Size(300, 40), Size(60, 40)};
    attach();
    struct Case {
        size_t item;
        Rect frame;
    };
    // Item 1 starts at 10 + 120 + 10 = 140 and ends at 230. Item 2 would end at 340, past the
    // right limit of 295, so it opens a new line at 5 + 40 + 10 = 55. No spare room is spread out
    // here, unlike in the plain flow layout.
    for (const Case& c : {Case{0, Rect(10, 5, 120, 40)}, Case{1, Rect(140, 5, 90, 40)},
                          Case{2, Rect(10, 55, 100, 40)}, Case{3, Rect(10, 105, 285, 40)},
                          Case{4, Rect(10, 155, 300, 40)},  // wider than the room: a line of its own
                          Case{5, Rect(10, 205, 60, 40)}})
        EXPECT_EQ(frameOf(0, c.item), c.frame) << c.item;
    // The last line ends at 245, and the bottom inset of 5 makes 250. The 300 wide item does not
    // widen the content, although it ends at 310.
    EXPECT_EQ(collection->contentSize(), Size(300, 250));
}

TEST_F(CollectionViewTest, HorizontalFlowFillsColumns) {
    make(std::make_shared<CollectionViewFlowLayout>(), Rect(0, 0, 320, 100));
    layout->setScrollDirection(CollectionViewScrollDirection::Horizontal);
    layout->setItemSize(Size(40, 40));
    layout->setMinimumLineSpacing(5);
    tiles->sections = {Tiles::named(5)};
    attach();
    // Two items a column (40 + 10 + 40 ≤ 100), spread to the top and bottom edges.
    EXPECT_EQ(frameOf(0, 0), Rect(0, 0, 40, 40));
    // The spare height is 100 - 80 = 20, so the second item starts at 40 + 20 = 60. Columns are 40
    // + 5 = 45 apart, and the lone fifth item is centred at (100 - 40) / 2 = 30.
    EXPECT_EQ(frameOf(0, 1), Rect(0, 60, 40, 40));
    EXPECT_EQ(frameOf(0, 2), Rect(45, 0, 40, 40));
    EXPECT_EQ(frameOf(0, 4), Rect(90, 30, 40, 40));
    EXPECT_EQ(collection->contentSize(), Size(130, 100));
}

TEST_F(CollectionViewTest, ManyItemsGetCellsOnlyOnScreenAndReuseThem) {
    make(std::make_shared<CollectionViewFlowLayout>());
    layout->setItemSize(Size(100, 100));
    tiles->sections = {Tiles::named(900)};  // 3 a line, 300 lines of 110
    attach();
    // Lines meeting −50 … 530: 0…4.
    EXPECT_EQ(cellSubviews().size(), 15u);
    EXPECT_EQ(collection->indexPathsForVisibleItems().size(), 15u);
    // The bound is the content height, 300 * 110 - 10, less the view's height, so the offset never
    // passes the end. A step of 170 is more than one line, so each move drops some lines and
    // brings in others.
    for (double y = 0; y < 300 * 110 - 10 - 480; y += 170) {
        collection->setContentOffset(Point(0, y));
        EXPECT_LE(cellSubviews().size(), 21u);  // 580 points meet at most 7 lines
    }
    // Scrolling past 900 items may create only a few cells more than the 21 that can be needed at
    // once.
    EXPECT_LE(collection->createdCellCount(), 24u);
    // After all that reuse, each remaining cell must show the text and have the frame of the item
    // it now stands for.
    for (auto& cell : cellSubviews()) {
        auto p = collection->indexPathForCell(*cell);
        ASSERT_TRUE(p);
        EXPECT_EQ(cell->label()->text(), tiles->sections[0][p->row]);
        EXPECT_EQ(cell->frame(), frameOf(0, p->row));
    }
    // An identifier that was never registered gives null. So does "head" asked for as a footer,
    // because it was registered for headers only: kind and identifier must both match.
    EXPECT_EQ(collection->dequeueReusableCellWithReuseIdentifier("cropId", IndexPath{0, 0}), nullptr);
    EXPECT_EQ(collection->dequeueReusableSupplementaryViewOfKind(kCollectionElementKindSectionFooter, "head",
                                                                 IndexPath{0, 0}),
              nullptr);
}

TEST_F(CollectionViewTest, HeadersLeavingTheScreenAreReused) {
    make(std::make_shared<CollectionViewFlowLayout>());
    layout->setItemSize(Size(300, 200));
    layout->setHeaderReferenceSize(Size(0, 20));
    tiles->sections = std::vector<std::vector<std::string>>(30, Tiles::named(2));  // 420 a section
    attach();
    // Scrolls forward only, so a header that has left the screen is not needed again for its own
    // section.
    for (double y = 0; y < 30 * 420 - 480; y += 150) collection->setContentOffset(Point(0, y));
    size_t shown = 0;
    int reuses = 0;
    for (auto& v : collection->subviews())
        if (auto h = std::dynamic_pointer_cast<HeaderView>(v)) {
            ++shown;
            reuses += h->reuses;
        }
    EXPECT_LE(shown, 3u);
    EXPECT_GT(reuses, 20);  // thirty sections went by with a handful of header views
    // One request for each section: a header that stays on screen while the offset changes is not
    // asked for again.
    EXPECT_EQ(tiles->headerRequests, 30);
}

TEST_F(CollectionViewTest, ItemUpdatesCarryCellsAndSelection) {
    make(std::make_shared<CollectionViewFlowLayout>());
    tiles->sections = {Tiles::named(6)};
    attach();
    auto cellT4 = collection->cellForItemAtIndexPath(IndexPath{0, 4});
    collection->selectItemAtIndexPath(IndexPath{0, 4}, false);
    // The data is changed before the updates are announced, because the collection view reads the
    // new counts from the data source.
    tiles->sections[0].erase(tiles->sections[0].begin());
    tiles->sections[0].push_back("new");
    collection->performBatchUpdates([&] {
        // The deleted path counts in the old order and the inserted one in the new order. Six
        // items less one plus one is again six, which matches the data. Item t4 moves from 4 to 3.
        collection->deleteItemsAtIndexPaths({{0, 0}});
        collection->insertItemsAtIndexPaths({{0, 5}});
    });
    // The very same cell object must move along with its item, and so must the selection.
    EXPECT_EQ(collection->cellForItemAtIndexPath(IndexPath{0, 3}), cellT4);
    EXPECT_EQ(collection->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 3}}));
    EXPECT_EQ(std::dynamic_pointer_cast<TileCell>(collection->cellForItemAtIndexPath(IndexPath{0, 5}))
                  ->label()
                  ->text(),
              "new");
    EXPECT_EQ(cellT4->frame(), frameOf(0, 3));

    // Told of one delete when two happened: everything is asked again.
    tiles->sections[0].resize(3);
    // Six less the one announced would be five, but the data holds three.
    collection->deleteItemsAtIndexPaths({{0, 5}});
    EXPECT_EQ(collection->numberOfItemsInSection(0), 3u);
    EXPECT_EQ(cellSubviews().size(), 3u);
}

TEST_F(CollectionViewTest, TapThroughTheWindowSelectsAnItem) {
    make(std::make_shared<CollectionViewFlowLayout>());
    layout->setItemSize(Size(100, 100));
    tiles->sections = {Tiles::named(9)};
    auto window = View::create<Window>(Rect(0, 0, 320, 480));
    window->addSubview(collection);
    window->setHidden(false);
    attach();
    // Three tiles of 100 with gaps of 10 fill a line, so item 4 is at (110, 110) and its centre at
    // (160, 160). The frame can serve as a window point because the collection view sits at the
    // window's origin and is not scrolled.
    Rect target = frameOf(0, 4);
    window->tap(Point(target.midX(), target.midY()));
    window->tap(Point(frameOf(0, 7).midX(), frameOf(0, 7).midY()));
    // A second tap first deselects the old item and then selects the new one, so the order in the
    // log matters.
    EXPECT_EQ(tiles->log, (std::vector<std::string>{"select t4", "deselect t4", "select t7"}));
    EXPECT_TRUE(collection->cellForItemAtIndexPath(IndexPath{0, 7})->isSelected());
    collection->setAllowsSelection(false);
    EXPECT_FALSE(collection->tapItemAtIndexPath(IndexPath{0, 1}));
}

}  // namespace
