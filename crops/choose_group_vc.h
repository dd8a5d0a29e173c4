#pragma once
// ChooseGroupVC ("选择作物"): the circle a new question goes to. The user's common circles as a grid
// of tiles on top, the circle classes in a segmented control, and the circles of the chosen class in
// a table whose "+" adds a circle to the common ones. Choosing a circle hands its id over in
// RequestManager::cropID and opens the compose screen (scene "askQ").

#include <memory>
#include <string>
#include <vector>

#include "common/chird_view_controller.h"
#include "crops/choose_group_commod_crop_list.h"
#include "crops/choose_group_model.h"
#include "platform/ui/collection_view.h"
#include "platform/ui/collection_view_layout.h"
#include "platform/ui/gesture.h"
#include "platform/ui/small_controls.h"
#include "platform/ui/table_view.h"
#include "service/request_failure.h"

class RequestManager;

class ChooseGroupVC : public ChirdViewController,
                      public platform::TableViewDataSource,
                      public platform::TableViewDelegate,
                      public platform::CollectionViewDataSource,
                      public platform::CollectionViewDelegateFlowLayout {
  public:
    static constexpr int kAddButtonTag = 100;
    static constexpr int kArrowTag = 50;
    // The class whose circles every appearance shows first.
    static constexpr const char* kFirstClassId = "1";

    std::string className() const override { return "ChooseGroupVC"; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void initData();
    void requesGroupListData(const std::string& classId);
    void initView();
    std::shared_ptr<platform::CollectionView> setHeaderView();
    void addCommondGroup(platform::Control& sender);
    void controlPressed(platform::Control& sender);

    // --- state ---
    const std::vector<std::shared_ptr<ChooseGroupCommodCropList>>& dataSouce() const { return dataSouce_; }
    const std::vector<std::string>& cropIdArr() const { return cropIdArr_; }
    const std::vector<std::string>& titleArr() const { return titleArr_; }
    const std::vector<std::string>& classIdArr() const { return classIdArr_; }
    const std::vector<std::shared_ptr<ChooseGroupModel>>& groupList() const { return groupList_; }
    long selectIndex() const { return selectIndex_; }
    const std::shared_ptr<platform::CollectionView>& groupCollectionView() const {
        return groupCollectionView_;
    }
    const std::shared_ptr<platform::TableView>& listTableView() const { return listTableView_; }
    const std::shared_ptr<platform::SegmentedControl>& segmentControl() const { return segmentControl_; }

    // --- table ---
    size_t tableView_numberOfRowsInSection(platform::TableView& tableView, size_t section) override;
    std::shared_ptr<platform::TableViewCell> tableView_cellForRowAtIndexPath(
        platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    std::shared_ptr<platform::View> tableView_viewForHeaderInSection(platform::TableView& tableView,
                                                                     size_t section) override;
    double tableView_heightForHeaderInSection(platform::TableView& tableView, size_t section) override;
    void tableView_willDisplayCell_forRowAtIndexPath(platform::TableView& tableView,
                                                     const std::shared_ptr<platform::TableViewCell>& cell,
                                                     const platform::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(platform::TableView& tableView,
                                           const platform::IndexPath& indexPath) override;

    // --- grid ---
    size_t collectionView_numberOfItemsInSection(platform::CollectionView& collectionView,
                                                 size_t section) override;
    std::shared_ptr<platform::CollectionViewCell> collectionView_cellForItemAtIndexPath(
        platform::CollectionView& collectionView, const platform::IndexPath& indexPath) override;
    void collectionView_didSelectItemAtIndexPath(platform::CollectionView& collectionView,
                                                 const platform::IndexPath& indexPath) override;

    // --- reordering the grid by dragging (no gesture is attached and the grid's layout never asks) ---
    static constexpr double kReorderingItemAlpha = 0.3;
    // Began → gestureRecognizeBegan, Changed → gestureRecognizeChanged, Ended or Cancelled →
    // gestureRecognizeCancelOrEnd; other states do nothing.
    void longPress(platform::GestureRecognizer& gesture);
    // The tile under the touch hides and a picture of it lies over its place in the grid.
    void gestureRecognizeBegan(platform::GestureRecognizer& gesture);
    void gestureRecognizeChanged(platform::GestureRecognizer& gesture);
    void gestureRecognizeCancelOrEnd(platform::GestureRecognizer& gesture);
    double reorderingItemAlpha(platform::CollectionView& collectionView) const;
    bool collectionView_canMoveItemAtIndexPath(platform::CollectionView& collectionView,
                                               const platform::IndexPath& indexPath) const;
    bool collectionView_itemAtIndexPath_canMoveToIndexPath(platform::CollectionView& collectionView,
                                                           const platform::IndexPath& from,
                                                           const platform::IndexPath& to) const;
    // The circle moves in dataSouce from its old place to the new one.
    void collectionView_itemAtIndexPath_willMoveToIndexPath(platform::CollectionView& collectionView,
                                                            const platform::IndexPath& from,
                                                            const platform::IndexPath& to);
    // The end of a drag reloads the grid.
    void collectionView_layout_didEndDraggingItemAtIndexPath(platform::CollectionView& collectionView,
                                                             const platform::IndexPath& indexPath);
    // The picture laid over a dragged tile (none before a drag began).
    const std::shared_ptr<platform::View>& dragSnapshot() const { return dragSnapshot_; }

  private:
    // A new round of loads: the user's circles and the first class's circles.
    void loadLists();
    // The failure block of this round's list loads: the first failure is said, as a toast, and as
    // the word on a screen that shows nothing yet.
    BlockHandleFailure sayingFailure();
    unsigned loadRound_ = 0;
    unsigned failedRound_ = 0;
    void chooseCircle(const std::string& cropId);
    std::shared_ptr<platform::View> dragSnapshot_;

    std::vector<std::shared_ptr<ChooseGroupCommodCropList>> dataSouce_;
    std::vector<std::string> cropIdArr_;
    std::vector<std::string> titleArr_;
    std::vector<std::string> classIdArr_;
    std::vector<std::shared_ptr<ChooseGroupModel>> groupList_;
    long selectIndex_ = 0;
    platform::IndexPath indexPath_{0, 0};
    std::shared_ptr<RequestManager> manager_;
    std::shared_ptr<platform::CollectionView> groupCollectionView_;
    std::shared_ptr<platform::TableView> listTableView_;
    std::shared_ptr<platform::SegmentedControl> segmentControl_;
};
