#pragma once
// The earning articles ("招财进宝", scene "BringMoney"): sponsored articles a user shares for income,
// listed by the crops the user follows. The header shows the user's share totals and the traffic
// owner application; the section header holds the crop menu ("全部" and one title per followed
// crop) and the add button that opens the crop picker; "规则" opens the rules page. The rows come
// from the stored earning articles (one page, the last loaded), pinned first, then newest.
//
// Each row is shown by the cell of its own row kind; a row of no known kind shows as a text row.
// Every crop choice starts a new generation: a reply for an earlier choice is dropped, so the list
// never shows a crop other than the one the menu shows. Each appearance rebuilds the menu with the
// list's crop selected (or goes back to "全部" with the list when that crop is no longer followed).
// The list and the header are the sign-in's: at a change of sign-in the screen shows none of the
// ended sign-in's rows or totals and loads those of the next (or a signed-out viewer's), on "全部".
// A title tapped again loads its crop again.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/chird_view_controller.h"
#include "common/qh_nav_slider_menu.h"
#include "platform/foundation/notification_center.h"
#include "platform/store/fetched_results_controller.h"
#include "platform/store/managed_object_context.h"
#include "platform/ui/layout_constraint.h"
#include "platform/ui/table_view.h"

class RequestManager;
class MainInterfaceListModel;
class VKBringMoneyHeardView;

class VKBringMoneyViewController : public ChirdViewController,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate,
                                   public QHNavSliderMenuDelegate {
  public:
    // The wait between a crop choice and its load.
    static constexpr double kCropChoiceDelay = 0.3;
    static constexpr double kSectionHeaderHeight = 50;
    // From this vertical offset on, a crop choice brings the list back to its first row.
    static constexpr double kScrollBackOffset = 186;

    std::string className() const override { return "VKBringMoneyViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    void requestArticleListWithCropID_Index(const std::string& cropID, int64_t index);
    void startCoverCropListFRC();
    // With no followed crop stored, asks the server for the signed-in account's and shows them.
    void loadFollowedCropsWhenNoneStored();
    void initView();
    void startFrcWithCropID(const std::string& cropID);
    void navSliderMenuDidSelectAtRow(int64_t row) override;
    void navSliderMenuDidReSelectAtRow(int64_t row) override;
    // The header's totals and application state, asked for the sign-in now. Totals that cannot be read
    // stay as shown ("--" when none were read) and, when `sayFailure` (the screen coming on), the
    // failure is said.
    void loadHeader(bool sayFailure);
    // A change of sign-in: the ended sign-in's rows, totals and state go; the next one's are asked for.
    void forgetSignIn();
    void addMoreConcernCrop();
    void addRegulationClickEventItem();
    void regulationClickEvent();
    void VKBringMoneyWithNote(const platform::Notification& note);

    // --- table ---
    size_t numberOfSectionsInTableView(platform::TableView& tableView) override;
    size_t tableView_numberOfRowsInSection(platform::TableView& tableView, size_t section) override;
    std::shared_ptr<platform::TableViewCell> tableView_cellForRowAtIndexPath(
        platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    std::shared_ptr<platform::View> tableView_viewForHeaderInSection(platform::TableView& tableView,
                                                                     size_t section) override;
    double tableView_heightForHeaderInSection(platform::TableView& tableView, size_t section) override;
    void tableView_didSelectRowAtIndexPath(platform::TableView& tableView,
                                           const platform::IndexPath& indexPath) override;

    // The reuse identifier of a stored row's cell: its own kind, or the text row for none.
    static std::string cellIdentifierOf(const std::optional<std::string>& articleType);

    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    int64_t menuType() const { return menuType_; }
    const std::shared_ptr<platform::LayoutConstraint>& disTansToButtom() const { return disTansToButtom_; }
    const std::vector<std::shared_ptr<MainInterfaceListModel>>& coverCropList() const {
        return coverCropList_;
    }
    const std::shared_ptr<platform::FetchedResultsController>& fetchedResultsController() const {
        return fetchedResultsController_;
    }
    const std::shared_ptr<VKBringMoneyHeardView>& heardView() const { return heardView_; }
    const std::shared_ptr<QHNavSliderMenu>& navSliderMenu() const { return navSliderMenu_; }
    int64_t menuCount() const { return menuCount_; }
    // The crop the list shows ("0" for every crop).
    const std::string& cropID() const { return cropID_; }
    // The add button of the last section header built.
    std::shared_ptr<platform::Button> addButton() const { return addButton_.lock(); }

  private:
    // The crop id of menu row `row`: "0" for row 0, else that followed crop's id ("" when none).
    std::string cropIDOfRow(int64_t row) const;
    // The menu row of a crop id, none when the crop is not followed.
    std::optional<int64_t> rowOfCropID(const std::string& cropID) const;
    // Starts a new choice of crop: later replies of earlier choices are dropped.
    uint64_t newGeneration() { return ++generation_; }
    void requestArticleList(const std::string& cropID, int64_t index, uint64_t generation);

    std::shared_ptr<platform::TableView> tableView_;
    int64_t menuType_ = 0;
    std::shared_ptr<platform::LayoutConstraint> disTansToButtom_;
    std::shared_ptr<RequestManager> requestManager_;
    std::vector<std::shared_ptr<MainInterfaceListModel>> coverCropList_;
    std::shared_ptr<platform::FetchedResultsController> fetchedResultsController_;
    std::shared_ptr<platform::ManagedObjectContext> managedObjectContext_;
    std::shared_ptr<VKBringMoneyHeardView> heardView_;
    std::shared_ptr<QHNavSliderMenu> navSliderMenu_;
    int64_t menuCount_ = 0;
    std::weak_ptr<platform::Button> addButton_;
    platform::ObserverToken bringMoneyObserver_;
    platform::ObserverToken signInObserver_;
    std::string cropID_ = "0";
    uint64_t generation_ = 0;
};
