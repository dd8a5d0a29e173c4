#include "crops/vk_change_crop_circle_view_controller.h"

#include "common/confirmed_act.h"
#include "common/toast_helper.h"
#include "crops/vk_crop_collection_view_cell.h"
#include "platform/foundation/dispatch.h"
#include "platform/store/fetched_results_controller.h"
#include "platform/store/managed_object_context.h"
#include "platform/ui/busy.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/screen.h"
#include "service/request_manager.h"
#include "service/store_entities.h"
#include "service/store_reads.h"

using namespace platform;

void VKChangeCropCircleViewController::viewDidLoad() {
    ChirdViewController::viewDidLoad();
    // The scene's grid: four circles to a row.
    setTitle("移帖");
    view()->setBackgroundColor(Color::white());
    const double W = Screen::width();
    auto layout = std::make_shared<CollectionViewFlowLayout>();
    layout->setItemSize(Size((W - 20) / 4, 90));
    layout->setMinimumInteritemSpacing(0);
    layout->setMinimumLineSpacing(10);
    layout->setSectionInset(EdgeInsets(15, 10, 15, 10));
    collectionView_ = View::create<CollectionView>(view()->bounds(), layout);
    collectionView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    collectionView_->setBackgroundColor(Color::white());
    collectionView_->registerCellClass<VKCropCollectionViewCell>(VKCropCollectionViewCell::kReuseIdentifier);
    view()->addSubview(collectionView_);
    // The shared manager and its store context; the grid reads this screen.
    requestManager_ = RequestManager::shareWithMessagesManager();
    managedObjectContext_ = requestManager_->context();
    cropListArr_.clear();
    collectionView_->setDataSource(weakAs<VKChangeCropCircleViewController>());
    collectionView_->setDelegate(weakAs<VKChangeCropCircleViewController>());
    // The stored circles, then the grid drawn again.
    auto weak = weakAs<VKChangeCropCircleViewController>();
    stratCropListFRCBlockHandleIsSuccess([weak](bool isSuccess) {
        auto self = weak.lock();
        if (self && isSuccess) self->collectionView_->reloadData();
    });
}

void VKChangeCropCircleViewController::stratCropListFRCBlockHandleIsSuccess(
    const std::function<void(bool)>& block) {
    if (!managedObjectContext_) return;
    // The stored crop circles.
    const FetchRequest request = StoreReads::cropCircles();
    auto rows = managedObjectContext_->executeFetchRequest(request);
    if (!rows) return;  // a failed fetch changes nothing
    cropListArr_ = objectsAs<CropModel>(*rows);
    // Watch the circles in the store.
    auto controller = FetchedResultsController::create(request, managedObjectContext_);
    if (controller->performFetch() && block) block(true);
}

// --- grid ---

size_t VKChangeCropCircleViewController::collectionView_numberOfItemsInSection(CollectionView&, size_t) {
    return cropListArr_.size();
}

std::shared_ptr<CollectionViewCell> VKChangeCropCircleViewController::collectionView_cellForItemAtIndexPath(
    CollectionView& collectionView, const IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<VKCropCollectionViewCell>(
        collectionView.dequeueReusableCellWithReuseIdentifier(VKCropCollectionViewCell::kReuseIdentifier,
                                                              indexPath));
    if (cell) cell->setCellInfoWithModel(cropListArr_[indexPath.row]);
    return cell;
}

void VKChangeCropCircleViewController::collectionView_didSelectItemAtIndexPath(CollectionView&,
                                                                               const IndexPath& indexPath) {
    if (indexPath.row >= cropListArr_.size()) return;
    const auto& circle = cropListArr_[indexPath.row];
    cropID_ = circle->cropID();
    // The confirmation carries the circle tapped and the question being moved, taken at the tap.
    confirmAct("移帖", "将此条问题转移到" + circle->name().value_or(""), 0,
               {{"确认", [weak = weakAs<VKChangeCropCircleViewController>(), cropID = circle->cropID()] {
                     if (auto self = weak.lock()) self->moveQuestion(cropID);
                 }}});
}

// --- confirming ---

void VKChangeCropCircleViewController::moveQuestion(const std::optional<std::string>& cropID) {
    // A waiting toast while the question moves; it goes with the request, however it ends (the
    // block holds it).
    auto waiting = ToastHelper::waitingFor("正在转移", view());
    auto weak = weakAs<VKChangeCropCircleViewController>();
    requestManager_->postChangeQuestionCircleWithQusetionID_CropID_BlockHandleIsSuccess(
        movedQuestion_.questionID(), cropID, [weak, waiting](bool isSuccess) {
            waiting->release();
            auto self = weak.lock();
            if (!self) return;
            // A refusal or failure: say so.
            if (!isSuccess) return ToastHelper::showError_toView("转移失败", self->view());
            // Moved: say so; opened from the question itself, go back.
            ToastHelper::showSuccess_toView("转移成功", self->view());
            auto nav = self->navigationController();
            if (nav && nav->viewControllers().size() < 3) return self->popLater();
            // Opened from a circle feed: the question leaves the stored lists first.
            self->requestManager_->deleMessagesModelWithQuestionID_BlockHandleIsSuccess(
                self->movedQuestion_.questionID(), [weak](bool deleted) {
                    auto s = weak.lock();
                    if (s && deleted) s->popLater();
                });
        });
}

void VKChangeCropCircleViewController::popLater() {
    auto weak = weakAs<VKChangeCropCircleViewController>();
    dispatchAfter(kPopDelay, [weak] {
        auto self = weak.lock();
        if (!self) return;
        if (auto nav = self->navigationController()) nav->popViewControllerAnimated(true);
    });
}
