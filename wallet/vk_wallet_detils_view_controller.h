#pragma once
// The wallet's history ("钱包明细", scene "bnbn"): four tabs, red packets received (tag 1100) and sent
// (1101), recharges (1102) and withdrawals (1103), each loaded page by page from the server, 20 rows
// a page, pull down for the first page again, pull up for the next. The rows live in memory only.
//
// Each row is shown by the cell of its own record's kind. The list's loads and position are a
// `ListLoads` of the screen's own (the list is the tab whose rows are shown): a first page begins a
// load, and a reply of a load replaced since (the tab chosen again or left) changes nothing, so a late
// reply never mixes into another tab's rows. The position moves only when a page's rows are shown, so
// the next pull asks the page after the rows shown whatever order a refresh and a next page end in,
// and a refresh that fails leaves it where the rows are. A pull-up while the list still loads asks for
// nothing. A page that does not come (refused, no reply, offline) is said with the failure's text, and
// over an empty list also with the retry hint.

#include <cstdint>
#include <memory>
#include <string>

#include "common/chird_view_controller.h"
#include "platform/ui/busy.h"
#include "platform/ui/button.h"
#include "platform/ui/table_view.h"
#include "service/list_loads.h"
#include "service/request_failure.h"
#include "service/vk_packed_list_model.h"

class RequestManager;

class VKWalletDetilsViewController : public ChirdViewController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate {
  public:
    static constexpr int kReciveTag = 1100;
    static constexpr int kSendTag = 1101;
    static constexpr int kReChargeTag = 1102;
    static constexpr int kCashTag = 1103;
    // Rows a page, as the requests send it.
    static constexpr const char* kPageSize = "20";
    // The wait after a first page before the list goes back to its top.
    static constexpr double kScrollToTopDelay = 0.3;

    std::string className() const override { return "VKWalletDetilsViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // --- actions ---
    // A tab button: selects its tab and asks for its first page.
    void walletDetails(platform::Control& sender);
    void reFreshTableView();
    void loadMoreData();

    // --- table ---
    size_t numberOfSectionsInTableView(platform::TableView&) override { return 1; }
    size_t tableView_numberOfRowsInSection(platform::TableView& tableView, size_t section) override;
    std::shared_ptr<platform::TableViewCell> tableView_cellForRowAtIndexPath(
        platform::TableView& tableView, const platform::IndexPath& indexPath) override;

    const std::shared_ptr<platform::View>& barView() const { return barView_; }
    const std::shared_ptr<platform::Button>& reciveMoneyButton() const { return reciveMoneyButton_; }
    const std::shared_ptr<platform::Button>& sendMoneyButton() const { return sendMoneyButton_; }
    const std::shared_ptr<platform::Button>& reChargeButton() const { return reChargeButton_; }
    const std::shared_ptr<platform::Button>& cashButton() const { return cashButton_; }
    const std::shared_ptr<platform::View>& reciveLine() const { return reciveLine_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    // Whether a page request is on its way (a pull-up then asks for nothing).
    bool isLoading() const { return loading_.isUp(); }
    const VKPackedLIstModels& dateSource() const { return dateSource_; }
    const std::string& cellID() const { return cellID_; }
    // How many pages of the chosen tab the list shows (0: none yet).
    int64_t pagesShown() const;

    // The reuse identifier of a record's cell: "pay" for a recharge or withdrawal, else "packet".
    static std::string cellIDOf(const VKPackedLIstModel& record);

  private:
    void layOut();
    std::shared_ptr<platform::Button> selectedButton() const;
    // Sends the tab's request for the page; its reply counts only while `loads_` takes it.
    void requestPage(int tag, int64_t page);
    void pageFailed(const RequestFailure& failure);
    void firstPageArrived(VKPackedLIstModels records);
    void morePageArrived(VKPackedLIstModels records);

    std::shared_ptr<platform::View> barView_;
    std::shared_ptr<platform::Button> reciveMoneyButton_, sendMoneyButton_, reChargeButton_, cashButton_;
    std::shared_ptr<platform::View> reciveLine_;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<RequestManager> requestManager_;
    VKPackedLIstModels dateSource_;
    std::string cellID_ = "packet";
    // The loads of the list and where it stands: the tab whose rows are shown (its tag as text) and
    // how many of its pages.
    ListLoads loads_;
    // Up while a page request is on its way: its handlers hold it, so it comes down when the request
    // ends, however it ends (an end dropped after a change of sign-in included).
    platform::BusyFlag loading_;
    // The tab whose rows `dateSource_` holds.
    int rowsTab_ = kReciveTag;
};
