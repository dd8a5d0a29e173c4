#pragma once
// VKChangeCropCircleViewController ("移帖", scene "changeCropCircle"): a moderator moves the question
// RequestManager::needChangeQuestionID into another of the user's circles. The circles show as a
// grid; a tap asks for confirmation, the move goes to the server and the screen goes back.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/chird_view_controller.h"
#include "platform/ui/alert_controller.h"
#include "platform/ui/collection_view.h"
#include "platform/ui/collection_view_layout.h"
#include "service/hand_over.h"

namespace platform {
class ManagedObjectContext;
class FetchedResultsController;
}  // namespace platform

class RequestManager;
class CropModel;

class VKChangeCropCircleViewController : public ChirdViewController,
                                         public platform::CollectionViewDataSource,
                                         public platform::CollectionViewDelegateFlowLayout {
  public:
    // Seconds between a successful move and going back.
    static constexpr double kPopDelay = 1.0;

    std::string className() const override { return "VKChangeCropCircleViewController"; }
    void viewDidLoad() override;

    // Reads the user's circles, latest first; the block gets YES once the read succeeded.
    void stratCropListFRCBlockHandleIsSuccess(const std::function<void(bool)>& block);
    // Moves the question to the circle `cropID`, once confirmed.
    void moveQuestion(const std::optional<std::string>& cropID);

    // --- grid ---
    size_t collectionView_numberOfItemsInSection(platform::CollectionView& collectionView,
                                                 size_t section) override;
    std::shared_ptr<platform::CollectionViewCell> collectionView_cellForItemAtIndexPath(
        platform::CollectionView& collectionView, const platform::IndexPath& indexPath) override;
    void collectionView_didSelectItemAtIndexPath(platform::CollectionView& collectionView,
                                                 const platform::IndexPath& indexPath) override;

    // --- state ---
    const std::shared_ptr<platform::CollectionView>& collectionView() const { return collectionView_; }
    const std::vector<std::shared_ptr<CropModel>>& cropListArr() const { return cropListArr_; }
    const std::optional<std::string>& cropID() const { return cropID_; }
    // The question the screen was opened to move (RequestManager::needChangeQuestionID() then).
    const MovedQuestionHandOver& movedQuestion() const { return movedQuestion_; }

  private:
    void popLater();

    std::shared_ptr<platform::CollectionView> collectionView_;
    MovedQuestionHandOver movedQuestion_ = MovedQuestionHandOver::current();
    std::shared_ptr<RequestManager> requestManager_;
    std::shared_ptr<platform::ManagedObjectContext> managedObjectContext_;
    std::vector<std::shared_ptr<CropModel>> cropListArr_;
    std::optional<std::string> cropID_;
    std::shared_ptr<platform::FetchedResultsController> fetchedResultsController_;
};
