/*
 * Runs one registration search and lists what it finds. The type text chooses the request and,
 * when the reply comes, the kind of record held in dataSouce_, a variant over three vectors; the
 * table callbacks and the step to the detail screen then work from the variant alone. An empty
 * reply flashes a strip at the top, and a failure leaves a hint that can repeat the search. The
 * type and search fields must be set before the view loads, as loading starts the request.
 */
#include "crops/query_result_vc.h"

#include "common/failure_hint.h"
#include "common/failure_text.h"
#include "common/toast_helper.h"
#include "crops/query_result_detail_vc.h"
#include "platform/foundation/dispatch.h"
#include "platform/ui/animation.h"
#include "platform/ui/busy.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "service/request_manager.h"

using namespace platform;

void QueryResultVC::viewDidLoad() {
    ChirdViewController::viewDidLoad();
    setTitle("查询结果");
    // The table must exist first: the reply handlers reload it or read its frame.
    initView();
    initData();
}

void QueryResultVC::initView() {
    const double W = Screen::width(), H = Screen::height();
    companyList_ = View::create<TableView>(Rect(0, 0, W, H - 65), TableViewStyle::Plain);
    companyList_->setDelegate(weakAs<QueryResultVC>());
    companyList_->setDataSource(weakAs<QueryResultVC>());
    // The cell's last line ends at 58 + 20 = 78, inside these 90 points.
    companyList_->setRowHeight(QueryResultCell::kHeight);
    companyList_->setShowsVerticalScrollIndicator(false);
    // An empty footer keeps the table from drawing separator lines below the last record.
    companyList_->setTableFooterView(View::create<View>(Rect()));
    accessSeparator();

    toastLable_ = View::create<Label>(Rect(0, 0, W, 30));
    toastLable_->setTextAlignment(TextAlignment::Center);
    toastLable_->setTextColor(Color::white());
    toastLable_->setBackgroundColor(Color::rgba(1, 0.5, 0));
    toastLable_->setHidden(true);
    toastLable_->setText("暂 未 查 询 到 数 据");

    // The list goes in first so that the strip lies above it.
    view()->addSubview(companyList_);
    view()->addSubview(toastLable_);
}

void QueryResultVC::accessSeparator() {
    companyList_->setSeparatorInset(EdgeInsets{});
}

void QueryResultVC::initData() {
    // The waiting overlay goes with the request, however it ends (both blocks hold it).
    auto waiting = ToastHelper::waitingFor("正在查询...", view());
    // The screen stays alive until its reply has been handled.
    auto self = std::static_pointer_cast<QueryResultVC>(shared_from_this());
    auto success =
        releasingAfter(waiting, [self](const std::optional<Json>& list) { self->handleReply(list); });
    auto failure =
        releasingAfter(waiting, [self](const RequestFailure& failure) { self->handleFailure(failure); });
    auto manager = RequestManager::shareWithMessagesManager();
    // handleReply repeats this chain and the two must agree, or a reply would be read with another
    // kind's keys. Text matching neither name searches seeds.
    if (type_ == "pesticide")
        manager
            ->requestPesticideQueryResultWithContent_withCompanyName_withRegisterId_withCrop_withControlObject_index_BlockHandleWithSuccess_BlockHandleWithfailure(
                content_, companyName_, registerId_, cropObj_, controlObject_, 1, success, failure);
    else if (type_ == "fertiliz")
        manager
            ->requestFertilizQueryResultWithProductionname_withFlag_withCompanyname_withRegisterid_BlockHandleWithSuccess_BlockHandleWithfailure(
                content_, flag_, companyName_, registerId_, success, failure);
    else
        manager
            ->requestSeedQueryResultWithCrop_withBreedName_withAuditNo_withEntName_BlockHandleWithSuccess_BlockHandleWithfailure(
                cropName_, breedName_, auditNo_, std::string(), success, failure);
}

void QueryResultVC::handleReply(const std::optional<Json>& list) {
    // A repeated search that succeeds has to clear the hint the failed one left over the list.
    hideFailureHint(*view());
    const Json* array = list ? &*list : nullptr;
    if (type_ == "pesticide")
        dataSouce_ = QueryPesticideResultModel::WithObjectTomodel(array);
    else if (type_ == "fertiliz")
        dataSouce_ = QueryFeiliaoResultModel::WithObjectTomodel(array);
    else
        dataSouce_ = QuerySeedResultModel::WithObjectTomodel(array);
    if (recordCount() > 0) {
        companyList_->reloadData();
        return;
    }
    toastAnimation();
    auto weak = weakAs<QueryResultVC>();
    // The strip fades in over 0.4 seconds, stays full for about 0.4 more, then fades out, gone
    // after roughly 1.2. The weak reference means a screen closed meanwhile is not kept for the
    // timer.
    dispatchAfter(0.8, [weak] {
        if (auto self = weak.lock()) self->AccessHiddenToastLable();
    });
}

void QueryResultVC::handleFailure(const RequestFailure& failure) {
    // No answer is no "nothing found": a search the server refused says so, with its reason, as one
    // that got no reply says the network; over the empty list, a tap asks again.
    const std::string text = failure.isRefusal() ? failureText(failure, "查询失败") : "网络出现故障";
    ToastHelper::showError_toView(text, view());
    // Weak, because a hint inside this screen's own view that held the screen strongly would keep
    // both alive.
    auto weak = weakAs<QueryResultVC>();
    showFailureHint(view(), companyList_->frame(), text, [weak] {
        if (auto self = weak.lock()) self->initData();
    });
}

void QueryResultVC::toastAnimation() {
    // The transition goes on before the hidden flag changes, so that the change itself is what
    // fades.
    toastLable_->addAnimation(
        LayerAnimation::makeTransition(TransitionType::Fade, TransitionSubtype::None, 0.4), "toastFade");
    toastLable_->setHidden(false);
}

void QueryResultVC::AccessHiddenToastLable() {
    toastLable_->addAnimation(
        LayerAnimation::makeTransition(TransitionType::Fade, TransitionSubtype::None, 0.4), "toastFade");
    toastLable_->setHidden(true);
}

size_t QueryResultVC::recordCount() const {
    return std::visit([](const auto& records) { return records.size(); }, dataSouce_);
}

size_t QueryResultVC::tableView_numberOfRowsInSection(TableView& tableView, size_t section) {
    return recordCount();
}

std::shared_ptr<TableViewCell> QueryResultVC::tableView_cellForRowAtIndexPath(TableView& tableView,
                                                                              const IndexPath& indexPath) {
    // A recycled cell is used when there is one, else one is built from the nib, which
    // registerQueryResultCellNib must have registered; the casts turn a cell of another class into
    // null.
    auto cell = std::dynamic_pointer_cast<QueryResultCell>(
        tableView.dequeueReusableCellWithIdentifier("companyCellId"));
    if (!cell) cell = std::dynamic_pointer_cast<QueryResultCell>(Nib::instantiate(QueryResultCell::kNibName));
    if (!cell) return nullptr;
    cell->setDelegate(weakAs<QueryResultVC>());
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    std::visit(
        [&](const auto& records) {
            // Checked before indexing; past the end the cell is returned without new contents.
            if (indexPath.row >= records.size()) return;
            const auto& record = *records[indexPath.row];
            using Record = std::decay_t<decltype(record)>;
            // Picked at compile time because each setter accepts one model type; an ordinary if
            // would need all three calls to compile for each type.
            if constexpr (std::is_same_v<Record, QueryPesticideResultModel>)
                cell->setPesticidePropertiesWithModel_withIndex(record, indexPath);
            else if constexpr (std::is_same_v<Record, QueryFeiliaoResultModel>)
                cell->setFeiliaoPropertiesWithModel_withIndex(record, indexPath);
            else
                cell->setSeedPropertiesWithModel_withIndex(record, indexPath);
        },
        dataSouce_);
    return cell;
}

void QueryResultVC::tableView_willDisplayCell_forRowAtIndexPath(TableView& tableView,
                                                                const std::shared_ptr<TableViewCell>& cell,
                                                                const IndexPath& indexPath) {
    cell->setSeparatorInset(EdgeInsets{});
}

void QueryResultVC::showDetailViewWithIndexPath(const IndexPath& indexPath) {
    auto detail = ViewControllerBase::create<QueryResultDetailVC>();
    // A return inside the lambda leaves only the lambda, so this flag carries the outcome out; a
    // row past the end opens nothing.
    bool found = false;
    std::visit(
        [&](const auto& records) {
            if (indexPath.row >= records.size()) return;
            const auto& record = *records[indexPath.row];
            using Record = std::decay_t<decltype(record)>;
            if constexpr (std::is_same_v<Record, QueryPesticideResultModel>) {
                // The pesticide model keeps the record's `ID` in companynameId; its registerId is
                // the displayed number and would be the wrong key for the detail request.
                detail->setRegisterId(record.companynameId);
                detail->setType("pesticideshow");
            } else if constexpr (std::is_same_v<Record, QueryFeiliaoResultModel>) {
                detail->setRegisterId(record.resultId);
                detail->setType("FertilizShow");
            } else {
                detail->setRegisterId(record.resultId);
                detail->setType("seedshow");
            }
            found = true;
        },
        dataSouce_);
    if (!found) return;
    // Pushed last: the detail screen sends its request while loading its view, so the id and type
    // must already be in place.
    pushHidingBottomBar(detail);
}
