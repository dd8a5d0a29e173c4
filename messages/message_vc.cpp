#include "messages/message_vc.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "common/app_links.h"
#include "common/emergency_scene.h"
#include "common/jump_view_controller.h"
#include "common/quiet_refresh_header.h"
#include "common/some_essential_words_alert.h"
#include "common/toast_helper.h"
#include "messages/vk_note_message_view_cell.h"
#include "messages/vk_notify_message_view_cell.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/encoding.h"
#include "platform/foundation/settings.h"
#include "platform/store/managed_object_context.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/refresh_footer.h"
#include "platform/ui/refresh_header.h"
#include "platform/ui/screen.h"
#include "platform/ui/storyboard.h"
#include "service/http_service.h"
#include "service/request_manager.h"
#include "service/store_entities.h"
#include "service/vk_unread_messages_manager.h"
#include "service/wns_utils.h"

using namespace platform;

namespace {

constexpr const char* kGreen = "#46bc62";
constexpr const char* kBackground = "#EBEBF1";
constexpr double kSwitchAnimation = 0.3;
constexpr double kBringForwardDelay = 0.5;
constexpr size_t kChats = 0, kNotices = 1, kInvites = 2, kLikes = 3, kFollows = 4;

// What each list fetches: its entity, its kind (none: every row of the entity) and its time key.
struct ListSpec {
    const char* entity;
    const char* kind;
    const char* timeKey;
};
constexpr ListSpec kLists[MessageVC::kListCount] = {
    {NoteMessageModel::kEntityName, "chat", NoteMessageModel::Key::messageTime},
    {NotifyMessageModel::kEntityName, nullptr, NotifyMessageModel::Key::time},
    {NotifyMessageModel::kEntityName, "invite", NotifyMessageModel::Key::time},
    {NoteMessageModel::kEntityName, "zan", NoteMessageModel::Key::messageTime},
    {NoteMessageModel::kEntityName, "concern", NoteMessageModel::Key::messageTime},
};
// The rows of every list, of either entity, keep their kind and id under the same names.
constexpr const char* kKindKey = NoteMessageModel::Key::messageType;
constexpr const char* kIDKey = NoteMessageModel::Key::otherKey1;
static_assert(std::string_view(kKindKey) == NotifyMessageModel::Key::messageType &&
              std::string_view(kIDKey) == NotifyMessageModel::Key::otherKey1);

FetchRequest fetchRequestOf(size_t k) {
    FetchRequest request(kLists[k].entity);
    if (kLists[k].kind) request.predicate = Predicate::where(kKindKey, std::string(kLists[k].kind));
    request.sortDescriptors = {{kLists[k].timeKey, false}};
    return request;
}

double fontSizeFor(double width, double w320, double w375, double w414, double other) {
    if (width == 320) return w320;
    if (width == 375) return w375;
    if (width == 414) return w414;
    return other;
}

// A count text read as an integer (0 when it is not a number).
int64_t countOf(const std::optional<std::string>& text) {
    return text ? std::atoll(text->c_str()) : 0;
}

// The person page: the share pages' base, the page path ending in "?userId", "=" and the id, the id
// encoded as a query value.
std::string personPageAddress(const std::string& pagePath, const std::string& personID) {
    return Settings::shared().sharePageHost() + "/v1" + pagePath + "=" + percentEncode(personID);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Loading the screen

void MessageVC::viewDidLoad() {
    RootViewController::viewDidLoad();
    if (auto context = AppLinks::storeContext()) managedObjectContext_ = *context;
    if (!managedObjectContext_) managedObjectContext_ = RequestManager::shareWithMessagesManager()->context();
    unReadMessagesManager_ = VKUnreadMessagesManager::shareUnreadMessageManager();
    manager_ = RequestManager::shareWithMessagesManager();

    view()->setBackgroundColor(WnsUtils::colorWithHexString(kBackground));
    titleArr_ = {"私信", "通知", "邀请", "赞同", "关注"};

    loadNavigationBar();
    loadScrollView();

    pageIndex_ = {1, 1, 1, 1, 1};
    noteLastNotityID_ = "0";
    notiLastNotityID_ = "0";

    for (size_t k = 0; k < kListCount; ++k) {
        if (k != kChats) setRefreshFooter(*tables_[k], makeLoadMoreFooter(tables_[k]));
        setRefreshHeader(*tables_[k], makeRefreshHeader());
    }
    refreshHeader(*tables_[kChats])->beginRefreshing();

    std::weak_ptr<MessageVC> weak = weakAs<MessageVC>();
    auto& center = NotificationCenter::defaultCenter();
    observers_.push_back(center.addObserver("jumpToQuestionInfo", [weak](const Notification&) {
        if (auto self = weak.lock()) self->jumpToQuestionInfo();
    }));
    observers_.push_back(center.addObserver("inputAnAlert", [weak](const Notification&) {
        if (auto self = weak.lock()) self->inputAnAlert();
    }));
    observers_.push_back(center.addObserver("RequestMainVCRefreshData", [weak](const Notification&) {
        if (auto self = weak.lock()) self->reloadData();
    }));

    auto manage = BarButtonItem::withTitle("管理");
    manage->setTintColor(Color::white());
    manage->addTarget(weak, &MessageVC::editTable);
    if (auto button = std::dynamic_pointer_cast<Button>(manage->barView()))
        button->titleLabel()->setFont(Font::boldSystemFont(fontSizeFor(Screen::width(), 13, 14, 15, 15)));
    navigationItem()->setRightBarButtonItem(manage);
}

void MessageVC::loadNavigationBar() {
    const double W = Screen::width();
    auto strip = View::create<View>(Rect(0, 0, W, 10));
    strip->setBackgroundColor(WnsUtils::colorWithHexString(kBackground));
    view()->addSubview(strip);
    auto bar = View::create<View>(Rect(0, 10, W, 44));
    bar->setBackgroundColor(Color::white());
    view()->addSubview(bar);

    const double b = (W - 20) / 5;
    const bool wide = W == 375 || W == 414;
    const double dx = wide ? 15 : 8.5;
    const double dy = wide ? 8 : 12.5;
    std::weak_ptr<MessageVC> weak = weakAs<MessageVC>();
    for (size_t i = 0; i < kListCount; ++i) {
        auto button = View::create<Button>(Rect(10 + i * b, 8, b, 30));
        button->setTag(kFirstButtonTag + static_cast<int>(i));
        button->setTitle(titleArr_[i]);
        button->setTitleColor(Color::black(), ControlStateNormal);
        button->setTitleColor(WnsUtils::colorWithHexString(kGreen), ControlStateSelected);
        button->titleLabel()->setFont(Font::systemFont(fontSizeFor(W, 14, 15, 16, 14)));
        button->addTarget(weak, ControlEvent::TouchUpInside, &MessageVC::changeShowList);
        button->setSelected(i == 0);
        bar->addSubview(button);

        auto dot = View::create<Label>(Rect((i + 1) * b - dx, dy, 6, 6));
        dot->setBackgroundColor(Color::red());
        dot->setCornerRadius(3);
        dot->setClipsToBounds(true);
        dot->setTag(kFirstDotTag + static_cast<int>(i));
        dot->setHidden(true);
        bar->addSubview(dot);
    }
    lineView_ = View::create<Label>(Rect(15, 39, b - 20, 2));
    lineView_->setBackgroundColor(WnsUtils::colorWithHexString(kGreen));
    lineView_->setCenter(Point(b / 2 + 10, 43));
    bar->addSubview(lineView_);
}

void MessageVC::loadScrollView() {
    const double W = Screen::width(), H = Screen::height();
    scrollView_ = View::create<ScrollView>(Rect(0, 62, W, H - 175));
    scrollView_->setContentSize(Size(5 * W, H - 178));
    scrollView_->setPagingEnabled(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setDelegate(weakAs<MessageVC>());
    view()->addSubview(scrollView_);
    loadFiveTableViews();
}

void MessageVC::loadFiveTableViews() {
    const double W = Screen::width(), H = Screen::height();
    for (size_t k = 0; k < kListCount; ++k) {
        auto table =
            View::create<TableView>(Rect(k * W, 0, W, k == 0 ? H - 176 : H - 178), TableViewStyle::Plain);
        table->setDataSource(weakAs<MessageVC>());
        table->setDelegate(weakAs<MessageVC>());
        table->setBackgroundColor(Color::white());
        table->setShowsVerticalScrollIndicator(false);
        table->setBounces(true);
        table->setRowHeight(kTableViewAutomaticDimension);
        table->setEstimatedRowHeight(300);
        if (k == kNotices || k == kInvites) {
            table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
        } else {
            table->setTableFooterView(View::create<View>(Rect()));
            table->setSeparatorInset(EdgeInsets(0, 18, 0, 0));
        }
        if (k == kChats) table->setAllowsSelectionDuringEditing(true);
        scrollView_->addSubview(table);
        tables_[k] = table;
    }
}

// ---------------------------------------------------------------------------------------------
// Starting a list

void MessageVC::startFirstFRCDoReloadData(bool reload) {
    startList(kChats, reload);
}
void MessageVC::startSecondFRCDoreloadData(bool reload) {
    startList(kNotices, reload);
}
void MessageVC::startThirdFRCDoreloadData(bool reload) {
    startList(kInvites, reload);
}
void MessageVC::startFourthFRC() {
    startList(kLikes, true);
}
void MessageVC::startFifthFRC() {
    startList(kFollows, true);
}

void MessageVC::startList(size_t k, bool reload) {
    endRefreshingOf(k);
    if (!managedObjectContext_) return;
    controllers_[k] = FetchedResultsController::create(fetchRequestOf(k), managedObjectContext_);
    // One fetch: the controller's. The last id is the oldest row's, the last of the list.
    if (!controllers_[k]->performFetch()) return;
    if (k == kNotices || k == kInvites) {
        std::string& lastID = k == kNotices ? noteLastNotityID_ : notiLastNotityID_;
        const size_t count = controllers_[k]->numberOfFetchedObjects();
        auto oldest = count > 0 ? controllers_[k]->objectAtIndexPath(IndexPath(0, count - 1)) : nullptr;
        lastID = oldest ? oldest->valueForKey(NotifyMessageModel::Key::otherKey1).value_or("0") : "0";
    }
    if (reload) {
        setReloadNewFlag(k);
        tables_[k]->layoutIfNeeded();
        tables_[k]->reloadData();
        tables_[k]->layoutIfNeeded();
        tables_[k]->setNeedsLayout();
    }
}

size_t MessageVC::tableView_numberOfRowsInSection(TableView& tableView, size_t) {
    auto k = listOf(tableView);
    if (!k || !controllers_[*k] || controllers_[*k]->sections().empty()) return 0;
    return controllers_[*k]->sections()[0].numberOfObjects();
}

std::shared_ptr<TableViewCell> MessageVC::tableView_cellForRowAtIndexPath(TableView& tableView,
                                                                          const IndexPath& indexPath) {
    auto k = listOf(tableView);
    auto row = k && controllers_[*k] ? controllers_[*k]->objectAtIndexPath(indexPath) : nullptr;
    if (k == kNotices || k == kInvites) {
        auto cell = std::dynamic_pointer_cast<VKNotifyMessageViewCell>(
            tableView.dequeueReusableCellWithIdentifier(VKNotifyMessageViewCell::kIdentifier));
        if (!cell)
            cell = std::dynamic_pointer_cast<VKNotifyMessageViewCell>(
                Nib::instantiate(VKNotifyMessageViewCell::kNibName));
        if (!cell) return View::create<TableViewCell>();
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        if (auto notice = std::dynamic_pointer_cast<NotifyMessageModel>(row))
            cell->setCellInfoWithModel(notice);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<VKNoteMessageViewCell>(
        tableView.dequeueReusableCellWithIdentifier(VKNoteMessageViewCell::kIdentifier));
    if (!cell)
        cell = std::dynamic_pointer_cast<VKNoteMessageViewCell>(
            Nib::instantiate(VKNoteMessageViewCell::kNibName));
    if (!cell) return View::create<TableViewCell>();
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->setSelectedBackgroundView(View::create<View>());
    if (auto note = std::dynamic_pointer_cast<NoteMessageModel>(row)) cell->setCellInfoWithModel(note);
    return cell;
}

// ---------------------------------------------------------------------------------------------
// Switching lists

void MessageVC::changeShowList(Control& sender) {
    const int tag = sender.tag();
    if (tag < kFirstButtonTag || tag >= kFirstButtonTag + static_cast<int>(kListCount)) return;
    const size_t k = static_cast<size_t>(tag - kFirstButtonTag);
    setTopButtonSelectedWithTag(tag);
    const double W = Screen::width();
    if (scrollView_->contentOffset().x == k * W) {
        auto dot = view()->viewWithTag(kFirstDotTag + static_cast<int>(k));
        auto header = refreshHeader(*tables_[k]);
        if (dot && !dot->isHidden() && header && !header->isRefreshing()) header->beginRefreshing();
    } else {
        View::animate(kSwitchAnimation, [this, k, W] { scrollView_->setContentOffset(Point(k * W, 0)); });
        std::weak_ptr<MessageVC> weak = weakAs<MessageVC>();
        dispatchAfter(kBringForwardDelay, [weak, k] {
            if (auto self = weak.lock()) self->bringListForward(k);
        });
    }
    noteLastNotityID_ = "0";
    notiLastNotityID_ = "0";
}

void MessageVC::setTopButtonSelectedWithTag(int tag) {
    std::shared_ptr<Button> tapped;
    for (int t = kFirstButtonTag; t < kFirstButtonTag + static_cast<int>(kListCount); ++t) {
        auto button = std::dynamic_pointer_cast<Button>(view()->viewWithTag(t));
        if (!button) continue;
        button->setSelected(t == tag);
        if (t == tag) tapped = button;
    }
    if (!tapped) return;
    const double x = tapped->center().x;
    View::animate(kSwitchAnimation, [this, x] { lineView_->setCenter(Point(x, lineView_->center().y)); });
}

void MessageVC::reloadFirstTableView() {
    bringListForward(kChats);
}
void MessageVC::reloadSecondTableView() {
    bringListForward(kNotices);
}
void MessageVC::reloadThirdTableVIew() {
    bringListForward(kInvites);
}
void MessageVC::reloadFourthTableView() {
    bringListForward(kLikes);
}
void MessageVC::reloadFifthTableView() {
    bringListForward(kFollows);
}

void MessageVC::bringListForward(size_t k) {
    auto dot = view()->viewWithTag(kFirstDotTag + static_cast<int>(k));
    auto header = refreshHeader(*tables_[k]);
    const bool dotShown = dot && !dot->isHidden();
    if (header && ((!header->isRefreshing() && !reloadNewFlag(k)) || dotShown)) header->beginRefreshing();
    setTopButtonSelectedWithTag(kFirstButtonTag + static_cast<int>(k));
    tables_[k]->setEditing(false, true);
    setEditTitle("管理");
}

void MessageVC::scrollViewDidEndDragging(ScrollView& scrollView, bool) {
    std::weak_ptr<MessageVC> weak = weakAs<MessageVC>();
    std::weak_ptr<ScrollView> dragged = std::dynamic_pointer_cast<ScrollView>(scrollView.shared_from_this());
    dispatchAfter(kBringForwardDelay, [weak, dragged] {
        auto self = weak.lock();
        auto scroll = dragged.lock();
        if (!self || !scroll || scroll != self->scrollView_) return;
        if (auto k = self->listOnScreen()) self->bringListForward(*k);
    });
}

void MessageVC::setEditTitle(const std::string& title) {
    auto item = navigationItem()->rightBarButtonItem();
    if (!item) return;
    View::animate(kSwitchAnimation, [item, title] { item->setTitle(title); });
}

// ---------------------------------------------------------------------------------------------
// Coming on screen and a new login

void MessageVC::viewWillAppear(bool animated) {
    RootViewController::viewWillAppear(animated);
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
    if (!HttpService::checkNetworkStatus()) return;
    if (!manager_->uid()) {
        std::weak_ptr<MessageVC> weak = weakAs<MessageVC>();
        manager_->deleNoteModelWithModelType_BlockHandleIsSuccess(std::nullopt, [weak](bool) {
            if (auto self = weak.lock()) {
                self->startFirstFRCDoReloadData(true);
                self->startFourthFRC();
                self->startFifthFRC();
            }
        });
        manager_->deleNotiModelWithModelType_BlockHandleIsSuccess(std::string(), [weak](bool) {
            if (auto self = weak.lock()) {
                self->startSecondFRCDoreloadData(true);
                self->startThirdFRCDoreloadData(true);
            }
        });
        for (int tag = kFirstDotTag; tag < kFirstDotTag + static_cast<int>(kListCount); ++tag)
            if (auto dot = view()->viewWithTag(tag)) dot->setHidden(true);
    } else {
        unReadMessagesManager_->getUnReadCount();
    }
}

void MessageVC::viewDidAppear(bool animated) {
    RootViewController::viewDidAppear(animated);
}

void MessageVC::reloadData() {
    auto k = listOnScreen();
    if (!k) return;
    if (auto header = refreshHeader(*tables_[*k])) header->beginRefreshing();
    setTopButtonSelectedWithTag(kFirstButtonTag + static_cast<int>(*k));
    setEditTitle("管理");
}

// ---------------------------------------------------------------------------------------------
// Loading and paging

std::shared_ptr<RefreshHeader> MessageVC::makeRefreshHeader() {
    return quietRefreshHeader(weakAs<MessageVC>(), &MessageVC::loadNewData);
}

std::shared_ptr<RefreshFooter> MessageVC::makeLoadMoreFooter(const std::shared_ptr<TableView>& tableView) {
    auto footer = View::create<RefreshBackStateFooter>();
    footer->setRefreshingTarget(weakAs<MessageVC>(), &MessageVC::loadMoreTableViewData);
    footer->setTitle("上拉加载更多", RefreshState::Idle);
    footer->setTitle("上拉加载更多", RefreshState::Pulling);
    footer->setTitle("正在加载", RefreshState::Refreshing);
    tableView->setContentInset(EdgeInsets());
    return footer;
}

void MessageVC::loadNewData() {
    auto k = listOnScreen();
    if (!k) return;
    if (*k == kNotices) noteLastNotityID_ = "0";
    if (*k == kInvites) notiLastNotityID_ = "0";
    requestPage(*k, 1);
}

void MessageVC::loadMoreTableViewData() {
    auto k = listOnScreen();
    if (!k || *k == kChats) return;
    // A load-more while the same list still loads waits for that load; its completion ends the footer.
    if (loading_[*k]) return;
    if (!canReloadMore(*k)) {
        if (auto footer = refreshFooter(*tables_[*k])) footer->endRefreshing();
        return;
    }
    requestPage(*k, pageIndex_[*k] + 1);
}

void MessageVC::requestFirstTableViewDataSourceWithIndex(int64_t index) {
    requestPage(kChats, index);
}
void MessageVC::requestSecondTableViewDataSourceWithIndex(int64_t index) {
    requestPage(kNotices, index);
}
void MessageVC::requestThirdTableViewDataSourceWithIndex(int64_t index) {
    requestPage(kInvites, index);
}
void MessageVC::requestFourthTableViewDataSourceWithIndex(int64_t index) {
    requestPage(kLikes, index);
}
void MessageVC::requestFifthTableViewDataSourceWithIndex(int64_t index) {
    requestPage(kFollows, index);
}

void MessageVC::requestPage(size_t k, int64_t page) {
    if (!HttpService::checkNetworkStatus()) {
        ToastHelper::showError_toView("网络异常！", view());
        startList(k, true);
        return;
    }
    loading_[k] = true;
    std::weak_ptr<MessageVC> weak = weakAs<MessageVC>();
    auto done = [weak, k, page](bool isSuccess) {
        dispatchMain([weak, k, page, isSuccess] {
            if (auto self = weak.lock()) self->pageDidLoad(k, page, isSuccess);
        });
    };
    const std::string pageText = std::to_string(page);
    const std::string lastID = k == kNotices ? noteLastNotityID_ : notiLastNotityID_;
    auto manager = manager_;
    dispatchGlobal([manager, k, pageText, lastID, done] {
        switch (k) {
            case kChats:
                manager->requestPrivateMessagePageIndex_BlockHandleIsSuccess(pageText, done);
                break;
            case kNotices:
                manager->requestNoteMessagePageIndex_WithLastMessageID_BlockHandleIsSuccess(pageText, lastID,
                                                                                            done);
                break;
            case kInvites:
                manager->requestInviteMessagePageIndex_WithLastMessageID_BlockHandleIsSuccess(pageText,
                                                                                              lastID, done);
                break;
            case kLikes:
                manager->requestZanMessagePageIndex_BlockHandleIsSuccess(pageText, done);
                break;
            default:
                manager->requestConcernMessagePageIndex_BlockHandleIsSuccess(pageText, done);
                break;
        }
    });
}

void MessageVC::pageDidLoad(size_t k, int64_t page, bool isSuccess) {
    loading_[k] = false;
    if (!isSuccess) {
        ToastHelper::showError_toView("网络失去连接", view());
        endRefreshingOf(k);
        return;
    }
    // The page counts as the list's last page only once it has arrived.
    pageIndex_[k] = page;
    startList(k, true);
    endRefreshingOf(k);
    if (k == kChats) return;

    auto& unread = *unReadMessagesManager_;
    const int64_t c = k == kNotices   ? unread.noteUnReadMessages()
                      : k == kInvites ? unread.inviteUnReadMessages()
                      : k == kLikes   ? unread.zanUnReadMessages()
                                      : unread.concernUnReadMessages();
    if (auto dot = view()->viewWithTag(kFirstDotTag + static_cast<int>(k)); dot && !dot->isHidden())
        dot->setHidden(true);
    unread.setUnReadMessageCount(unread.unReadMessageCount() - c);
    unread.setTabBarBadgeWithItem(2);
    auto& app = Application::shared();
    app.setApplicationIconBadgeNumber(app.applicationIconBadgeNumber() - c);
    if (k == kNotices) unread.setNoteUnReadMessages(0);
    if (k == kInvites) unread.setInviteUnReadMessages(0);
    if (k == kLikes) unread.setZanUnReadMessages(0);
    if (k == kFollows) unread.setConcernUnReadMessages(0);
}

void MessageVC::endRefreshingOf(size_t k) {
    if (auto header = refreshHeader(*tables_[k])) header->endRefreshing();
    if (auto footer = refreshFooter(*tables_[k])) footer->endRefreshing();
}

// ---------------------------------------------------------------------------------------------
// Message actions

void MessageVC::tableView_didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    auto k = listOf(tableView);
    if (!k || !controllers_[*k]) return;
    auto row = std::dynamic_pointer_cast<NoteMessageModel>(controllers_[*k]->objectAtIndexPath(indexPath));
    if (!row) return;
    if (*k == kChats) {
        markChatRead(row, true);
        pushPersonPage("/pages/user/chat-room.html?userId", row->personID().value_or(""));
    } else if (*k == kLikes || *k == kFollows) {
        pushPersonPage("/pages/user/other-person-msg.html?userId", row->personID().value_or(""));
    }
}

void MessageVC::pushPersonPage(const std::string& pagePath, const std::string& personID) {
    auto page = std::make_shared<JumpViewController>();
    page->setHtmlAddress(personPageAddress(pagePath, personID));
    pushHidingBottomBar(page);
}

void MessageVC::markChatRead(const std::shared_ptr<ManagedObject>& object, bool reloadAfter) {
    auto row = std::dynamic_pointer_cast<NoteMessageModel>(object);
    if (!row) return;
    std::weak_ptr<MessageVC> weak = weakAs<MessageVC>();
    manager_->postSetUnreadMessagesToReadWithMessageType_DeleChatMessageWithPersonID_BlockHandelSuccess(
        std::string(), row->personID(), [weak, row, reloadAfter](bool ok) {
            auto self = weak.lock();
            if (!ok || !self) return;
            const int64_t n = countOf(row->unReadMessages());
            auto& unread = *self->unReadMessagesManager_;
            unread.setChatUnReadMessages(unread.chatUnReadMessages() - n);
            unread.setUnReadMessageCount(unread.unReadMessageCount() - n);
            if (unread.unReadMessageCount() == 0 || unread.chatUnReadMessages() < 1)
                unread.hiddenMessageBadgeWithTag(kFirstDotTag);
            unread.setTabBarBadgeWithItem(2);
            auto& app = Application::shared();
            app.setApplicationIconBadgeNumber(app.applicationIconBadgeNumber() - n);
            if (!reloadAfter) return;
            if (row->managedObjectContext()) {
                row->setUnReadMessages(std::string("0"));
                if (self->managedObjectContext_ && self->managedObjectContext_->save())
                    self->tables_[kChats]->reloadData();
            }
        });
}

void MessageVC::jumpToQuestionInfo() {
    pushEmergencyScene(*this, "answers");
}

void MessageVC::inputAnAlert() {
    SomeEssentialWordsAlert::initOneAlertWithViewController_ActionTittle(sharedAs<ViewControllerBase>(),
                                                                         "所选问题已删除！");
}

void MessageVC::editTable() {
    const double W = Screen::width();
    const auto k = static_cast<size_t>(std::floor(scrollView_->contentOffset().x / W));
    if (k >= kListCount) return;
    const bool editing = tables_[k]->isEditing();
    tables_[k]->setEditing(!editing, true);
    setEditTitle(editing ? "管理" : "确定");
}

bool MessageVC::tableView_canEditRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    auto k = listOf(tableView);
    if (!k || !controllers_[*k]) return false;
    if (*k != kChats) return true;
    auto row = controllers_[*k]->objectAtIndexPath(indexPath);
    return row && row->valueForKey(NoteMessageModel::Key::personID) != std::optional<std::string>("1");
}

TableViewCellEditingStyle MessageVC::tableView_editingStyleForRowAtIndexPath(TableView&, const IndexPath&) {
    return TableViewCellEditingStyle::Delete;
}

std::string MessageVC::tableView_titleForDeleteConfirmationButtonForRowAtIndexPath(TableView&,
                                                                                   const IndexPath&) {
    return "删除";
}

void MessageVC::tableView_commitEditingStyle_forRowAtIndexPath(TableView& tableView,
                                                               TableViewCellEditingStyle style,
                                                               const IndexPath& indexPath) {
    if (style != TableViewCellEditingStyle::Delete) return;
    auto k = listOf(tableView);
    if (!k || !controllers_[*k] || !managedObjectContext_) return;
    auto row = controllers_[*k]->objectAtIndexPath(indexPath);
    if (!row) return;
    tableView.beginUpdates();

    const auto otherKey1 = row->valueForKey(kIDKey);
    if (*k == kChats) {
        std::weak_ptr<MessageVC> weak = weakAs<MessageVC>();
        manager_->postDeleteMessagesWithType_PersonID_BlockHandelSuccess(
            std::string("noty"), row->valueForKey(NoteMessageModel::Key::personID), [weak, row](bool ok) {
                if (auto self = weak.lock(); ok && self) self->markChatRead(row, false);
            });
    } else if (*k == kNotices || *k == kInvites) {
        manager_->postDeleteMessagesWithType_PersonID_BlockHandelSuccess(std::string("note"), otherKey1,
                                                                         nullptr);
    } else if (*k == kLikes) {
        manager_->deleteZanMessageWithID_BlockHandelSuccess(otherKey1, nullptr);
    } else {
        manager_->deleteGuanzhuMessageWithGuanzhuId_BlockHandelSuccess(otherKey1, nullptr);
    }

    managedObjectContext_->deleteObject(row);
    if (managedObjectContext_->save()) {
        startList(*k, false);
        tableView.deleteRowsAtIndexPaths({indexPath}, TableViewRowAnimation::Right);
    } else {
        // The row is still stored: the list shows the store again rather than hide a stored row.
        managedObjectContext_->undeleteObject(row);
        startList(*k, false);
        tableView.reloadData();
    }
    tableView.setEditing(false, true);
    setEditTitle("管理");
    tableView.endUpdates();
}

void MessageVC::deleNoteModelWithModelType_PersonID_BlockHandleIsSuccess(const std::string& kind,
                                                                         const std::string& personID,
                                                                         std::function<void(bool)> block) {
    if (!managedObjectContext_) return;
    FetchRequest request(NoteMessageModel::kEntityName);
    request.predicate = Predicate::where(NoteMessageModel::Key::messageType, kind);
    request.sortDescriptors = {{NoteMessageModel::Key::messageTime, true}};
    auto rows = managedObjectContext_->executeFetchRequest(request);
    if (!rows) return;
    for (const auto& row : *rows)
        if (row->valueForKey(NoteMessageModel::Key::personID) == std::optional<std::string>(personID))
            managedObjectContext_->deleteObject(row);
    if (managedObjectContext_->save() && block) block(true);
}

// ---------------------------------------------------------------------------------------------
// Helpers

std::optional<size_t> MessageVC::listOnScreen() const {
    if (!scrollView_) return std::nullopt;
    const double page = scrollView_->contentOffset().x / Screen::width();
    for (size_t k = 0; k < kListCount; ++k)
        if (page == static_cast<double>(k)) return k;
    return std::nullopt;
}

std::optional<size_t> MessageVC::listOf(const TableView& tableView) const {
    for (size_t k = 0; k < kListCount; ++k)
        if (tables_[k].get() == &tableView) return k;
    return std::nullopt;
}

bool MessageVC::reloadNewFlag(size_t k) const {
    const auto& u = *unReadMessagesManager_;
    const bool flags[] = {u.firstTableCanReloadNew(), u.secondTbleCanReloadNew(), u.thirdTableCanReloadNew(),
                          u.fouthTableCanReloadNew(), u.fifthTableCanReloadNew()};
    return flags[k];
}

void MessageVC::setReloadNewFlag(size_t k) {
    auto& u = *unReadMessagesManager_;
    switch (k) {
        case kChats:
            u.setFirstTableCanReloadNew(true);
            break;
        case kNotices:
            u.setSecondTbleCanReloadNew(true);
            break;
        case kInvites:
            u.setThirdTableCanReloadNew(true);
            break;
        case kLikes:
            u.setFouthTableCanReloadNew(true);
            break;
        default:
            u.setFifthTableCanReloadNew(true);
            break;
    }
}

bool MessageVC::canReloadMore(size_t k) const {
    const auto& u = *unReadMessagesManager_;
    switch (k) {
        case kNotices:
            return u.secondTbleCanReloadMore();
        case kInvites:
            return u.thirdTableCanReloadMore();
        case kLikes:
            return u.fouthTableCanReloadMore();
        case kFollows:
            return u.fifthTableCanReloadMore();
        default:
            return false;
    }
}
