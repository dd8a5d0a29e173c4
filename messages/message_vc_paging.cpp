// Filling the five lists: each list's fetched-results controller over the store, pull to refresh and
// load-more, the page requests of each list and what an arrived page does to the unread counters.

#include <algorithm>
#include <string_view>

#include "common/failure_text.h"
#include "common/quiet_refresh_header.h"
#include "common/toast_helper.h"
#include "messages/message_vc.h"
#include "platform/foundation/dispatch.h"
#include "platform/store/managed_object_context.h"
#include "platform/ui/application.h"
#include "platform/ui/refresh_footer.h"
#include "platform/ui/refresh_header.h"
#include "service/http_service.h"
#include "service/request_manager.h"
#include "service/sign_in_change.h"
#include "service/store_entities.h"
#include "service/vk_unread_messages_manager.h"

using namespace platform;

namespace {

// The unread count of list `k` as the screen numbers its lists (chats: 0, a chat is read by
// opening it).
int64_t unreadOf(const VKUnreadMessagesManager& unread, size_t k) {
    switch (k) {
        case 1:
            return unread.noteUnReadMessages();
        case 2:
            return unread.inviteUnReadMessages();
        case 3:
            return unread.zanUnReadMessages();
        case 4:
            return unread.concernUnReadMessages();
        default:
            return 0;
    }
}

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
// The rows of every list, of either entity, keep their kind under the same name.
constexpr const char* kKindKey = NoteMessageModel::Key::messageType;
static_assert(std::string_view(kKindKey) == NotifyMessageModel::Key::messageType);

FetchRequest fetchRequestOf(size_t k) {
    FetchRequest request(kLists[k].entity);
    if (kLists[k].kind) request.predicate = Predicate::where(kKindKey, std::string(kLists[k].kind));
    request.sortDescriptors = {{kLists[k].timeKey, false}};
    return request;
}

}  // namespace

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
    // One fetch: the controller's.
    if (!controllers_[k]->performFetch()) return;
    if (reload) {
        setReloadNewFlag(k);
        tables_[k]->layoutIfNeeded();
        tables_[k]->reloadData();
        tables_[k]->layoutIfNeeded();
        tables_[k]->setNeedsLayout();
    }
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
    requestPage(*k, 1);
}

void MessageVC::loadMoreTableViewData() {
    auto k = listOnScreen();
    if (!k) return;
    // A load-more while the same list still loads waits for that load; its completion ends the footer.
    if (loading_[*k] > 0) return;
    if (!canReloadMore(*k)) {
        if (auto footer = refreshFooter(*tables_[*k])) footer->endRefreshing();
        return;
    }
    // The page after the rows shown (the service's position of the list), or page 1 for a list
    // whose rows the store does not hold.
    requestPage(*k, manager_->messageListPosition(*k).nextPageOf(""));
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
        ToastHelper::showError_toView(failuretext::kOffline, view());
        startList(k, true);
        return;
    }
    ++loading_[k];
    std::weak_ptr<MessageVC> weak = weakAs<MessageVC>();
    // The list's unread mark as this page is asked: a page 1 shows those rows, not a later push's.
    const int64_t unreadAsked = unreadOf(*unReadMessagesManager_, k);
    auto done = [weak, k, page, era = signInChangeCount(), unreadAsked](LoadEnd end) {
        dispatchMain([weak, k, page, end, era, unreadAsked] {
            if (auto self = weak.lock()) self->pageDidLoad(k, page, end, era, unreadAsked);
        });
    };
    const std::string pageText = std::to_string(page);
    // A later page asks after the cursor of the rows shown; page 1 from the top.
    const std::string lastID = page > 1 ? manager_->messageListPosition(k).cursor() : std::string("0");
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

void MessageVC::pageDidLoad(size_t k, int64_t page, const LoadEnd& end, uint64_t era, int64_t unreadAsked) {
    // A page of a sign-in that has ended since it was asked for: its list is no longer this one.
    if (era != signInChangeCount()) return;
    if (loading_[k] > 0) --loading_[k];
    if (!end) {
        // No loaded page: the list shows what the store holds, and the next page asked follows the
        // last one shown (the service's position moved for none of it). A page that another page
        // "1" replaced failed in nothing and says nothing; a failure says why (a refusal the
        // server's reason).
        startList(k, true);
        if (!end.isReplaced()) toastFailure(end.failure(), "加载失败", view());
        return;
    }
    startList(k, true);
    endRefreshingOf(k);
    // The unread mark of a list is cleared by the load that shows its newest rows (page 1: a first
    // load or a refresh), and only of what was unread when that page was asked. An older page shows
    // nothing that came since, nor does a page 1 asked before a push: that notice stays unread, with
    // its dot, its share of the 消息 badge and of the icon.
    if (k == kChats || page > 1) return;

    auto& unread = *unReadMessagesManager_;
    const int64_t now = unreadOf(unread, k);
    const int64_t seen = std::clamp<int64_t>(unreadAsked, 0, now);
    setDotHidden(k, now - seen < 1);
    unread.setUnReadMessageCount(unread.unReadMessageCount() - seen);
    unread.setTabBarBadgeWithItem(2);
    if (k == kNotices) unread.setNoteUnReadMessages(now - seen);
    if (k == kInvites) unread.setInviteUnReadMessages(now - seen);
    if (k == kLikes) unread.setZanUnReadMessages(now - seen);
    if (k == kFollows) unread.setConcernUnReadMessages(now - seen);
}

int64_t MessageVC::pageIndexAt(size_t k) const {
    return k < kListCount && manager_ ? manager_->messageListPosition(k).pagesOf("") : 0;
}

std::string MessageVC::noteLastNotityID() const {
    return manager_ ? manager_->messageListPosition(kNotices).cursor() : "0";
}

std::string MessageVC::notiLastNotityID() const {
    return manager_ ? manager_->messageListPosition(kInvites).cursor() : "0";
}

void MessageVC::endRefreshingOf(size_t k) {
    if (auto header = refreshHeader(*tables_[k])) header->endRefreshing();
    if (auto footer = refreshFooter(*tables_[k])) footer->endRefreshing();
}

// ---------------------------------------------------------------------------------------------
// The lists' reload flags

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
        case kChats:
            return u.firstTableCanReloadMore();
        case kNotices:
            return u.secondTbleCanReloadMore();
        case kInvites:
            return u.thirdTableCanReloadMore();
        case kLikes:
            return u.fouthTableCanReloadMore();
        default:
            return u.fifthTableCanReloadMore();
    }
}
