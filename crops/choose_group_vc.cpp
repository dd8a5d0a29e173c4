/*
 * Shows a screen where the user picks a circle: a grid of common circles sits as the header of a
 * table that lists the circles of one class, with a segmented control to change the class. Each
 * appearance starts three requests through the shared RequestManager, and each answer replaces its
 * own list and reloads its own view. A tapped tile or row stores the circle's id in the manager
 * and goes on to the next page, or to the login page without a uid. The add button of a row asks
 * the server first and changes the grid only after a success.
 */
#include "crops/choose_group_vc.h"

#include <algorithm>

#include "common/failure_hint.h"
#include "common/item_btn_view.h"
#include "common/toast_helper.h"
#include "crops/circle_navigation.h"
#include "crops/hex_color.h"
#include "crops/select_group_cell.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/user_defaults.h"
#include "platform/render/render.h"
#include "platform/ui/busy.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "service/request_manager.h"
#include "service/stored_text.h"
#include "service/wns_utils.h"

using namespace platform;

namespace {

using crop_colors::hex;

// A value by screen width: 320, 375 and 414 points, and any other width.
double byWidth(double at320, double at375, double at414, double other) {
    const double w = Screen::width();
    if (w == 320) return at320;
    if (w == 375) return at375;
    if (w == 414) return at414;
    return other;
}

// Read from the defaults at each request rather than kept in a field, so a key stored since the
// last load is used by the next one. Without a stored key the result is empty, and the requests
// are still sent.
std::optional<std::string> storedKey() {
    return UserDefaults::standard().stringForKey("uid");
}

}  // namespace

// Sets up the manager and the empty views only; the lists are loaded by viewWillAppear, which
// needs manager_ to be set by then.
void ChooseGroupVC::viewDidLoad() {
    ChirdViewController::viewDidLoad();
    setTitle("选择作物");
    manager_ = RequestManager::shareWithMessagesManager();
    indexPath_ = IndexPath(0, 0);
    initView();
}

// Runs on each appearance, so coming back from a page pushed over this one also loads the lists
// afresh.
void ChooseGroupVC::viewWillAppear(bool animated) {
    ChirdViewController::viewWillAppear(animated);
    // The navigation bar shows.
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, animated);
    loadLists();
    // Nothing chosen yet.
    selectIndex_ = 0;
    // The ids gather again in collectionView_cellForItemAtIndexPath as the grid builds its cells.
    cropIdArr_.clear();
}

// --- requests ---

void ChooseGroupVC::loadLists() {
    // The user's circles and the first class's circles; a new round of loads, whose first failure is
    // said once.
    ++loadRound_;
    // Three requests leave here, two from initData and one from the next call. They don't wait for
    // each other, so the handlers must work whatever order the answers come in.
    initData();
    requesGroupListData(kFirstClassId);
}

// Makes the failure handler for one request. The round number is copied when the request is made,
// so the requests of one loadLists call share it and the first to fail marks the round as said.
// The screen is held weakly: a failure that arrives after it is gone does nothing.
BlockHandleFailure ChooseGroupVC::sayingFailure() {
    std::weak_ptr<ChooseGroupVC> weak = weakAs<ChooseGroupVC>();
    return [weak, round = loadRound_](const RequestFailure& failure) {
        auto self = weak.lock();
        // One word a round: the three lists fail together when the network is down.
        if (!self || self->failedRound_ == round) return;
        self->failedRound_ = round;
        // Lists already shown stay: the toast alone. A screen with nothing gets the word, and a tap
        // loads the lists again as an appearance does.
        const bool shown = !self->dataSouce_.empty() || !self->titleArr_.empty() || !self->groupList_.empty();
        sayListLoadFailure(
            self->view(), shown, failure, [view = self->view()] { return view->bounds(); },
            [weak] {
                if (auto screen = weak.lock()) screen->loadLists();
            });
    };
}

void ChooseGroupVC::initData() {
    auto weak = weakAs<ChooseGroupVC>();
    manager_->requestCommonGroupListWithKey_BlockHandelSuccess(
        storedKey(),
        [weak](const std::optional<Json>& list) {
            auto self = weak.lock();
            if (!self) return;
            // The success handlers of all three requests do this, so after a retry the first list
            // to arrive takes the hint away.
            hideFailureHint(*self->view());
            self->dataSouce_ = ChooseGroupCommodCropList::WithObjectTomodel(list);
            if (self->groupCollectionView_) self->groupCollectionView_->reloadData();
        },
        sayingFailure());
    manager_->requestGroupTitleWithKey_BlockHandelSuccess(
        storedKey(),
        [weak](const std::optional<Json>& list) {
            auto self = weak.lock();
            if (!self) return;
            hideFailureHint(*self->view());
            // classIdArr_ and titleArr_ run in parallel: segment i shows titleArr_[i] and loads
            // classIdArr_[i]. They are cleared and filled together, one entry in each per object,
            // because a skipped entry in one would make the later segments load the wrong class.
            self->classIdArr_.clear();
            self->titleArr_.clear();
            for (const Json& item : platform::objectEntries(list)) {
                self->classIdArr_.push_back(::storedText(item, "ID"));
                self->titleArr_.push_back(platform::shownText(item, "Name"));
            }
            // The segmented control lives in the section header, so the table has to ask for that
            // header again before new titles show.
            if (self->listTableView_) self->listTableView_->reloadData();
        },
        sayingFailure());
}

// Replaces the table's rows with the circles of one class. Used for the first class by loadLists
// and for a chosen one by controlPressed; neither the grid nor the class titles change.
void ChooseGroupVC::requesGroupListData(const std::string& classId) {
    auto weak = weakAs<ChooseGroupVC>();
    manager_->requestGroupListWithCropId_BlockHandelSuccess(
        classId,
        [weak](const std::optional<Json>& list) {
            auto self = weak.lock();
            if (!self) return;
            hideFailureHint(*self->view());
            self->groupList_ = ChooseGroupModel::WithObjectTomodel(list);
            if (self->listTableView_) self->listTableView_->reloadData();
        },
        sayingFailure());
}

// --- layout ---

void ChooseGroupVC::initView() {
    const double W = Screen::width(), H = Screen::height();
    // The grouped table has one header view of its own, the grid, which scrolls away with the
    // rows, and a section header with the class segments.
    listTableView_ = View::create<TableView>(Rect(0, 0, W, H - 26), TableViewStyle::Grouped);
    listTableView_->setRowHeight(60);
    listTableView_->setBounces(true);
    listTableView_->setShowsVerticalScrollIndicator(false);
    // The identifier must stay the one tableView_cellForRowAtIndexPath dequeues with.
    listTableView_->registerNib(SelectGroupCell::kNibName, "listId");
    listTableView_->setTableHeaderView(setHeaderView());
    // The screen owns the table, so it hands itself over as a weak reference and no ownership
    // cycle arises.
    listTableView_->setDataSource(weakAs<ChooseGroupVC>());
    listTableView_->setDelegate(weakAs<ChooseGroupVC>());
    view()->addSubview(listTableView_);
}

// Builds the grid and keeps it in groupCollectionView_, which the request handlers reload later.
// Scrolling is off, so the fixed height has to hold all three rows: at width 320 they take 5 + 3 ×
// 70 + 2 × 4 = 223 of 235 points.
std::shared_ptr<CollectionView> ChooseGroupVC::setHeaderView() {
    const double W = Screen::width();
    auto layout = std::make_shared<CollectionViewFlowLayout>();
    layout->setScrollDirection(CollectionViewScrollDirection::Vertical);
    // A sixth of the screen width gives five tiles a row: six would need the full width, while the
    // grid is 10 points narrower and loses its side insets too. At 320, five tiles take about 267
    // of the 300 points left.
    layout->setItemSize(Size(W / 6, byWidth(70, 70, 80, 70)));
    layout->setMinimumInteritemSpacing(0);
    layout->setMinimumLineSpacing(byWidth(4, 8, 3, 6));
    layout->setSectionInset(W == 320   ? EdgeInsets(5, 5, 0, 5)
                            : W == 375 ? EdgeInsets(5, 5, -2, 5)
                            : W == 414 ? EdgeInsets(5, 10, 0, 5)
                                       : EdgeInsets(-3, 5, 0, 5));
    groupCollectionView_ =
        View::create<CollectionView>(Rect(0, 0, W - 10, byWidth(235, 249, 260, 240)), layout);
    groupCollectionView_->setShowsVerticalScrollIndicator(false);
    groupCollectionView_->setBounces(false);
    groupCollectionView_->setScrollEnabled(false);
    groupCollectionView_->setBackgroundColor(Color::white());
    groupCollectionView_->registerCellClass<CollectionViewCell>("cropId");
    groupCollectionView_->setDataSource(weakAs<ChooseGroupVC>());
    groupCollectionView_->setDelegate(weakAs<ChooseGroupVC>());
    return groupCollectionView_;
}

// --- grid ---

size_t ChooseGroupVC::collectionView_numberOfItemsInSection(CollectionView&, size_t) {
    // Three rows of five show; a circle pushed past them by an added one is not drawn.
    return std::min(dataSouce_.size(), ChooseGroupCommodCropList::kMaxCount);
}

std::shared_ptr<CollectionViewCell> ChooseGroupVC::collectionView_cellForItemAtIndexPath(
    CollectionView& collectionView, const IndexPath& indexPath) {
    auto cell = collectionView.dequeueReusableCellWithReuseIdentifier("cropId", indexPath);
    // A reused cell still holds the tile of its earlier circle; without this the new tile would
    // lie on top of the old one.
    for (const auto& subview : cell->contentView()->subviews()) subview->removeFromSuperview();
    const auto& circle = dataSouce_[indexPath.row];
    // Records which circles the grid has drawn, for the duplicate check in addCommondGroup. Each
    // build of a cell appends, so after a reload an id can stand here more than once; code that
    // takes an id out must remove all its copies.
    cropIdArr_.push_back(circle->cropId);
    auto tile = ItemBtnView::initWithFrame_title_imageStr_type(cell->contentView()->bounds(), circle->name,
                                                               "plant_icon/" + circle->path, 2);
    cell->contentView()->addSubview(tile);
    return cell;
}

void ChooseGroupVC::collectionView_didSelectItemAtIndexPath(CollectionView&, const IndexPath& indexPath) {
    // The index is checked against the list as it is now, which an answer may have replaced since
    // the tile was drawn.
    if (indexPath.row < dataSouce_.size()) chooseCircle(dataSouce_[indexPath.row]->cropId);
}

// --- table ---

size_t ChooseGroupVC::tableView_numberOfRowsInSection(TableView&, size_t) {
    return groupList_.size();
}

std::shared_ptr<TableViewCell> ChooseGroupVC::tableView_cellForRowAtIndexPath(TableView& tableView,
                                                                              const IndexPath& indexPath) {
    // Three steps: a reused or registered cell, else one made directly from the nib, else a plain
    // empty cell, so the table gets a cell even when the nib yields none of the expected class.
    auto cell =
        std::dynamic_pointer_cast<SelectGroupCell>(tableView.dequeueReusableCellWithIdentifier("listId"));
    if (!cell) cell = std::dynamic_pointer_cast<SelectGroupCell>(Nib::instantiate(SelectGroupCell::kNibName));
    if (!cell) return std::make_shared<TableViewCell>();
    const auto& circle = groupList_[indexPath.row];
    // Half the side as corner radius rounds a square icon to a circle, and clipping is what cuts
    // the picture itself to that shape.
    cell->cropImage()->setCornerRadius(cell->iconSide() / 2);
    cell->cropImage()->setClipsToBounds(true);
    cell->cropImage()->setImageWithURL(
        Settings::shared().staticResourceAddress() + "plant_icon/" + circle->imageUrl, "defaultSmall.jpg");
    cell->groupName()->setText(circle->name);
    // A circle without a member count shows none.
    cell->groupCount()->setText(circle->iCount.empty() ? std::string() : "成员" + circle->iCount + "人");
    // The tag carries the row to addCommondGroup, which gets only the button: row 3 is stored as
    // kAddButtonTag + 3 and found again by subtraction.
    cell->add()->setTag(kAddButtonTag + static_cast<int>(indexPath.row));
    cell->add()->removeAllActions();  // a reused row keeps one action
    cell->add()->addTarget(weakAs<ChooseGroupVC>(), ControlEvent::TouchUpInside,
                           &ChooseGroupVC::addCommondGroup);
    return cell;
}

// Builds a new header each time the table asks, so nothing set on the old control survives. The
// titles and the selection come from titleArr_ and selectIndex_, which must be up to date before a
// reload.
std::shared_ptr<View> ChooseGroupVC::tableView_viewForHeaderInSection(TableView&, size_t) {
    const double W = Screen::width();
    auto header = View::create<View>(Rect(0, 0, W, 50));
    header->setBackgroundColor(hex("#EBEBF1"));
    segmentControl_ = View::create<SegmentedControl>(titleArr_);
    segmentControl_->setFrame(Rect(12, 8, W - 24, 34));
    segmentControl_->setTintColor(hex("#46bc62"));
    segmentControl_->setSelectedSegmentIndex(selectIndex_);
    segmentControl_->setBackgroundColor(Color::white());
    segmentControl_->addTarget(weakAs<ChooseGroupVC>(), ControlEvent::ValueChanged,
                               &ChooseGroupVC::controlPressed);
    header->addSubview(segmentControl_);
    const double n = static_cast<double>(titleArr_.size());
    for (size_t i = 0; i < titleArr_.size(); ++i) {
        // Puts the arrow under the middle of segment i. At width 320 with four titles a segment is
        // 296 / 4 = 74 wide, so arrow 0 starts at 1 + 37 = 38 and its middle is at 48, a point
        // left of the segment's middle at 49. With no titles the loop doesn't run, so n = 0 never
        // divides.
        auto arrow = View::create<ImageView>(Rect(1 + (i + 0.5) * (W - 24) / n, 41, 20, 8));
        arrow->setImageNamed("spaceImageToDown");
        arrow->setTag(kArrowTag + static_cast<int>(i));
        arrow->setHidden(static_cast<long>(i) != selectIndex_);
        header->addSubview(arrow);
    }
    return header;
}

double ChooseGroupVC::tableView_heightForHeaderInSection(TableView&, size_t) {
    return 50;
}

void ChooseGroupVC::tableView_willDisplayCell_forRowAtIndexPath(TableView&,
                                                                const std::shared_ptr<TableViewCell>& cell,
                                                                const IndexPath&) {
    cell->setSeparatorInset(EdgeInsets(0, byWidth(20, 22, 22, 0), 0, 0));
}

void ChooseGroupVC::tableView_didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    if (indexPath.row < groupList_.size()) chooseCircle(groupList_[indexPath.row]->cropId);
}

// --- actions ---

void ChooseGroupVC::controlPressed(Control& sender) {
    auto* control = dynamic_cast<SegmentedControl*>(&sender);
    if (!control) return;
    const long selected = control->selectedSegmentIndex();
    // A control with nothing selected reports a negative index, which must be ruled out before the
    // cast to size_t turns it into a huge number.
    if (selected >= 0 && static_cast<size_t>(selected) < classIdArr_.size())
        requesGroupListData(classIdArr_[static_cast<size_t>(selected)]);
    // The control's superview is the header that was tapped, so the arrows changed are the ones
    // beside this control.
    if (auto header = control->superview()) {
        for (size_t i = 0; i < titleArr_.size(); ++i)
            if (auto arrow = header->viewWithTag(kArrowTag + static_cast<int>(i)))
                arrow->setHidden(static_cast<long>(i) != selected);
    }
    selectIndex_ = selected;
}

// The id is stored before either page opens, because neither call is given it.
void ChooseGroupVC::chooseCircle(const std::string& cropId) {
    manager_->setCropID(cropId);
    if (manager_->uid())
        circlenav::openEmergencyScene(*this, "askQ");
    else
        circlenav::pushLoginPage(*this);
}

void ChooseGroupVC::addCommondGroup(Control& sender) {
    // Undoes the tag set in tableView_cellForRowAtIndexPath. The range check also covers a
    // groupList_ that has become shorter since the button was tagged.
    const int row = sender.tag() - kAddButtonTag;
    if (row < 0 || static_cast<size_t>(row) >= groupList_.size()) return;
    // Adding needs a signed-in user: otherwise the login page.
    if (!manager_->uid()) return circlenav::pushLoginPage(*this);
    // The circle to add, as a common-circle row.
    const auto& circle = groupList_[static_cast<size_t>(row)];
    // imageUrl and path both hold the server's `path`, a bare file name, so the grid can put
    // "plant_icon/" before it as it does for loaded circles. The record is shared with the success
    // handler, which therefore doesn't depend on groupList_ staying the same while the request
    // runs.
    auto common = std::make_shared<ChooseGroupCommodCropList>();
    common->name = circle->name;
    common->cropId = circle->cropId;
    common->path = circle->imageUrl;
    // A circle already in the grid is not added twice.
    if (std::find(cropIdArr_.begin(), cropIdArr_.end(), common->cropId) != cropIdArr_.end())
        return ToastHelper::showError_toView("专区已经添加", view());
    // Ask the server to add it.
    // One circle a tap: the button waits for the answer (or the failure).
    auto weak = weakAs<ChooseGroupVC>();
    auto busy = platform::holdBusy(sender);
    manager_->requestAddAreaToCommonAreaWithID_withAreaName_BlockHandleWithSuccess_BlockHandleWithfailure(
        common->cropId, common->name,
        platform::releasingAfter(
            busy,
            [weak, common](bool isSuccess) {
                // The screen may have been closed while the request ran; then there is no grid
                // left to change.
                auto self = weak.lock();
                if (!self) return;
                if (!isSuccess) return circlenav::pushLoginPage(*self);  // refused (code -100): sign in again
                // The new circle takes the grid's first place; a full grid pushes its 15th out of
                // view, and that circle may be added again.
                if (self->dataSouce_.size() >= ChooseGroupCommodCropList::kMaxCount) {
                    // Index 14 is the last tile drawn. With circles A to O shown, adding P puts O
                    // at index 15, outside the grid, so O's id is taken out here. This must come
                    // before the insert, after which index 14 would be N.
                    std::erase(self->cropIdArr_,
                               self->dataSouce_[ChooseGroupCommodCropList::kMaxCount - 1]->cropId);
                }
                const bool wasFull = self->dataSouce_.size() >= ChooseGroupCommodCropList::kMaxCount;
                // The list changes before the view does, since the grid takes its count and cells
                // from it. The new id joins cropIdArr_ when the new tile's cell is built.
                self->dataSouce_.insert(self->dataSouce_.begin(), common);
                if (!self->groupCollectionView_) return;
                // A full grid still reports 15 items after the insert, so announcing one more item
                // would contradict its count; a reload redraws the same 15 places instead. Below
                // 15 the count does grow by one, and the tile goes in at indexPath_, item 0 of
                // section 0.
                if (wasFull)
                    self->groupCollectionView_->reloadData();
                else
                    self->groupCollectionView_->insertItemsAtIndexPaths({self->indexPath_});
            }),
        platform::releasingAfter(busy, [weak](const Error&) {
            if (auto self = weak.lock())
                ToastHelper::showError_toView("网络故障", self->view());  // the request failed
        }));
}

// --- reordering ---

void ChooseGroupVC::longPress(GestureRecognizer& gesture) {
    switch (gesture.state()) {
        case GestureState::Began:
            gestureRecognizeBegan(gesture);
            break;
        case GestureState::Changed:
            gestureRecognizeChanged(gesture);
            break;
        case GestureState::Ended:
        case GestureState::Cancelled:
            gestureRecognizeCancelOrEnd(gesture);
            break;
        default:
            break;
    }
}

void ChooseGroupVC::gestureRecognizeBegan(GestureRecognizer& gesture) {
    if (!groupCollectionView_) return;
    const auto indexPath =
        groupCollectionView_->indexPathForItemAtPoint(gesture.locationInView(groupCollectionView_));
    if (!indexPath) return;
    auto tile = groupCollectionView_->cellForItemAtIndexPath(*indexPath);
    if (!tile) return;
    RenderOptions options;
    options.scale = Screen::scale();
    auto snapshot = View::create<ImageView>(tile->frame());
    snapshot->setImage(renderView(*tile, options));
    tile->setHidden(true);
    if (dragSnapshot_) dragSnapshot_->removeFromSuperview();
    dragSnapshot_ = snapshot;
    groupCollectionView_->addSubview(snapshot);
}

void ChooseGroupVC::gestureRecognizeChanged(GestureRecognizer&) {}

void ChooseGroupVC::gestureRecognizeCancelOrEnd(GestureRecognizer&) {}

double ChooseGroupVC::reorderingItemAlpha(CollectionView&) const {
    return kReorderingItemAlpha;
}

// Every tile may be dragged, and the next method accepts every target, so the index check is left
// to the handler that moves the record.
bool ChooseGroupVC::collectionView_canMoveItemAtIndexPath(CollectionView&, const IndexPath&) const {
    return true;
}

bool ChooseGroupVC::collectionView_itemAtIndexPath_canMoveToIndexPath(CollectionView&, const IndexPath&,
                                                                      const IndexPath&) const {
    return true;
}

// Brings dataSouce_ into the order the drag is about to show. The target is the place in the
// finished list, so it needs no shift after the erase: moving 0 to 2 in A B C D gives B C D, then
// B C A D. The check on target keeps the insert position within the shortened list. No request is
// sent, so the next answer with the common circles replaces this order.
void ChooseGroupVC::collectionView_itemAtIndexPath_willMoveToIndexPath(CollectionView&, const IndexPath& from,
                                                                       const IndexPath& to) {
    const size_t source = from.row, target = to.row;
    if (source >= dataSouce_.size() || target >= dataSouce_.size() || source == target) return;
    auto circle = dataSouce_[source];
    dataSouce_.erase(dataSouce_.begin() + static_cast<std::ptrdiff_t>(source));
    dataSouce_.insert(dataSouce_.begin() + static_cast<std::ptrdiff_t>(target), std::move(circle));
}

void ChooseGroupVC::collectionView_layout_didEndDraggingItemAtIndexPath(CollectionView& collectionView,
                                                                        const IndexPath&) {
    // Rebuilds the tiles from dataSouce_, so what is drawn matches the order the moves left there.
    collectionView.reloadData();
}
