#pragma once
// CropCircleViewController ("圈子", scene "circle"): the circle of one crop. A header row with the
// crop's icon, name and member count, then the crop's questions from the store, newest first, and
// a green "我要提问" button along the bottom. The crop is RequestManager::cropID, set by the opener;
// the feed keeps it from its making to its end (`circle()`, service/hand_over.h), so a circle opened
// over it changes none of its loads, and hands it on to the question and compose screens it opens.
// The question cells talk back through notifications; the feed acts on them only while it is the
// last screen of its navigation stack.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/chird_view_controller.h"
#include "platform/foundation/json.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/table_view.h"
#include "service/hand_over.h"
#include "service/request_failure.h"

namespace platform {
class ManagedObjectContext;
class FetchedResultsController;
}  // namespace platform

class RequestManager;
class ListModel;

class CropCircleViewController : public ChirdViewController,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate {
  public:
    static constexpr double kEstimatedRowHeight = 300;
    static constexpr double kBottomInset = 67;

    CropCircleViewController();
    ~CropCircleViewController() override;
    std::string className() const override { return "CropCircleViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    void loadNewData();
    void loadMoreData();
    void reloadRequestData();
    void startFRC();
    void jumpToAskQuestionVC();
    void didSelectedRowWith(int64_t row);

    // --- notification handlers ---
    void reloadCoreData(const platform::Notification& note);
    // Reads its rows again from the store after a confirmed act or delete (RequestManager::kActConfirmed).
    void actConfirmed();
    void jumpToUserInfo(const platform::Notification& note);
    void jumpToQuetionInfo(const platform::Notification& note);
    void jumpToAdView(const platform::Notification& note);
    void changeCropCircle(const platform::Notification& note);

    // --- table ---
    size_t numberOfSectionsInTableView(platform::TableView& tableView) override;
    size_t tableView_numberOfRowsInSection(platform::TableView& tableView, size_t section) override;
    std::shared_ptr<platform::TableViewCell> tableView_cellForRowAtIndexPath(
        platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(platform::TableView& tableView,
                                           const platform::IndexPath& indexPath) override;

    // --- state ---
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<platform::Button>& askQuestionBTN() const { return askQuestionBTN_; }
    const std::optional<platform::Json>& cropDic() const { return cropDic_; }
    // The last page of the circle the store holds (0: none of it); the service's position of the
    // question feed owns it.
    int64_t page() const;
    // The circle the feed was opened for.
    const CircleHandOver& circle() const { return circle_; }
    bool doreRequestdata() const { return doreRequestdata_; }
    bool doReloadData() const { return doReloadData_; }
    // The questions of the last re-read, newest first.
    std::vector<std::shared_ptr<ListModel>> questions() const;

  private:
    std::shared_ptr<ListModel> questionAt(size_t index) const;
    void observeNotifications();
    void endHeaderRefreshing();
    void endFooterRefreshing();
    void showNetworkError();
    void showLoadFailure(const std::optional<RequestFailure>& failure);
    // Loads `page` of the feed; the load-more footer or the header shows while it runs.
    void requestPage(int64_t page, bool fromFooter);

    CircleHandOver circle_ = CircleHandOver::current();
    std::shared_ptr<RequestManager> requestManager_;
    std::shared_ptr<platform::ManagedObjectContext> managedObjectContext_;
    std::shared_ptr<platform::FetchedResultsController> fetchedResultsController_;
    std::shared_ptr<platform::TableView> tableView_;
    std::optional<platform::Json> cropDic_;
    std::shared_ptr<platform::Button> askQuestionBTN_;
    bool doreRequestdata_ = false;
    bool doReloadData_ = false;
    // Page requests of the feed on their way; a load-more while any is out is ignored.
    int pageLoadsInFlight_ = 0;
    std::vector<platform::ObserverToken> observers_;
};
