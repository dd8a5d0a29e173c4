#include "crops/crop_circle_view_controller.h"

#include <algorithm>

#include "common/advertisement_link.h"
#include "common/custom_back_normal_foot.h"
#include "common/failure_hint.h"
#include "common/jump_view_controller.h"
#include "common/notification_names.h"
#include "common/quiet_refresh_header.h"
#include "common/screen_observer.h"
#include "common/toast_helper.h"
#include "crops/circle_navigation.h"
#include "crops/crop_header_table_view_cell.h"
#include "crops/share_page_address.h"
#include "platform/foundation/text.h"
#include "platform/net/url.h"
#include "platform/store/fetched_results_controller.h"
#include "platform/store/managed_object_context.h"
#include "platform/ui/gesture.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/refresh_header.h"
#include "platform/ui/screen.h"
#include "questions/question_list_cells.h"
#include "questions/vk_question_list_cell.h"
#include "service/http_service.h"
#include "service/request_manager.h"
#include "service/store_entities.h"
#include "service/store_reads.h"
#include "service/wns_utils.h"

using namespace platform;

CropCircleViewController::CropCircleViewController() = default;

// The observer tokens unregister themselves.
CropCircleViewController::~CropCircleViewController() = default;

void CropCircleViewController::viewDidLoad() {
    ChirdViewController::viewDidLoad();
    const double W = Screen::width(), H = Screen::height();
    // The shared manager, its store context and the title.
    requestManager_ = RequestManager::shareWithMessagesManager();
    managedObjectContext_ = requestManager_->context();
    setTitle("圈子");
    cropDic_ = Json::object();
    // The crop's information for the header row.
    auto weak = weakAs<CropCircleViewController>();
    requestManager_->requestCropInfoWithCropID_BlockHandleWithMessageDic_BlockHandleIsSuccess(
        circle_.cropID(),
        [weak](const std::optional<Json>& dic) {
            auto self = weak.lock();
            if (!self) return;
            self->cropDic_ = dic;
            // A header row drawn before the information came is drawn again; the rows stay.
            if (self->tableView_->numberOfSections() > 0)
                self->tableView_->reloadRowsAtIndexPaths({IndexPath(0, 0)}, TableViewRowAnimation::None);
        },
        [](bool) {});
    // The table of the scene.
    tableView_ = View::create<TableView>(view()->bounds());
    tableView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    tableView_->setShowsVerticalScrollIndicator(false);
    tableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    tableView_->setBackgroundColor(WnsUtils::colorWithHexString("EFEFF4"));
    tableView_->setRowHeight(kTableViewAutomaticDimension);
    tableView_->setEstimatedRowHeight(kEstimatedRowHeight);
    tableView_->registerCellClass<CropHeaderTableViewCell>(CropHeaderTableViewCell::kReuseIdentifier);
    registerQuestionListCells(*tableView_);
    tableView_->setDataSource(weakAs<CropCircleViewController>());
    tableView_->setDelegate(weakAs<CropCircleViewController>());
    view()->addSubview(tableView_);
    // The load-more footer.
    auto footer = CustomBackNormalFoot::footerWithRefreshingTarget(weakAs<CropCircleViewController>(),
                                                                   &CropCircleViewController::loadMoreData);
    footer->setTitle("上拉显示下20条", RefreshState::Idle);
    footer->setTitle("上拉显示下20条", RefreshState::Pulling);
    footer->setTitle("正在加载", RefreshState::Refreshing);
    EdgeInsets insets = tableView_->contentInset();
    insets.bottom = kBottomInset;
    tableView_->setContentInset(insets);
    footer->setIgnoredScrollViewContentInsetBottom(kBottomInset);
    setRefreshFooter(*tableView_, footer);
    // The pull-to-refresh header, refreshing at once: page 1.
    auto header =
        quietRefreshHeader(weakAs<CropCircleViewController>(), &CropCircleViewController::loadNewData);
    setRefreshHeader(*tableView_, header);
    header->beginRefreshing();
    // The ask button over the table, along the bottom of the screen (the view starts below the
    // navigation bar here, so the screen's bottom is the view's).
    askQuestionBTN_ = View::create<Button>(Rect(0, std::min(H, view()->height()) - 50, W, 50));
    askQuestionBTN_->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
    askQuestionBTN_->setBackgroundColor(WnsUtils::colorWithHexString("#46BC62"));
    askQuestionBTN_->setTitle("我要提问");
    askQuestionBTN_->setTitleColor(Color::white());
    askQuestionBTN_->addTarget(weakAs<CropCircleViewController>(), ControlEvent::TouchUpInside,
                               &CropCircleViewController::jumpToAskQuestionVC);
    view()->addSubview(askQuestionBTN_);
    // The notifications this screen listens to; no reload is pending yet.
    observeNotifications();
    doreRequestdata_ = false;
    doReloadData_ = false;
}

void CropCircleViewController::viewWillAppear(bool animated) {
    ChirdViewController::viewWillAppear(animated);
    // The feed in front hands its circle on.
    circle_.makeCurrent();
    if (auto nav = navigationController()) {
        nav->navigationBar()->setTitleColor(Color::white());
        nav->navigationBar()->setTitleFont(Font::systemFont(18));
    }
}

void CropCircleViewController::viewDidAppear(bool animated) {
    ChirdViewController::viewDidAppear(animated);
    if (doreRequestdata_) {
        doreRequestdata_ = false;
        reloadRequestData();
    }
    if (doReloadData_) {
        doReloadData_ = false;
        startFRC();
    }
}

// --- loading pages ---

void CropCircleViewController::loadNewData() {
    reloadRequestData();
}

void CropCircleViewController::reloadRequestData() {
    if (!HttpService::checkNetworkStatus()) {
        endHeaderRefreshing();
        return showNetworkError();
    }
    requestPage(1, false);
}

void CropCircleViewController::loadMoreData() {
    if (!HttpService::checkNetworkStatus()) {
        endFooterRefreshing();
        return showNetworkError();
    }
    // A page already on its way would be appended twice: this pull is dropped.
    if (pageLoadsInFlight_ > 0) return endFooterRefreshing();
    // The page after the circle's rows the store holds, with their cursor; a circle whose own first
    // page never landed (another list's rows are stored) asks its page 1 again.
    requestPage(requestManager_->questionListPosition().nextPageOf(circle_.cropID().value_or("")), true);
}

void CropCircleViewController::requestPage(int64_t page, bool fromFooter) {
    ++pageLoadsInFlight_;
    auto weak = weakAs<CropCircleViewController>();
    requestManager_->requestListWithPageIndex_WithCropID_URLBlockHanleMessages_BlockHandleIsSuccess(
        page, circle_.cropID(), {}, [weak, fromFooter](LoadEnd end) {
            auto self = weak.lock();
            if (!self) return;
            --self->pageLoadsInFlight_;
            if (!end) {
                // The control that started the load stops, and the page is asked again next time.
                if (fromFooter)
                    self->endFooterRefreshing();
                else
                    self->endHeaderRefreshing();
                if (!end.isReplaced()) return self->showLoadFailure(end.failure());
                // A page of a load that another first page replaced failed in nothing: the circle
                // shows what the store holds for it, and a circle left with nothing says so with a
                // retry.
                self->startFRC();
                if (self->questions().empty()) self->showLoadFailure(std::nullopt);
                return;
            }
            hideFailureHint(*self->view());
            self->requestManager_->requestOneADQuestionOrArticle_BlockHandelSuccess(true, [weak](bool) {
                if (auto s = weak.lock()) s->startFRC();
            });
            if (!fromFooter) self->endHeaderRefreshing();
        });
}

int64_t CropCircleViewController::page() const {
    return requestManager_ ? requestManager_->questionListPosition().pagesOf(circle_.cropID().value_or(""))
                           : 0;
}

void CropCircleViewController::endHeaderRefreshing() {
    if (auto header = refreshHeader(*tableView_)) header->endRefreshing();
}

void CropCircleViewController::endFooterRefreshing() {
    if (auto footer = refreshFooter(*tableView_)) footer->endRefreshing();
}

void CropCircleViewController::showNetworkError() {
    showLoadFailure(RequestFailure::noReply());
}

void CropCircleViewController::showLoadFailure(const std::optional<RequestFailure>& failure) {
    // Offline "网络异常！", a failed request "网络失去连接", a refusal the server's reason ("加载失败"
    // without one). Stored questions stay on screen and the toast says it; an empty feed says it
    // under its header row too, and a tap there (or a pull) loads page 1 again. A page that brought
    // nothing without failing (`failure` none) leaves the rows shown as they are and says nothing
    // over them; a circle it left empty shows "加载失败" with the retry.
    if (!failure && !questions().empty()) return;
    RequestFailure said = failure.value_or(RequestFailure{RequestFailure::Kind::Refused, {}});
    auto weak = weakAs<CropCircleViewController>();
    sayListLoadFailure(
        view(), !questions().empty(), said,
        [this] {
            const Rect list = tableView_->frame();
            const double top = tableView_->numberOfSections() > 0 && tableView_->numberOfRowsInSection(0) > 0
                                   ? tableView_->rectForRowAtIndexPath(IndexPath(0, 0)).maxY()
                                   : 0;
            return Rect(list.minX(), list.minY() + top, list.width(), std::max(0.0, list.height() - top));
        },
        [weak] {
            if (auto self = weak.lock()) self->loadNewData();
        });
}

// --- the store ---

void CropCircleViewController::startFRC() {
    if (!managedObjectContext_) return;
    const FetchRequest request = StoreReads::circleQuestions(circle_.cropID().value_or(""));
    fetchedResultsController_ = FetchedResultsController::create(request, managedObjectContext_);
    if (!fetchedResultsController_->performFetch()) return;
    tableView_->reloadData();
    endFooterRefreshing();
}

std::vector<std::shared_ptr<ListModel>> CropCircleViewController::questions() const {
    if (!fetchedResultsController_) return {};
    return objectsAs<ListModel>(fetchedResultsController_->fetchedObjects());
}

std::shared_ptr<ListModel> CropCircleViewController::questionAt(size_t index) const {
    if (!fetchedResultsController_) return nullptr;
    return std::dynamic_pointer_cast<ListModel>(
        fetchedResultsController_->objectAtIndexPath(IndexPath(0, index)));
}

// --- table ---

size_t CropCircleViewController::numberOfSectionsInTableView(TableView&) {
    return fetchedResultsController_ ? fetchedResultsController_->sections().size() : 0;
}

size_t CropCircleViewController::tableView_numberOfRowsInSection(TableView&, size_t section) {
    if (!fetchedResultsController_ || section >= fetchedResultsController_->sections().size()) return 1;
    return fetchedResultsController_->sections()[section].numberOfObjects() + 1;
}

std::shared_ptr<TableViewCell> CropCircleViewController::tableView_cellForRowAtIndexPath(
    TableView& tableView, const IndexPath& indexPath) {
    if (indexPath.row == 0) {
        auto header = std::dynamic_pointer_cast<CropHeaderTableViewCell>(
            tableView.dequeueReusableCellWithIdentifier(CropHeaderTableViewCell::kReuseIdentifier));
        if (!header) header = std::make_shared<CropHeaderTableViewCell>();
        header->setSelectionStyle(TableViewCellSelectionStyle::None);
        header->setCellInfoWithDic(cropDic_);
        return header;
    }
    auto question = questionAt(indexPath.row - 1);
    const auto kind = question ? question->type1() : std::nullopt;
    std::shared_ptr<TableViewCell> cell;
    if (kind) cell = tableView.dequeueReusableCellWithIdentifier(*kind);
    auto questionCell = std::dynamic_pointer_cast<VKQuestionListCell>(cell);
    if (!questionCell) return std::make_shared<TableViewCell>();
    questionCell->setSelfTag(static_cast<long>(indexPath.row));
    questionCell->setSelectionStyle(TableViewCellSelectionStyle::None);
    questionCell->setCellInfoWithModel(question);
    return questionCell;
}

void CropCircleViewController::tableView_didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    if (indexPath.row == 0) return;
    auto question = questionAt(indexPath.row - 1);
    if (!question || question->type1() == "VKAD") return;
    doReloadData_ = true;
    // The question screen takes the question of the row in this feed's circle.
    circle_.makeCurrent();
    requestManager_->setModel(question);
    circlenav::openEmergencyScene(*this, "answers");
}

void CropCircleViewController::didSelectedRowWith(int64_t row) {
    if (row < 0 || !tableView_) return;
    tableView_didSelectRowAtIndexPath(*tableView_, IndexPath(0, static_cast<size_t>(row)));
}

// --- asking ---

void CropCircleViewController::jumpToAskQuestionVC() {
    if (!requestManager_->uid()) return ToastHelper::showError_toView("未登录", view());
    doreRequestdata_ = true;
    // The compose screen posts into this feed's circle.
    circle_.makeCurrent();
    circlenav::openEmergencyScene(*this, "askQ");
}

// --- notifications ---

void CropCircleViewController::observeNotifications() {
    std::weak_ptr<CropCircleViewController> weak = weakAs<CropCircleViewController>();
    // `onTop` handlers act only while the feed is the last screen of its stack.
    observeForScreen(observers_, notification::kReload, weak, WhileScreen::alive,
                     &CropCircleViewController::reloadCoreData);
    // An act the server confirmed, or a delete, shows at once on the circle's rows: the store has it.
    observeForScreen(observers_, RequestManager::kActConfirmed, weak, WhileScreen::alive,
                     &CropCircleViewController::actConfirmed);
    observeForScreen(observers_, notification::kJumpToUserInfo, weak, WhileScreen::onTop,
                     &CropCircleViewController::jumpToUserInfo);
    observeForScreen(observers_, notification::kJumpToQuetionInfo, weak, WhileScreen::onTop,
                     &CropCircleViewController::jumpToQuetionInfo);
    observeForScreen(observers_, notification::kJumpToAdView, weak, WhileScreen::onTop,
                     &CropCircleViewController::jumpToAdView);
    observeForScreen(observers_, notification::kChangeCropCircle, weak, WhileScreen::onTop,
                     &CropCircleViewController::changeCropCircle);
}

void CropCircleViewController::actConfirmed() {
    // The rows again from the store: a deleted question's rows are gone, a changed row shows its act.
    if (!managedObjectContext_ || !tableView_) return;
    auto controller = FetchedResultsController::create(
        StoreReads::circleQuestions(circle_.cropID().value_or("")), managedObjectContext_);
    if (!controller->performFetch()) return;
    fetchedResultsController_ = controller;
    tableView_->reloadData();
}

void CropCircleViewController::reloadCoreData(const Notification& note) {
    if (note.userInfo.size() == 1) {
        startFRC();
    } else {
        tableView_->reloadData();
        tableView_->layoutIfNeeded();
    }
    tableView_->reloadData();
}

void CropCircleViewController::jumpToUserInfo(const Notification& note) {
    auto page = ViewControllerBase::create<JumpViewController>();
    page->setHtmlAddress(
        sharePageAddress("%@/pages/user/other-person-msg.html?userId=%@", {note.text("personID")}));
    pushHidingBottomBar(page);
}

void CropCircleViewController::jumpToQuetionInfo(const Notification& note) {
    didSelectedRowWith(std::atoll(note.text("key").c_str()));
}

void CropCircleViewController::jumpToAdView(const Notification& note) {
    const std::string link = note.text("link");
    if (!adlink::opens(link, 11)) return;
    auto page = ViewControllerBase::create<JumpViewController>();
    page->setHtmlAddress(link);
    pushHidingBottomBar(page);
}

void CropCircleViewController::changeCropCircle(const Notification&) {
    doReloadData_ = true;
    circlenav::openEmergencyScene(*this, "changeCropCircle");
}
