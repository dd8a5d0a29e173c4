// The screen: its bar of five buttons over the pager of five tables, the tables' rows, switching
// lists, and coming on screen. Loading the lists page by page is in message_vc_paging.cpp, what a
// tap, the edit mode or a swipe does to a row in message_vc_actions.cpp.

#include "messages/message_vc.h"

#include "common/app_links.h"
#include "common/notification_names.h"
#include "common/screen_observer.h"
#include "messages/vk_note_message_view_cell.h"
#include "messages/vk_notify_message_view_cell.h"
#include "platform/foundation/dispatch.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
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

// The green of the selected button title and of the line under it.
constexpr const char* kGreen = "#46bc62";
constexpr const char* kBackground = "#EBEBF1";
// Shorter than kBringForwardDelay on purpose of order: the pager's 0.3 s slide is over when the
// list is brought forward at 0.5 s.
constexpr double kSwitchAnimation = 0.3;
constexpr double kBringForwardDelay = 0.5;

// Matches the width exactly, so a width between or beyond the three named ones gets `other`: at
// 390 the bar's buttons take 14 while "管理" takes 15.
double fontSizeFor(double width, double w320, double w375, double w414, double other) {
    if (width == 320) return w320;
    if (width == 375) return w375;
    if (width == 414) return w414;
    return other;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Loading the screen

void MessageVC::viewDidLoad() {
    RootViewController::viewDidLoad();
    // The messages manager's context steps in when the app links give none.
    if (auto context = AppLinks::storeContext()) managedObjectContext_ = *context;
    if (!managedObjectContext_) managedObjectContext_ = RequestManager::shareWithMessagesManager()->context();
    unReadMessagesManager_ = VKUnreadMessagesManager::shareUnreadMessageManager();
    manager_ = RequestManager::shareWithMessagesManager();

    view()->setBackgroundColor(WnsUtils::colorWithHexString(kBackground));
    // In list order, and filled before loadNavigationBar, which reads one title per button by
    // index.
    titleArr_ = {"私信", "通知", "邀请", "赞同", "关注"};

    loadNavigationBar();
    loadScrollView();

    // Needs the tables that loadScrollView has just built. It also has to come before any refresh,
    // since the chats' header is used below without a null check.
    for (size_t k = 0; k < kListCount; ++k) {
        setRefreshFooter(*tables_[k], makeLoadMoreFooter(tables_[k]));
        setRefreshHeader(*tables_[k], makeRefreshHeader());
    }
    // Only the chats load at the start; each other list waits until bringListForward finds it not
    // loaded yet or with its dot shown.
    refreshHeader(*tables_[kChats])->beginRefreshing();

    // The observers and the bar button get a weak reference, so none of them keeps the screen
    // alive. They are registered last, when the tables and headers their handlers touch exist.
    std::weak_ptr<MessageVC> weak = weakAs<MessageVC>();
    // The tab acts on these whenever it exists, covered by a pushed screen or not.
    observeForScreen(observers_, notification::kJumpToQuestionInfo, weak, WhileScreen::alive,
                     &MessageVC::jumpToQuestionInfo);
    observeForScreen(observers_, notification::kInputAnAlert, weak, WhileScreen::alive,
                     &MessageVC::inputAnAlert);
    observeForScreen(observers_, notification::kRequestMainVCRefreshData, weak, WhileScreen::alive,
                     &MessageVC::reloadData);
    observeForScreen(observers_, RequestManager::kSignInDidChange, weak, WhileScreen::alive,
                     &MessageVC::forgetSignIn);

    auto manage = BarButtonItem::withTitle("管理");
    manage->setTintColor(Color::white());
    manage->addTarget(weak, &MessageVC::editTable);
    // The font can be set only if the bar item is drawn by a Button; with another view it keeps
    // its own.
    if (auto button = std::dynamic_pointer_cast<Button>(manage->barView()))
        button->titleLabel()->setFont(Font::boldSystemFont(fontSizeFor(Screen::width(), 13, 14, 15, 15)));
    navigationItem()->setRightBarButtonItem(manage);
}

// Builds a grey strip of 10 and below it the white bar of 44, which therefore ends at y 54.
// Buttons, dots and the line are placed in the bar's own coordinates, and each button and dot is
// kept in its array at the list's index, which the switching code relies on.
void MessageVC::loadNavigationBar() {
    const double W = Screen::width();
    auto strip = View::create<View>(Rect(0, 0, W, 10));
    strip->setBackgroundColor(WnsUtils::colorWithHexString(kBackground));
    view()->addSubview(strip);
    auto bar = View::create<View>(Rect(0, 10, W, 44));
    bar->setBackgroundColor(Color::white());
    view()->addSubview(bar);

    // The five buttons share the width less a margin of 10 at each side: at 375, b is 71 and
    // button 2 starts at 10 + 2 * 71 = 152.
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
        listButtons_[i] = button;

        // The x is counted from the bar's edge without the margin of 10, so the dot lies inside
        // its own button: at 375 dot 0 starts at 71 - 15 = 56, in a button from 10 to 81. Added
        // after the button, it is drawn over it.
        auto dot = View::create<Label>(Rect((i + 1) * b - dx, dy, 6, 6));
        dot->setBackgroundColor(Color::red());
        // Half the side of 6, which makes the square a circle.
        dot->setCornerRadius(3);
        dot->setClipsToBounds(true);
        dot->setTag(kFirstDotTag + static_cast<int>(i));
        dot->setHidden(true);
        bar->addSubview(dot);
        dots_[i] = dot;
    }
    // Only the size of this frame lasts; the setCenter below replaces its origin. The centre is
    // that of the first button (45.5 at 375), and y 43 with a height of 2 puts the line on the
    // bar's lower edge.
    lineView_ = View::create<Label>(Rect(15, 39, b - 20, 2));
    lineView_->setBackgroundColor(WnsUtils::colorWithHexString(kGreen));
    lineView_->setCenter(Point(b / 2 + 10, 43));
    bar->addSubview(lineView_);
}

void MessageVC::loadScrollView() {
    const double W = Screen::width(), H = Screen::height();
    scrollView_ = View::create<ScrollView>(Rect(0, 62, W, H - 175));
    // One page per list, so list k rests at offset k * W, the value changeShowList and
    // listOnScreen compare with. The content is 3 lower than the frame, which leaves the pager
    // nothing to scroll vertically.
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
        // The same object serves all five tables; its callbacks tell them apart with listOf.
        table->setDataSource(weakAs<MessageVC>());
        table->setDelegate(weakAs<MessageVC>());
        table->setBackgroundColor(Color::white());
        table->setShowsVerticalScrollIndicator(false);
        table->setBounces(true);
        // Rows take their height from their content; 300 is just the estimate used until a row is
        // measured.
        table->setRowHeight(kTableViewAutomaticDimension);
        table->setEstimatedRowHeight(300);
        if (k == kNotices || k == kInvites) {
            table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
        } else {
            // An empty footer keeps a plain table from drawing separators for empty rows below the
            // last one.
            table->setTableFooterView(View::create<View>(Rect()));
            table->setSeparatorInset(EdgeInsets(0, 18, 0, 0));
        }
        // A table in edit mode ignores taps on its rows unless this is set, so only chats can be
        // tapped there.
        if (k == kChats) table->setAllowsSelectionDuringEditing(true);
        scrollView_->addSubview(table);
        tables_[k] = table;
    }
}

// ---------------------------------------------------------------------------------------------
// Rows

size_t MessageVC::tableView_numberOfRowsInSection(TableView& tableView, size_t) {
    // A list whose fetch has not started, or was dropped by forgetSignIn, has no controller and so
    // shows no rows.
    auto k = listOf(tableView);
    if (!k || !controllers_[*k] || controllers_[*k]->sections().empty()) return 0;
    return controllers_[*k]->sections()[0].numberOfObjects();
}

std::shared_ptr<TableViewCell> MessageVC::tableView_cellForRowAtIndexPath(TableView& tableView,
                                                                          const IndexPath& indexPath) {
    auto k = listOf(tableView);
    auto row = k && controllers_[*k] ? controllers_[*k]->objectAtIndexPath(indexPath) : nullptr;
    // Two kinds of cell serve five lists: notices and invitations use the notify cell, chats,
    // likes and follows the note cell. An empty k equals neither index and takes the second way.
    if (k == kNotices || k == kInvites) {
        auto cell = std::dynamic_pointer_cast<VKNotifyMessageViewCell>(
            tableView.dequeueReusableCellWithIdentifier(VKNotifyMessageViewCell::kIdentifier));
        if (!cell)
            cell = std::dynamic_pointer_cast<VKNotifyMessageViewCell>(
                Nib::instantiate(VKNotifyMessageViewCell::kNibName));
        // The table must be given a cell, so a nib that yields none ends in a blank row.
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
    // Marks the tapped button at once, then either refreshes the list or slides to it. At width
    // 375 tag 12 means list 2 at offset 750: if the pager is already there, the list refreshes
    // only when its dot is shown and no refresh runs.
    const int tag = sender.tag();
    if (tag < kFirstButtonTag || tag >= kFirstButtonTag + static_cast<int>(kListCount)) return;
    const size_t k = static_cast<size_t>(tag - kFirstButtonTag);
    setTopButtonSelectedWithTag(tag);
    const double W = Screen::width();
    if (scrollView_->contentOffset().x == k * W) {
        auto header = refreshHeader(*tables_[k]);
        if (isDotShown(k) && header && !header->isRefreshing()) header->beginRefreshing();
    } else {
        View::animate(kSwitchAnimation, [this, k, W] { scrollView_->setContentOffset(Point(k * W, 0)); });
        std::weak_ptr<MessageVC> weak = weakAs<MessageVC>();
        // Setting the offset in code does not end a drag, so scrollViewDidEndDragging will not
        // bring the list forward and it is done here. The screen may be gone by then, hence the
        // weak reference.
        dispatchAfter(kBringForwardDelay, [weak, k] {
            if (auto self = weak.lock()) self->bringListForward(k);
        });
    }
}

void MessageVC::setDotHidden(size_t kind, bool hidden) {
    if (kind < kListCount && dots_[kind]) dots_[kind]->setHidden(hidden);
}

// Also false for a dot not built yet or a kind out of range.
bool MessageVC::isDotShown(size_t kind) const {
    return kind < kListCount && dots_[kind] && !dots_[kind]->isHidden();
}

// Sets every button anew, so at most one stays selected. A tag of no button deselects them all and
// leaves the line where it is.
void MessageVC::setTopButtonSelectedWithTag(int tag) {
    std::shared_ptr<Button> tapped;
    for (size_t k = 0; k < kListCount; ++k) {
        const auto& button = listButtons_[k];
        if (!button) continue;
        const bool selected = kFirstButtonTag + static_cast<int>(k) == tag;
        button->setSelected(selected);
        if (selected) tapped = button;
    }
    if (!tapped) return;
    const double x = tapped->center().x;
    // Only x changes; for tag 12 at width 375 the line moves to 10 + 2 * 71 + 35.5 = 187.5.
    View::animate(kSwitchAnimation, [this, x] { lineView_->setCenter(Point(x, lineView_->center().y)); });
}

// This and the four methods after it differ only in the list. They do not move the pager, so the
// caller has to have that page in front.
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

// Refreshes list k if it is neither loading nor loaded before, or whenever its dot is shown; a
// loaded list without a dot keeps its rows. In either case the list's button is marked and its
// edit mode ends.
void MessageVC::bringListForward(size_t k) {
    auto header = refreshHeader(*tables_[k]);
    const bool dotShown = isDotShown(k);
    if (header && ((!header->isRefreshing() && !reloadNewFlag(k)) || dotShown)) header->beginRefreshing();
    setTopButtonSelectedWithTag(kFirstButtonTag + static_cast<int>(k));
    tables_[k]->setEditing(false, true);
    setEditTitle("管理");
}

// When the finger lifts, the pager is usually still between two pages, so the list is looked up
// after the delay. If the offset is on no exact page even then, nothing happens. A drag that falls
// back to the same page brings that list forward again, which also ends its edit mode.
void MessageVC::scrollViewDidEndDragging(ScrollView& scrollView, bool) {
    std::weak_ptr<MessageVC> weak = weakAs<MessageVC>();
    std::weak_ptr<ScrollView> dragged = std::dynamic_pointer_cast<ScrollView>(scrollView.shared_from_this());
    dispatchAfter(kBringForwardDelay, [weak, dragged] {
        auto self = weak.lock();
        auto scroll = dragged.lock();
        // The tables have this delegate too, and scrolling their rows must not count as changing
        // the list.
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
    // Without a network the stored rows and the dots stay as they are.
    if (!HttpService::checkNetworkStatus()) return;
    if (!manager_->uid()) {
        std::weak_ptr<MessageVC> weak = weakAs<MessageVC>();
        // Chats, likes and follows come from the note rows, so these three fetches restart after
        // that delete; notices and invitations follow the delete of their own rows below. The
        // fetches restart whether or not the delete succeeded.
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
        for (size_t k = 0; k < kListCount; ++k) setDotHidden(k, true);
    } else {
        unReadMessagesManager_->getUnReadCount();
    }
}

void MessageVC::viewDidAppear(bool animated) {
    RootViewController::viewDidAppear(animated);
}

// Refreshes whatever the loaded flag and the dot say, unlike bringListForward. With the pager
// between two pages there is no list to refresh and nothing changes.
void MessageVC::reloadData() {
    auto k = listOnScreen();
    if (!k) return;
    if (auto header = refreshHeader(*tables_[*k])) header->beginRefreshing();
    setTopButtonSelectedWithTag(kFirstButtonTag + static_cast<int>(*k));
    setEditTitle("管理");
}

// The controller is dropped before reloadData, because the table then counts its rows anew and
// must find none.
void MessageVC::forgetSignIn() {
    for (size_t k = 0; k < kListCount; ++k) {
        endRefreshingOf(k);
        // A load-more waits while this is above 0, so requests of the ended sign-in must not stay
        // counted.
        loading_[k] = 0;
        controllers_[k].reset();
        tables_[k]->setEditing(false, false);
        tables_[k]->reloadData();
        setDotHidden(k, true);
    }
    // Not animated, so listOnScreen gives the chats at once.
    scrollView_->setContentOffset(Point(0, 0));
    setTopButtonSelectedWithTag(kFirstButtonTag);
    setEditTitle("管理");
    if (manager_->uid()) refreshHeader(*tables_[kChats])->beginRefreshing();
}

// ---------------------------------------------------------------------------------------------
// Helpers

std::optional<size_t> MessageVC::listOnScreen() const {
    // Compares exactly, which works because a resting page lies at a whole multiple of the width:
    // at 375 an offset of 750 gives list 2, while 500 gives 1.33 and no list. Before the pager is
    // built there is none either.
    if (!scrollView_) return std::nullopt;
    const double page = scrollView_->contentOffset().x / Screen::width();
    for (size_t k = 0; k < kListCount; ++k)
        if (page == static_cast<double>(k)) return k;
    return std::nullopt;
}

// Goes by the table object itself, so a table that is not one of the five gives no index.
std::optional<size_t> MessageVC::listOf(const TableView& tableView) const {
    for (size_t k = 0; k < kListCount; ++k)
        if (tables_[k].get() == &tableView) return k;
    return std::nullopt;
}
