/*
 * Declares one screen that feeds two lists, a table of categories and a collection of types, and
 * acts as data source and delegate of both. The category names are fixed when the view loads,
 * while the types are replaced by each accepted reply. Control goes from a category tap to
 * initData and, when the reply comes, to a reload of the collection. The table's rows and the tap
 * handler share a tag scheme, and both depend on the chosen name held here.
 */
#pragma once
// PesticideScienceVC ("农药百科"): five pesticide categories in a column on the left, the types of the
// chosen category (from the server, through DataService) as tiles on the right; a type opens the
// server's pesticide list page in a JumpViewController.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/chird_view_controller.h"
#include "platform/ui/collection_view.h"
#include "platform/ui/collection_view_layout.h"
#include "platform/ui/table_view.h"
#include "service/second_path_models.h"

// The two lists call back through weak references, while the screen owns them. All the answers
// they get come from leftTitle_, selectName_ and rightDataSouce_, so a change to the types needs a
// reload of the collection.
class PesticideScienceVC : public ChirdViewController,
                           public platform::TableViewDataSource,
                           public platform::TableViewDelegate,
                           public platform::CollectionViewDataSource,
                           public platform::CollectionViewDelegateFlowLayout {
  public:
    // A row's button has this tag plus its section, and its marker has kMarkerTag plus the same
    // section. The gap of 5 between the two must be at least the number of categories, and
    // leftBtnClick relies on it being exactly 5.
    static constexpr int kButtonTag = 100;
    static constexpr int kMarkerTag = 105;

    std::string className() const override { return "PesticideScienceVC"; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Loads the types of the named category without changing selectName_ or the marks;
    // leftBtnClick does that before calling it.
    void initData(const std::string& name);
    // Builds both lists and attaches this screen to them, so the categories and the choice must be
    // set first.
    void initView();
    std::shared_ptr<platform::View> leftTabViewHeaderView();

    // --- category table ---
    size_t numberOfSectionsInTableView(platform::TableView& tableView) override;
    size_t tableView_numberOfRowsInSection(platform::TableView& tableView, size_t section) override;
    std::shared_ptr<platform::TableViewCell> tableView_cellForRowAtIndexPath(
        platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    std::shared_ptr<platform::View> tableView_viewForFooterInSection(platform::TableView& tableView,
                                                                     size_t section) override;
    double tableView_heightForFooterInSection(platform::TableView& tableView, size_t section) override;
    // Expects a sender tagged from kButtonTag upwards; the tag, not the title, decides the new
    // choice.
    void leftBtnClick(platform::Control& sender);

    // --- type collection ---
    size_t collectionView_numberOfItemsInSection(platform::CollectionView& collectionView,
                                                 size_t section) override;
    std::shared_ptr<platform::CollectionViewCell> collectionView_cellForItemAtIndexPath(
        platform::CollectionView& collectionView, const platform::IndexPath& indexPath) override;
    platform::Size collectionView_layout_sizeForItemAtIndexPath(
        platform::CollectionView& collectionView, platform::CollectionViewFlowLayout& layout,
        const platform::IndexPath& indexPath) override;
    platform::EdgeInsets collectionView_layout_insetForSectionAtIndex(
        platform::CollectionView& collectionView, platform::CollectionViewFlowLayout& layout,
        size_t section) override;
    void collectionView_didSelectItemAtIndexPath(platform::CollectionView& collectionView,
                                                 const platform::IndexPath& indexPath) override;

    // --- state ---
    const std::vector<std::string>& leftTitle() const { return leftTitle_; }
    const std::string& selectName() const { return selectName_; }
    const std::vector<std::shared_ptr<PesticideScienceModel>>& rightDataSouce() const {
        return rightDataSouce_;
    }
    const std::shared_ptr<platform::TableView>& leftTabView() const { return leftTabView_; }
    const std::shared_ptr<platform::CollectionView>& rightCollectionView() const {
        return rightCollectionView_;
    }

  private:
    // The number of the newest load of the types (initData).
    uint64_t typesLoads_ = 0;
    // Where the type tiles stand (and the word of a failed load).
    platform::Rect typesFrame() const;
    // Empty until viewDidLoad. The index is the table section and the offset of the button tags.
    std::vector<std::string> leftTitle_;
    // The chosen category's text, always one of leftTitle_ once the view has loaded. It changes at
    // the tap, before the reply, so it can be ahead of the tiles.
    std::string selectName_;
    // The types shown, one per tile. Empty before the first good reply and after a change of
    // category.
    std::vector<std::shared_ptr<PesticideScienceModel>> rightDataSouce_;
    std::shared_ptr<platform::TableView> leftTabView_;
    // Null until initView, which is why code that reloads it checks first.
    std::shared_ptr<platform::CollectionView> rightCollectionView_;
};
