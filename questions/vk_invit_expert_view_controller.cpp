/*
 * Runs a screen that lists experts to invite to one question, with two tabs sharing one table and
 * one array of rows. A tab tap or a kReQuestList notification starts a list request, and showList
 * takes the reply only if its tab is still the active one. The active tab is not stored apart: the
 * visibility of leftLine_ tells it, so the underlines are state as well as decoration. Rows
 * receive the question when they are dequeued, and a successful invitation from a row comes back
 * as the notification that reloads the list.
 */
#include "questions/vk_invit_expert_view_controller.h"

#include <utility>

#include "common/cell_helpers.h"
#include "common/item_screens.h"
#include "common/notification_names.h"
#include "common/screen_observer.h"
#include "common/toast_helper.h"
#include "platform/ui/busy.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/screen.h"
#include "platform/ui/text/font.h"
#include "questions/vk_expert_list_view_cell.h"
#include "service/request_manager.h"
#include "service/vk_expert_model.h"
#include "service/wns_utils.h"

using namespace platform;

namespace {
const char* const kActive = "#08C999";
const char* const kInactive = "#666666";
}  // namespace

// Takes whatever question is current at this moment, so the caller has to make its question
// current before calling.
std::shared_ptr<VKInvitExpertViewController> VKInvitExpertViewController::withHandedOverQuestion() {
    return ViewControllerBase::create<VKInvitExpertViewController>(QuestionHandOver::current());
}

VKInvitExpertViewController::VKInvitExpertViewController(QuestionHandOver question)
    : question_(std::move(question)) {}

VKInvitExpertViewController::~VKInvitExpertViewController() = default;

void VKInvitExpertViewController::viewDidLoad() {
    // The base screen.
    ChirdViewController::viewDidLoad();
    // Has to come before the rest, which uses the buttons, underlines, constraints and header view
    // made there.
    buildHeader();
    // The all-experts tab is the active one.
    myConcernExpert_->setTitleColor(WnsUtils::colorWithHexString(kInactive));
    // leftLine_ stays visible, which makes isAllExpertsTabActive true and lets showList accept the
    // first list.
    rightLine_->setHidden(true);
    // Title.
    navigationItem()->setTitle("邀请专家");
    // Tabs and underlines half the screen wide, less 10.
    const double half = Screen::width() / 2 - 10;
    for (const auto& c : {lineWidth_, allExpertButtonWith_, lineWidh2_, myConcernExpertButtonWidth_})
        c->setConstant(half);
    heardView_->setNeedsLayout();
    // State.
    expertListArr_.clear();
    // Set before the first list request further down, which dereferences it.
    manager_ = RequestManager::shareWithMessagesManager();
    // The table.
    tableView_ = View::create<TableView>(view()->bounds());
    tableView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    tableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    tableView_->registerCell(VKExpertListViewCell::kReuseIdentifier,
                             [] { return VKExpertListViewCell::create(); });
    tableView_->setTableHeaderView(heardView_);
    // The screen owns the table, so the table gets weak pointers back and the two do not keep each
    // other alive.
    tableView_->setDataSource(weakAs<VKInvitExpertViewController>());
    tableView_->setDelegate(weakAs<VKInvitExpertViewController>());
    view()->addSubview(tableView_);
    // The all-experts list, with a waiting indicator.
    requestExpertList(showWaiting());
    // A successful invitation reloads the active list.
    const auto weak = weakAs<VKInvitExpertViewController>();
    // Rows post this without naming a question, so an invitation sent from another screen reloads
    // this list too.
    reQuestListObserver_ = observeForScreen(notification::kReQuestList, weak, WhileScreen::alive,
                                            &VKInvitExpertViewController::reReQuestList);
    questionGoneObserver_ =
        itemscreens::leaveWithItem(weak, ItemAct::Kind::questionDelete, question_.questionID().value_or(""));
}

// Splits the header into halves with a margin of 5 on either side. On a width of 320 the buttons
// start at 5 and 165, each 150 wide and 42 high, with the underlines in the last 2 points below
// them.
void VKInvitExpertViewController::buildHeader() {
    const double W = Screen::width();
    heardView_ = View::create<View>(Rect(0, 0, W, kHeaderHeight));
    heardView_->setBackgroundColor(Color::white());
    invitExpertButton_ = View::create<Button>(Rect(5, 0, W / 2 - 10, kHeaderHeight - 2));
    invitExpertButton_->setTitle("全部专家");
    myConcernExpert_ = View::create<Button>(Rect(W / 2 + 5, 0, W / 2 - 10, kHeaderHeight - 2));
    myConcernExpert_->setTitle("我关注的专家");
    // Both titles start in the active colour; viewDidLoad then greys the second.
    for (const auto& b : {invitExpertButton_, myConcernExpert_}) {
        b->setTitleColor(WnsUtils::colorWithHexString(kActive));
        b->titleLabel()->setFont(Font::systemFont(15));
        heardView_->addSubview(b);
    }
    leftLine_ = View::create<View>(Rect(5, kHeaderHeight - 2, W / 2 - 10, 2));
    rightLine_ = View::create<View>(Rect(W / 2 + 5, kHeaderHeight - 2, W / 2 - 10, 2));
    for (const auto& line : {leftLine_, rightLine_}) {
        line->setBackgroundColor(WnsUtils::colorWithHexString(kActive));
        heardView_->addSubview(line);
    }
    using cell_helpers::constantConstraint;
    lineWidth_ = constantConstraint(leftLine_, LayoutAttribute::Width, W / 2 - 10, "lineWidth");
    lineWidh2_ = constantConstraint(rightLine_, LayoutAttribute::Width, W / 2 - 10, "lineWidh2");
    allExpertButtonWith_ =
        constantConstraint(invitExpertButton_, LayoutAttribute::Width, W / 2 - 10, "allExpertButtonWith");
    myConcernExpertButtonWidth_ = constantConstraint(myConcernExpert_, LayoutAttribute::Width, W / 2 - 10,
                                                     "myConcernExpertButtonWidth");
    for (const auto& c : {lineWidth_, lineWidh2_, allExpertButtonWith_, myConcernExpertButtonWidth_})
        heardView_->addConstraint(c);
    const auto weak = weakAs<VKInvitExpertViewController>();
    invitExpertButton_->addTarget(weak, ControlEvent::TouchUpInside,
                                  &VKInvitExpertViewController::invitExpert);
    myConcernExpert_->addTarget(weak, ControlEvent::TouchUpInside, &VKInvitExpertViewController::myConcern);
}

// The question is made current on each appearance, not once at loading, because a screen opened in
// between may have made another one current.
void VKInvitExpertViewController::viewWillAppear(bool animated) {
    ChirdViewController::viewWillAppear(animated);
    // The rows' invitations go to this screen's question.
    question_.makeCurrent();
    if (auto nav = navigationController()) {
        nav->navigationBar()->setTitleColor(Color::white());
        nav->navigationBar()->setTitleFont(Font::systemFont(18));
    }
}

// Both handlers share the hold, so the overlay lasts until they have let go of it. With a null
// hold, as in a reload, no overlay is involved.
void VKInvitExpertViewController::requestExpertList(std::shared_ptr<BusyHold> waiting) {
    const auto weak = weakAs<VKInvitExpertViewController>();
    // Not read, only kept in scope while the request is made, since the call itself passes no
    // question.
    auto own = question_.handOver();
    // The waiting indicator goes with the request, a list, a failure or an end dropped unheard.
    manager_->requestInvitExpertListBlockHandleWithExpertListArr_BlockHandleIsSuccess(
        releasingAfter(waiting,
                       [weak](const std::vector<std::shared_ptr<VKExpertModel>>& experts) {
                           if (auto self = weak.lock()) self->showList(experts, true);
                       }),
        releasingAfter(waiting, [](bool) {}));
}

// Works like requestExpertList, but its reply hands false to showList, which is how a list that
// arrives after a switch of tabs is recognised.
void VKInvitExpertViewController::requestMyConcernExpertList(std::shared_ptr<BusyHold> waiting) {
    const auto weak = weakAs<VKInvitExpertViewController>();
    auto own = question_.handOver();
    manager_->requestMyConcernExpertListBlockHandleWithExpertListArr_BlockHandleIsSuccess(
        releasingAfter(waiting,
                       [weak](const std::vector<std::shared_ptr<VKExpertModel>>& experts) {
                           if (auto self = weak.lock()) self->showList(experts, false);
                       }),
        releasingAfter(waiting, [](bool) {}));
}

void VKInvitExpertViewController::showList(const std::vector<std::shared_ptr<VKExpertModel>>& experts,
                                           bool allExperts) {
    // A list of the other tab (asked for before a switch) is not this tab's: dropped.
    if (allExperts != isAllExpertsTabActive()) return;
    // The member is emptied first, then each overlay that still exists is hidden. After two quick
    // taps on one tab the first list hides both overlays, and the second simply replaces the rows.
    // A dropped list returns before this and leaves the active tab's overlay up.
    for (const auto& shown : std::exchange(waitingShown_, {}))
        if (auto waiting = shown.lock()) waiting->hide(true);
    // Assigned before the reload because the data source methods read this array.
    expertListArr_ = experts;
    tableView_->reloadData();
}

// waitingFor fills in the overlay's handle. Only a weak pointer is stored, so waitingShown_ does
// not keep an overlay alive after its request has ended.
std::shared_ptr<BusyHold> VKInvitExpertViewController::showWaiting() {
    std::weak_ptr<ProgressOverlay> shown;
    auto waiting = ToastHelper::waitingFor("正在加载", view(), false, shown);
    waitingShown_.push_back(shown);
    return waiting;
}

// A tap on the tab already active asks for the list again but keeps the present rows until the
// reply, since showTab clears them only on a change.
void VKInvitExpertViewController::invitExpert() {
    requestExpertList(showWaiting());
    showTab(true);
}

void VKInvitExpertViewController::myConcern() {
    requestMyConcernExpertList(showWaiting());
    showTab(false);
}

// Needs buildHeader to have run, as leftLine_ is null until then.
bool VKInvitExpertViewController::isAllExpertsTabActive() const {
    return !leftLine_->isHidden();
}

void VKInvitExpertViewController::showTab(bool allExperts) {
    // Switching to the other tab takes the other tab's rows away at once: the tab shows only its own
    // rows, and none until its list arrives.
    if (allExperts != isAllExpertsTabActive()) {
        expertListArr_.clear();
        tableView_->reloadData();
    }
    const auto active = WnsUtils::colorWithHexString(kActive),
               inactive = WnsUtils::colorWithHexString(kInactive);
    invitExpertButton_->setTitleColor(allExperts ? active : inactive);
    myConcernExpert_->setTitleColor(allExperts ? inactive : active);
    // Changes what isAllExpertsTabActive returns, so it has to stay after the comparison at the
    // top of this method; moved before it, a switch would go unnoticed and the old rows would
    // stay.
    leftLine_->setHidden(!allExperts);
    rightLine_->setHidden(allExperts);
}

// Reloads quietly: no hold is passed, so no overlay appears, and the present rows stay until the
// new list replaces them.
void VKInvitExpertViewController::reReQuestList() {
    if (isAllExpertsTabActive())
        requestExpertList();
    else
        requestMyConcernExpertList();
}

size_t VKInvitExpertViewController::tableView_numberOfRowsInSection(TableView&, size_t) {
    return expertListArr_.size();
}

std::shared_ptr<TableViewCell> VKInvitExpertViewController::tableView_cellForRowAtIndexPath(
    TableView& table, const IndexPath& indexPath) {
    // The unchecked cast holds because viewDidLoad registers this identifier with a factory that
    // makes VKExpertListViewCell.
    auto cell = std::static_pointer_cast<VKExpertListViewCell>(
        table.dequeueReusableCellWithIdentifier(VKExpertListViewCell::kReuseIdentifier, indexPath));
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    // Goes before the model: setCellInfoWithModel builds the key of the invitation from the
    // question, and a reused cell could still hold an earlier one.
    cell->setQuestion(question_);
    // The row shares the model with the array, so an accepted invitation marks this same record.
    // An index past the end throws.
    cell->setCellInfoWithModel(expertListArr_.at(indexPath.row));
    return cell;
}

// Leaves the height to the cell, whose layoutContentForWidth returns one.
double VKInvitExpertViewController::tableView_heightForRowAtIndexPath(TableView&, const IndexPath&) {
    return kTableViewAutomaticDimension;
}
