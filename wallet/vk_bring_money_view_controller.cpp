#include "wallet/vk_bring_money_view_controller.h"

#include <algorithm>

#include "common/app_links.h"
#include "common/emergency_scene.h"
#include "common/failure_text.h"
#include "common/notification_names.h"
#include "common/screen_observer.h"
#include "platform/foundation/dispatch.h"
#include "platform/ui/class_registry.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "platform/ui/text/font.h"
#include "service/request_manager.h"
#include "service/shown_value.h"
#include "service/store_entities.h"
#include "service/store_reads.h"
#include "service/wns_utils.h"
#include "wallet/vk_bring_money_heard_view.h"
#include "wallet/vk_bring_money_image_view_cell.h"
#include "wallet/vk_bring_money_text_view_cell.h"
#include "wallet/vk_bring_money_three_image_view_cell.h"
#include "wallet/vk_bring_money_two_image_view_cell.h"
#include "wallet/wallet_support.h"

using namespace platform;

namespace {
// What the header says when the server refused its totals without a reason.
constexpr const char* kTotalsNotRead = "收益统计获取失败";
}  // namespace

std::string VKBringMoneyViewController::cellIdentifierOf(const std::optional<std::string>& articleType) {
    for (const char* kind :
         {VKbringMoneyTextViewCell::kReuseIdentifier, VKBringMoneyImageViewCell::kReuseIdentifier,
          VKBringMoneyTwoImageViewCell::kReuseIdentifier, VKBringMoneyThreeImageViewCell::kReuseIdentifier})
        if (articleType == kind) return kind;
    return VKbringMoneyTextViewCell::kReuseIdentifier;
}

// --- loading the view ---

void VKBringMoneyViewController::viewDidLoad() {
    ChirdViewController::viewDidLoad();
    // The store and the table, rows sized by their content.
    if (auto context = AppLinks::storeContext()) managedObjectContext_ = *context;
    if (!managedObjectContext_) managedObjectContext_ = RequestManager::shareWithMessagesManager()->context();
    tableView_ = View::create<TableView>(view()->bounds(), TableViewStyle::Plain);
    tableView_->setBackgroundColor(Color::white());
    tableView_->setRowHeight(kTableViewAutomaticDimension);
    tableView_->setEstimatedRowHeight(100);
    tableView_->setTableFooterView(View::create<View>(Rect()));
    view()->addSubview(tableView_);
    // The table's bottom edge against the view's: a change of its constant lays the view out again.
    disTansToButtom_ = LayoutConstraint::create(tableView_, LayoutAttribute::Bottom, LayoutRelation::Equal,
                                                view(), LayoutAttribute::Bottom, 1, 0, "disTansToButtom");
    view()->addConstraint(disTansToButtom_);
    tableView_->registerCellClass<VKbringMoneyTextViewCell>(VKbringMoneyTextViewCell::kReuseIdentifier);
    tableView_->registerCellClass<VKBringMoneyImageViewCell>(VKBringMoneyImageViewCell::kReuseIdentifier);
    tableView_->registerCellClass<VKBringMoneyTwoImageViewCell>(
        VKBringMoneyTwoImageViewCell::kReuseIdentifier);
    tableView_->registerCellClass<VKBringMoneyThreeImageViewCell>(
        VKBringMoneyThreeImageViewCell::kReuseIdentifier);

    // The title.
    setTitle("招财进宝");
    // The shared manager; no followed crops yet.
    requestManager_ = RequestManager::shareWithMessagesManager();
    coverCropList_.clear();
    // The first page of every crop.
    requestArticleListWithCropID_Index("0", 1);
    // The rules button in the bar.
    addRegulationClickEventItem();
    // The earning notifications.
    auto weak = weakAs<VKBringMoneyViewController>();
    bringMoneyObserver_ = observeForScreen(notification::kVKBringMoney, weak, WhileScreen::alive,
                                           &VKBringMoneyViewController::VKBringMoneyWithNote);
    // The list and the header are the sign-in's.
    signInObserver_ = observeForScreen(RequestManager::kSignInDidChange, weak, WhileScreen::alive,
                                       &VKBringMoneyViewController::forgetSignIn);
    // The header from its nib.
    heardView_ =
        std::dynamic_pointer_cast<VKBringMoneyHeardView>(Nib::instantiate(VKBringMoneyHeardView::kNibName));
    if (heardView_) tableView_->setTableHeaderView(heardView_);
    // The table reads this screen.
    tableView_->setDataSource(weak);
    tableView_->setDelegate(weak);
}

void VKBringMoneyViewController::viewDidLayoutSubviews() {
    ChirdViewController::viewDidLayoutSubviews();
    if (!tableView_) return;
    const Rect bounds = view()->bounds();
    tableView_->setFrame(
        Rect(0, 0, bounds.width(), std::max(0.0, bounds.height() + disTansToButtom_->constant())));
}

void VKBringMoneyViewController::addRegulationClickEventItem() {
    auto rules = View::create<Button>(Rect(10, 15, 40, 30));
    rules->setTitle("规则");
    rules->titleLabel()->setFont(Font::systemFont(18));
    rules->setTitleColor(Color::white());
    rules->addTarget(weakAs<VKBringMoneyViewController>(), ControlEvent::TouchUpInside,
                     [](VKBringMoneyViewController& self, Control&) { self.regulationClickEvent(); });
    navigationItem()->setRightBarButtonItem(BarButtonItem::withCustomView(rules));
}

void VKBringMoneyViewController::VKBringMoneyWithNote(const Notification&) {
    // What the header's count taps should open is not settled; nothing happens.
}

// --- each appearance ---

void VKBringMoneyViewController::viewWillAppear(bool animated) {
    ChirdViewController::viewWillAppear(animated);
    // The followed crops and the menu.
    startCoverCropListFRC();
    loadFollowedCropsWhenNoneStored();
    // Room under the table for the bottom bar.
    disTansToButtom_->setConstant(-50);
    // The header's totals and application state.
    loadHeader(true);
}

void VKBringMoneyViewController::loadHeader(bool sayFailure) {
    auto weak = weakAs<VKBringMoneyViewController>();
    requestManager_->requestBringMoneyInfoBlockHandleBringMoneyInfo_BlockHandelSuccess(
        [weak](const std::optional<Json>& dic) {
            auto self = weak.lock();
            if (self && dic && self->heardView_) self->heardView_->setCountsWithDic(*dic);
        },
        nullptr,
        // Totals not read keep what the header shows ("--" before any were read), never 0.
        [weak, sayFailure](const RequestFailure& failure) {
            auto self = weak.lock();
            if (self && sayFailure) toastFailure(failure, kTotalsNotRead, self->view());
        });
    requestManager_->requestStatuesForBecomeBossBlockHandleBecomeBossInfo_BlockHandelSuccess(
        [weak](const std::optional<Json>& reply) {
            auto self = weak.lock();
            if (!self || !reply || !self->heardView_) return;
            // Only a state the server wrote (a text or a number) sets the button; a reply without one
            // leaves it as it was rather than reading as a rejected application.
            if (auto state = shown::optionalStringOrNumberText(member(*reply, "datas")))
                self->heardView_->setBossStateWithStr(*state);
        },
        nullptr);
}

void VKBringMoneyViewController::forgetSignIn() {
    // The ended sign-in's replies still out are dropped by the request path, and a choice of crop
    // still waiting for its delay is dropped here.
    const uint64_t generation = newGeneration();
    // None of its totals or application state.
    if (heardView_) heardView_->forgetCounts();
    // None of its rows: the store lost them with the sign-in, and the list is read again from it, on
    // every crop. The menu is rebuilt from the crops stored now (the next sign-in's, asked for when
    // none are).
    cropID_ = "0";
    startFrcWithCropID("0");
    startCoverCropListFRC();
    loadFollowedCropsWhenNoneStored();
    // The next sign-in's list and header, or a signed-out viewer's.
    requestArticleList("0", 1, generation);
    loadHeader(false);
}

void VKBringMoneyViewController::viewDidAppear(bool animated) {
    ChirdViewController::viewDidAppear(animated);
    disTansToButtom_->setConstant(0);
}

void VKBringMoneyViewController::viewDidDisappear(bool animated) {
    ChirdViewController::viewDidDisappear(animated);
    disTansToButtom_->setConstant(0);
}

void VKBringMoneyViewController::startCoverCropListFRC() {
    if (!managedObjectContext_) return;
    auto rows = managedObjectContext_->executeFetchRequest(StoreReads::earningCropBar());
    if (!rows) return;
    coverCropList_ = objectsAs<MainInterfaceListModel>(*rows);
    initView();
}

void VKBringMoneyViewController::loadFollowedCropsWhenNoneStored() {
    // The bar reads the home grid's rows, which a change of sign-in deletes: a sign-in whose grid no
    // screen has loaded yet gets its followed crops here, whichever screen it opens first, and so
    // does a grid still owed its read (no answer stored since the sign-in, a change a kill lost).
    if (!requestManager_->uid() || (!coverCropList_.empty() && !requestManager_->homeGridReadOwed())) return;
    requestManager_->requestFollowedCropsBlockHandleMainInterfaceList(
        replyForScreen(weakAs<VKBringMoneyViewController>(), WhileScreen::alive,
                       [](VKBringMoneyViewController& self, const auto&) { self.startCoverCropListFRC(); }));
}

void VKBringMoneyViewController::initView() {
    const double W = Screen::width();
    // One menu entry per followed crop, and "全部".
    menuCount_ = static_cast<int64_t>(coverCropList_.size()) + 1;
    // The titles: "全部", then each followed crop.
    auto style = std::make_shared<QHNavSliderMenuStyleModel>();
    style->menuTitles.push_back("全部");
    for (const auto& crop : coverCropList_) style->menuTitles.push_back(crop->name().value_or(""));
    style->sliderMenuTextColorForNormal = Color::rgb255(140, 140, 140);
    style->sliderMenuTextColorForSelect = WnsUtils::colorWithHexString("#46BC62");
    style->titleLableFont = Font::systemFont(18);
    style->menuWidth = static_cast<float>(W / 5);
    // A new menu replaces the previous one, on the list's crop. A crop no longer followed takes
    // the list back to every crop, with the menu on "全部".
    navSliderMenu_ = QHNavSliderMenu::initWithFrame_andStyleModel_andDelegate_showType(
        Rect(0, 0, W - 50, kSectionHeaderHeight), style, weakAs<VKBringMoneyViewController>(), menuType_);
    navSliderMenu_->setBackgroundColor(Color::white());
    if (auto row = rowOfCropID(cropID_)) {
        navSliderMenu_->selectAtRow_andDelegate(*row, false);
    } else {
        const uint64_t generation = newGeneration();
        startFrcWithCropID("0");
        requestArticleList("0", 1, generation);
    }
    // The list draws again.
    tableView_->reloadData();
}

std::string VKBringMoneyViewController::cropIDOfRow(int64_t row) const {
    if (row <= 0) return "0";
    const auto index = static_cast<size_t>(row - 1);
    return index < coverCropList_.size() ? coverCropList_[index]->cropId().value_or("") : "";
}

std::optional<int64_t> VKBringMoneyViewController::rowOfCropID(const std::string& cropID) const {
    if (cropID == "0") return 0;
    for (size_t i = 0; i < coverCropList_.size(); ++i)
        if (coverCropList_[i]->cropId() == cropID) return static_cast<int64_t>(i + 1);
    return std::nullopt;
}

// --- choosing a crop, loading and filtering ---

void VKBringMoneyViewController::navSliderMenuDidSelectAtRow(int64_t row) {
    // 0.3 s later: the stored rows of the crop at once, then its first page. A later choice
    // replaces this one, before or after it runs.
    const uint64_t generation = newGeneration();
    const std::string cropID = cropIDOfRow(row);
    auto weak = weakAs<VKBringMoneyViewController>();
    dispatchAfter(kCropChoiceDelay, [weak, cropID, generation] {
        auto self = weak.lock();
        if (!self || generation != self->generation_) return;
        self->startFrcWithCropID(cropID);
        self->requestArticleList(cropID, 1, generation);
    });
    // A list scrolled far down goes back to its first row at once.
    if (tableView_->contentOffset().y >= kScrollBackOffset && numberOfSectionsInTableView(*tableView_) > 0 &&
        tableView_numberOfRowsInSection(*tableView_, 0) > 0)
        tableView_->scrollToRowAtIndexPath(IndexPath(0, 0), TableViewScrollPosition::None, false);
}

void VKBringMoneyViewController::navSliderMenuDidReSelectAtRow(int64_t row) {
    // The title shown tapped again: its crop is loaded again, as a new choice.
    navSliderMenuDidSelectAtRow(row);
}

void VKBringMoneyViewController::requestArticleListWithCropID_Index(const std::string& cropID,
                                                                    int64_t index) {
    requestArticleList(cropID, index, newGeneration());
}

void VKBringMoneyViewController::requestArticleList(const std::string& cropID, int64_t index,
                                                    uint64_t generation) {
    auto weak = weakAs<VKBringMoneyViewController>();
    // Whatever the outcome, the list shows the stored rows of the crop asked for, unless another
    // choice has replaced this one meanwhile.
    requestManager_->requestConCernCropArticleListWithCropID_Index_BlockHandleArticleList_BlockHandelSuccess(
        cropID, std::to_string(index), nullptr, [weak, cropID, generation](bool) {
            auto self = weak.lock();
            if (self && generation == self->generation_) self->startFrcWithCropID(cropID);
        });
}

void VKBringMoneyViewController::startFrcWithCropID(const std::string& cropID) {
    if (!managedObjectContext_) return;
    // Pinned first, then newest; one crop, or every crop for "0".
    const FetchRequest request = StoreReads::earningArticles(cropID);
    auto controller = FetchedResultsController::create(request, managedObjectContext_);
    // A failed fetch leaves the list as it was.
    if (!controller->performFetch()) return;
    fetchedResultsController_ = controller;
    cropID_ = cropID;
    const double y = tableView_->contentOffset().y;
    tableView_->reloadData();
    tableView_->layoutIfNeeded();
    tableView_->setContentOffset(Point(0, y));
}

// --- table ---

size_t VKBringMoneyViewController::numberOfSectionsInTableView(TableView&) {
    return fetchedResultsController_ ? fetchedResultsController_->sections().size() : 0;
}

size_t VKBringMoneyViewController::tableView_numberOfRowsInSection(TableView&, size_t section) {
    if (!fetchedResultsController_ || section >= fetchedResultsController_->sections().size()) return 0;
    return fetchedResultsController_->sections()[section].numberOfObjects();
}

std::shared_ptr<TableViewCell> VKBringMoneyViewController::tableView_cellForRowAtIndexPath(
    TableView& tableView, const IndexPath& indexPath) {
    if (!fetchedResultsController_) return nullptr;
    auto row = std::dynamic_pointer_cast<BringMoneyArticleModel>(
        fetchedResultsController_->objectAtIndexPath(indexPath));
    if (!row) return nullptr;
    // The row's own kind picks its cell.
    auto cell = tableView.dequeueReusableCellWithIdentifier(cellIdentifierOf(row->articleType()), indexPath);
    if (!cell) return nullptr;
    if (auto article = std::dynamic_pointer_cast<VKBringMoneyArticleCell>(cell)) {
        article->setCellInfo(row);
        article->setSelfTag(static_cast<int64_t>(indexPath.row));
    }
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    return cell;
}

std::shared_ptr<View> VKBringMoneyViewController::tableView_viewForHeaderInSection(TableView&, size_t) {
    const double W = Screen::width();
    auto header = View::create<View>(Rect(0, 0, W, kSectionHeaderHeight));
    header->setBackgroundColor(Color::white());
    if (navSliderMenu_) {
        navSliderMenu_->setFrame(Rect(0, 0, W - 50, kSectionHeaderHeight));
        header->addSubview(navSliderMenu_);
    }
    auto add = View::create<Button>(Rect(W - 50, 0, 50, kSectionHeaderHeight));
    add->setImageNamed("添加.png", ControlStateNormal);
    add->addTarget(weakAs<VKBringMoneyViewController>(), ControlEvent::TouchUpInside,
                   [](VKBringMoneyViewController& self, Control&) { self.addMoreConcernCrop(); });
    header->addSubview(add);
    addButton_ = add;
    return header;
}

double VKBringMoneyViewController::tableView_heightForHeaderInSection(TableView&, size_t) {
    return kSectionHeaderHeight;
}

void VKBringMoneyViewController::tableView_didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    if (!fetchedResultsController_) return;
    auto row = std::dynamic_pointer_cast<BringMoneyArticleModel>(
        fetchedResultsController_->objectAtIndexPath(indexPath));
    if (!row) return;
    pushHidingBottomBar(ClassRegistry::instantiate("MainArticleDetailVC",
                                                   {{"articleId", row->articleID().value_or("")},
                                                    {"articleTitle", row->articleTitle().value_or("")},
                                                    {"createDate", row->putDate().value_or("")},
                                                    {"readCount", row->articleReadCount().value_or("")}}));
}

// --- other screens ---

void VKBringMoneyViewController::addMoreConcernCrop() {
    // The crop picker, given no crop ids; the next appearance rebuilds the menu.
    pushHidingBottomBar(ClassRegistry::instantiate("SelectCropVC"));
}

void VKBringMoneyViewController::regulationClickEvent() {
    pushEmergencyScene(*this, "guize");
}
