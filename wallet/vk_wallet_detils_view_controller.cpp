#include "wallet/vk_wallet_detils_view_controller.h"

#include "common/failure_hint.h"
#include "common/quiet_refresh_header.h"
#include "platform/foundation/dispatch.h"
#include "platform/ui/refresh_footer.h"
#include "platform/ui/refresh_header.h"
#include "platform/ui/screen.h"
#include "platform/ui/text/font.h"
#include "service/request_manager.h"
#include "wallet/vk_wallet_packet_view_cell.h"
#include "wallet/vk_wallet_pay_view_cell.h"
#include "wallet/wallet_support.h"

using namespace platform;

namespace {

constexpr double kBarHeight = 44;
constexpr double kLineWidth = 60;
constexpr double kBottomInset = 67;

struct Tab {
    int tag;
    const char* title;
};
constexpr Tab kTabs[] = {
    {VKWalletDetilsViewController::kReciveTag, "收到红包"},
    {VKWalletDetilsViewController::kSendTag, "发出红包"},
    {VKWalletDetilsViewController::kReChargeTag, "充值"},
    {VKWalletDetilsViewController::kCashTag, "提现"},
};

const char* cellIDOfTab(int tag) {
    return tag == VKWalletDetilsViewController::kReChargeTag || tag == VKWalletDetilsViewController::kCashTag
               ? VKWalletPayViewCell::kIdentifier
               : VKWalletPacketViewCell::kIdentifier;
}

}  // namespace

std::string VKWalletDetilsViewController::cellIDOf(const VKPackedLIstModel& record) {
    const auto& kind = record.modelType();
    return kind == "in" || kind == "out" ? VKWalletPayViewCell::kIdentifier
                                         : VKWalletPacketViewCell::kIdentifier;
}

void VKWalletDetilsViewController::viewDidLoad() {
    ChirdViewController::viewDidLoad();
    setTitle("钱包明细");
    requestManager_ = RequestManager::shareWithMessagesManager();
    layOut();

    tableView_->setDataSource(weakAs<VKWalletDetilsViewController>());
    tableView_->setDelegate(weakAs<VKWalletDetilsViewController>());
    tableView_->registerCellClass<VKWalletPacketViewCell>(VKWalletPacketViewCell::kIdentifier);
    tableView_->registerCellClass<VKWalletPayViewCell>(VKWalletPayViewCell::kIdentifier);
    tableView_->setRowHeight(kTableViewAutomaticDimension);
    tableView_->setEstimatedRowHeight(60);
    tableView_->setTableFooterView(View::create<View>(Rect()));
    dateSource_.clear();

    reciveMoneyButton_->setSelected(true);

    auto header = quietRefreshHeader(weakAs<VKWalletDetilsViewController>(),
                                     &VKWalletDetilsViewController::reFreshTableView);
    setRefreshHeader(*tableView_, header);

    auto footer = View::create<RefreshBackStateFooter>();
    footer->setRefreshingTarget(weakAs<VKWalletDetilsViewController>(),
                                &VKWalletDetilsViewController::loadMoreData);
    footer->setTitle("上拉显示下20条", RefreshState::Idle);
    footer->setTitle("上拉显示下20条", RefreshState::Pulling);
    footer->setTitle("正在加载", RefreshState::Refreshing);
    setRefreshFooter(*tableView_, footer);

    EdgeInsets inset = tableView_->contentInset();
    inset.bottom = kBottomInset;
    tableView_->setContentInset(inset);
    footer->setIgnoredScrollViewContentInsetBottom(kBottomInset);
}

void VKWalletDetilsViewController::layOut() {
    const double W = Screen::width();
    view()->setBackgroundColor(wallet::pageGrey());

    barView_ = View::create<View>(Rect(0, 0, W, kBarHeight));
    barView_->setBackgroundColor(Color::white());
    view()->addSubview(barView_);
    const double tabWidth = W / 4;
    std::shared_ptr<Button>* outlets[] = {&reciveMoneyButton_, &sendMoneyButton_, &reChargeButton_,
                                          &cashButton_};
    for (size_t i = 0; i < 4; ++i) {
        auto button = View::create<Button>(Rect(i * tabWidth, 0, tabWidth, kBarHeight - 2));
        button->setTag(kTabs[i].tag);
        button->setTitle(kTabs[i].title);
        button->setTitleColor(Color::darkGray());
        button->setTitleColor(wallet::green(), ControlStateSelected);
        button->titleLabel()->setFont(Font::systemFont(15));
        button->addTarget(weakAs<VKWalletDetilsViewController>(), ControlEvent::TouchUpInside,
                          &VKWalletDetilsViewController::walletDetails);
        barView_->addSubview(button);
        *outlets[i] = button;
    }
    reciveLine_ = View::create<View>(Rect((tabWidth - kLineWidth) / 2, kBarHeight - 2, kLineWidth, 2));
    reciveLine_->setBackgroundColor(wallet::green());
    barView_->addSubview(reciveLine_);

    // The list below the tab bar, down to the bottom of the screen's view.
    const double listTop = kBarHeight + 8;
    tableView_ =
        View::create<TableView>(Rect(0, listTop, W, Screen::height() - 64 - listTop), TableViewStyle::Plain);
    tableView_->setBackgroundColor(Color::white());
    view()->addSubview(tableView_);
}

void VKWalletDetilsViewController::viewWillAppear(bool animated) {
    ChirdViewController::viewWillAppear(animated);
    wallet::setWhiteBarTitle(*this);
    if (!requestManager_->uid()) return;
    if (auto selected = selectedButton()) walletDetails(*selected);
}

std::shared_ptr<Button> VKWalletDetilsViewController::selectedButton() const {
    for (const Tab& tab : kTabs) {
        auto button = std::dynamic_pointer_cast<Button>(barView_->viewWithTag(tab.tag));
        if (button && button->isSelected()) return button;
    }
    return nullptr;
}

int64_t VKWalletDetilsViewController::pagesShown() const {
    auto selected = selectedButton();
    return selected ? loads_.pagesOf(std::to_string(selected->tag())) : 0;
}

void VKWalletDetilsViewController::walletDetails(Control& sender) {
    const int tag = sender.tag();
    for (const Tab& tab : kTabs) {
        auto button = std::dynamic_pointer_cast<Button>(barView_->viewWithTag(tab.tag));
        if (!button) continue;
        button->setSelected(tab.tag == tag);
        if (tab.tag == tag) {
            Rect line = reciveLine_->frame();
            line.origin.x = button->frame().midX() - line.width() / 2;
            reciveLine_->setFrame(line);
        }
    }
    cellID_ = cellIDOfTab(tag);
    // A tab shows only its own rows: another tab's rows go at once, so that a first page that fails
    // or is refused leaves an empty list under this tab rather than recharges under "提现"; with
    // them go their position and every load out for them.
    if (tag != rowsTab_) {
        rowsTab_ = tag;
        loads_.forget();
        hideFailureHint(*view());
        if (!dateSource_.empty()) {
            dateSource_.clear();
            tableView_->reloadData();
        }
    }
    requestPage(tag, 1);
    if (auto header = refreshHeader(*tableView_)) header->endRefreshing();
}

void VKWalletDetilsViewController::reFreshTableView() {
    if (auto selected = selectedButton()) walletDetails(*selected);
}

void VKWalletDetilsViewController::loadMoreData() {
    auto selected = selectedButton();
    // A pull-up while the list still loads asks for nothing; the footer stops either way.
    if (selected && !loading_.isUp()) {
        const int tag = selected->tag();
        cellID_ = cellIDOfTab(tag);
        // The page after the rows shown (page 1 when none of the tab's are).
        requestPage(tag, loads_.nextPageOf(std::to_string(tag)));
    }
    if (auto footer = refreshFooter(*tableView_)) footer->endRefreshing();
}

void VKWalletDetilsViewController::requestPage(int tag, int64_t page) {
    auto loading = loading_.hold();
    // Page 1 begins a new load (a later reply of an earlier one changes nothing); a later page is
    // asked from the position of now, and joins the rows only while it still holds.
    const ListLoads::Load load = loads_.ask(page, std::to_string(tag));
    // The replies hold the screen until they have been handled, and the loading flag until the
    // request has ended.
    auto self = sharedAs<VKWalletDetilsViewController>();
    auto list = [self, load, loading](VKPackedLIstModels records) {
        if (!self->loads_.takes(load)) return;
        // The position moves with rows shown only: a page with none leaves it where it was.
        std::optional<std::string> lastRow;
        if (!records.empty()) lastRow = std::to_string(load.page);
        if (load.page == 1)
            self->firstPageArrived(std::move(records));
        else
            self->morePageArrived(std::move(records));
        self->loads_.stored(load, lastRow);
    };
    auto done = releasingAfter(loading, [](bool) {});
    auto failed = releasingAfter(loading, [self, load](const RequestFailure& failure) {
        // A failure of a load replaced since is nobody's: nothing failed for the rows shown.
        if (!self->loads_.takes(load)) return;
        self->loads_.failed(load);
        self->pageFailed(failure);
    });
    const std::string pageText = std::to_string(load.page);
    switch (tag) {
        case kSendTag:
            requestManager_->requestPayPacketWithPageSize_PageIndex_BlockHandleModelLIst_BlockHandelSuccess(
                kPageSize, pageText, list, done, failed);
            break;
        case kReChargeTag:
        case kCashTag:
            requestManager_
                ->requestOrderOutListWithType_WithPsize_WithPidx_BlockHandleModelLIst_BlockHandelSuccess(
                    tag == kReChargeTag ? "2" : "3", kPageSize, pageText, list, done, failed);
            break;
        default:
            requestManager_
                ->requestRecivePacketWithPageSize_PageIndex_BlockHandleModelLIst_BlockHandelSuccess(
                    kPageSize, pageText, list, done, failed);
            break;
    }
}

void VKWalletDetilsViewController::pageFailed(const RequestFailure& failure) {
    // A page that did not come is said: over the rows shown as a toast, over an empty list also as
    // the word with its retry, so that a failed load never looks like an empty history.
    auto weak = weakAs<VKWalletDetilsViewController>();
    sayListLoadFailure(
        view(), !dateSource_.empty(), failure, [this] { return tableView_->frame(); },
        [weak] {
            if (auto self = weak.lock()) self->reFreshTableView();
        });
}

void VKWalletDetilsViewController::firstPageArrived(VKPackedLIstModels records) {
    hideFailureHint(*view());
    dateSource_ = std::move(records);
    if (auto header = refreshHeader(*tableView_)) header->endRefreshing();
    tableView_->reloadData();
    tableView_->layoutIfNeeded();
    auto self = sharedAs<VKWalletDetilsViewController>();
    dispatchAfter(kScrollToTopDelay, [self] {
        auto& table = *self->tableView_;
        table.setContentInset(EdgeInsets(0, 0, 0, 0));
        table.setContentOffset(Point(table.contentOffset().x, 0));
    });
}

void VKWalletDetilsViewController::morePageArrived(VKPackedLIstModels records) {
    dateSource_.insert(dateSource_.end(), records.begin(), records.end());
    tableView_->reloadData();
}

size_t VKWalletDetilsViewController::tableView_numberOfRowsInSection(TableView&, size_t) {
    return dateSource_.size();
}

std::shared_ptr<TableViewCell> VKWalletDetilsViewController::tableView_cellForRowAtIndexPath(
    TableView& tableView, const IndexPath& indexPath) {
    if (indexPath.row >= dateSource_.size()) return nullptr;
    const auto& record = dateSource_[indexPath.row];
    // The record's own kind picks the cell, whatever tab is chosen.
    auto cell = tableView.dequeueReusableCellWithIdentifier(cellIDOf(*record), indexPath);
    if (!cell) return nullptr;
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    if (auto packet = std::dynamic_pointer_cast<VKWalletPacketViewCell>(cell)) packet->setCellInfo(record);
    if (auto pay = std::dynamic_pointer_cast<VKWalletPayViewCell>(cell)) pay->setCellInfo(record);
    return cell;
}
