#pragma once
// SelectCropVC ("作物"): the crop picker. Crop classes on the left, the crops of the chosen class on
// the right, each with a follow button; following tells the server and adds the crop to the home
// grid's rows in the store, unfollowing does the reverse. Every request goes through the second
// request path (DataService / HttpService): an answer that comes after the sign-in it was sent
// under ended stores and shows nothing, and a change of sign-in drops the followed marks.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/chird_view_controller.h"
#include "platform/foundation/notification_center.h"
#include "platform/net/url.h"
#include "platform/ui/busy_rows.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "service/request_failure.h"
#include "service/second_path_models.h"

namespace platform {
class ManagedObjectContext;
class Control;
}  // namespace platform

class SelectCropVC : public ChirdViewController,
                     public platform::TableViewDataSource,
                     public platform::TableViewDelegate {
  public:
    static constexpr int kClassButtonTag = 100;
    static constexpr int kFollowButtonTag = 115;
    // The class whose crops the first class row always asks for.
    static constexpr int64_t kFirstClassId = 4;

    std::string className() const override { return "SelectCropVC"; }

    // The ids of the crops the opener shows as followed; optional, before the push.
    void setCropIdArr(std::vector<int64_t> ids) { cropIdArr_ = std::move(ids); }
    const std::vector<int64_t>& cropIdArr() const { return cropIdArr_; }
    const std::vector<std::shared_ptr<CropListModel>>& dataSouce() const { return dataSouce_; }
    const std::vector<std::shared_ptr<CropClassifyListModel>>& rightDataSouce() const {
        return rightDataSouce_;
    }
    const std::shared_ptr<platform::TableView>& leftTableView() const { return leftTableView_; }
    const std::shared_ptr<platform::TableView>& rightTableView() const { return rightTableView_; }
    const std::shared_ptr<platform::Label>& toastLable() const { return toastLable_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void initData();
    // The crop classes when online; offline the screen says so (a tap there asks again).
    void loadCropClasses();
    // Asks for the crops of the class; the reply fills the crop list only while that class is
    // still the chosen one.
    void rightTableViewRequestNet(int64_t classId);
    void requestFollowedCropList(const platform::Parameters& params);
    void initView();
    std::shared_ptr<platform::View> leftTableViewHeadView();
    void accessSeparator();
    void leftBtnClick(platform::Control& sender);
    void rightBtnClick(platform::Control& sender);
    void hiddenToastLable();

    // --- both tables ---
    size_t numberOfSectionsInTableView(platform::TableView& tableView) override;
    size_t tableView_numberOfRowsInSection(platform::TableView& tableView, size_t section) override;
    std::shared_ptr<platform::TableViewCell> tableView_cellForRowAtIndexPath(
        platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    double tableView_heightForRowAtIndexPath(platform::TableView& tableView,
                                             const platform::IndexPath& indexPath) override;
    double tableView_heightForHeaderInSection(platform::TableView& tableView, size_t section) override;
    double tableView_heightForFooterInSection(platform::TableView& tableView, size_t section) override;
    void tableView_willDisplayCell_forRowAtIndexPath(platform::TableView& tableView,
                                                     const std::shared_ptr<platform::TableViewCell>& cell,
                                                     const platform::IndexPath& indexPath) override;

  private:
    void sayClassesFailed(const RequestFailure& failure);
    std::shared_ptr<platform::TableViewCell> classCell(size_t section);
    std::shared_ptr<platform::TableViewCell> cropCell(platform::TableView& tableView, size_t row);
    // The followed-crops request as every appearance and every follow or unfollow sends it.
    void requestFollowedCrops();
    void showToast(const std::string& text);
    void follow(const std::shared_ptr<CropClassifyListModel>& crop, std::shared_ptr<platform::BusyHold> busy);
    void unfollow(const std::shared_ptr<CropClassifyListModel>& crop,
                  std::shared_ptr<platform::BusyHold> busy);
    // Posts a follow or an unfollow of the crop; on code 200 `changeGrid` changes the stored home grid
    // (whether or not the picker is still there) and `onAccepted` runs while the picker lives. A
    // refusal, a failure or no reply redraws the buttons from the followed ids and shows
    // `failureText`. `busy` is let go once the answer has been handled.
    void postFollowChange(const char* path, const std::string& cropId,
                          std::shared_ptr<platform::BusyHold> busy, std::function<void()> changeGrid,
                          std::function<void(SelectCropVC&)> onAccepted, std::string failureText);
    void hideToastLater();
    // At a change of sign-in: no crop shows as followed until the next sign-in's list comes.
    void forgetFollowedCrops();
    // A follow or an unfollow the server accepted is in the marks at once: the read made after it
    // may be refused or fail, and the marks it keeps then are the ones after the act.
    void markFollowed(const std::optional<int64_t>& cropId, bool followed);
    platform::ObserverToken signInObserver_;

    std::vector<int64_t> cropIdArr_;
    std::vector<std::shared_ptr<CropListModel>> dataSouce_;
    std::vector<std::shared_ptr<CropClassifyListModel>> rightDataSouce_;
    // The class whose crops the crop list is for: the one marked on the left (none when the marked
    // class has no id).
    std::optional<int64_t> chosenClassId_;
    std::shared_ptr<platform::ManagedObjectContext> managedObjectContext_;
    std::shared_ptr<platform::TableView> leftTableView_;
    std::shared_ptr<platform::TableView> rightTableView_;
    std::shared_ptr<platform::Label> toastLable_;
};
