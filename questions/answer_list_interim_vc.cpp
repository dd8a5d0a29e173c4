/*
 * Shows the first page of answers in a table and reacts to two notifications. Rows live in array_,
 * which a load replaces and a "deleteAnswer" notification shortens; each change is followed by
 * reloadData(). Cells and notifications refer to a row by its index plus kRowTagBase, so the tag
 * set on a cell and the subtraction in the delete handler have to agree.
 */
#include "questions/answer_list_interim_vc.h"

#include "platform/foundation/text.h"
#include "platform/ui/navigation_controller.h"
#include "questions/answer_cells.h"
#include "questions/vk_problem_answer_cell.h"
#include "service/answer_model.h"
#include "service/request_manager.h"
#include "service/wns_utils.h"
#include "wallet/vk_send_red_packet_view_controller.h"

using platform::IndexPath;
using platform::NotificationCenter;
using platform::TableView;

namespace {
// A cell of the answer list carries its row plus this.
constexpr long kRowTagBase = 1000;
}  // namespace

void AnswerListInterimVC::viewDidLoad() {
    ChirdViewController::viewDidLoad();
    navigationItem()->setTitle("问题");
    view()->setBackgroundColor(WnsUtils::colorWithHexString("#EBEBF1"));
    tableView_ = platform::View::create<TableView>(view()->bounds());
    tableView_->setAutoresizingMask(platform::FlexibleWidth | platform::FlexibleHeight);
    tableView_->setEstimatedRowHeight(200);
    // The cell is registered before the data source is set, so no row can be asked for while its
    // identifier is unknown.
    registerAnswerCells(*tableView_);
    tableView_->setDataSource(std::dynamic_pointer_cast<TableViewDataSource>(shared_from_this()));
    tableView_->setDelegate(std::dynamic_pointer_cast<TableViewDelegate>(shared_from_this()));
    view()->addSubview(tableView_);
    // Observers and the load come last because their callbacks use tableView_ without a null
    // check.
    observeNotifications();
    reloadTableVIewData();
}

void AnswerListInterimVC::observeNotifications() {
    // A second set of observers would erase two rows for one deletion. This token stands for both,
    // as they are added together.
    if (deleteObserver_.active()) return;
    auto& center = NotificationCenter::defaultCenter();
    // The callbacks hold the screen weakly, so a registered observer doesn't keep it alive.
    const auto weak = weakAs<AnswerListInterimVC>();
    deleteObserver_ = center.addObserver("deleteAnswer", [weak](const platform::Notification& n) {
        auto self = weak.lock();
        if (!self) return;
        // A "row" of 1003 means index 3. A plain 3 would give -997 and be ignored by the range
        // check.
        const auto row = platform::integerValue(n.userInfo.count("row") ? n.userInfo.at("row").text() : "") - kRowTagBase;
        if (row < 0 || row >= static_cast<long>(self->array_.size())) return;
        self->array_.erase(self->array_.begin() + row);
        // Reloading also renews the tags: after row 3 goes, the answer tagged 1004 becomes row 3
        // and needs 1003.
        self->tableView_->reloadData();
    });
    redPacketObserver_ = center.addObserver("jumpToRedPacket", [weak](const platform::Notification&) {
        if (auto self = weak.lock()) self->openRedPacketScene();
    });
}

void AnswerListInterimVC::reloadTableVIewData() {
    const auto weak = weakAs<AnswerListInterimVC>();
    RequestManager::shareWithMessagesManager()->requestAnswersListWithIndex_BlockHandleMassges_BlockHandleIsSuccess(
        "1",
        [weak](std::vector<std::shared_ptr<AnswerModel>>& answers) {
            auto self = weak.lock();
            if (!self) return;
            // The service reuses its list for the next request: the rows shown are a copy.
            self->array_ = answers;
            self->tableView_->reloadData();
        },
        nullptr);
}

void AnswerListInterimVC::openRedPacketScene() {
    auto nav = navigationController();
    // The notification reaches this screen even when another covers it, so only the one on top
    // opens the wallet.
    if (!nav || nav->topViewController().get() != this) return;
    VKSendRedPacketViewController::openRedPacket(*this);
}

std::shared_ptr<platform::TableViewCell> AnswerListInterimVC::tableView_cellForRowAtIndexPath(TableView& table,
                                                                                          const IndexPath& p) {
    auto cell = std::static_pointer_cast<VKProblemAnswerCell>(
        table.dequeueReusableCellWithIdentifier(VKProblemAnswerCell::kReuseIdentifier, p));
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    cell->setCellInfoWithAnsWerModel(array_.at(p.row));
    // Set on each dequeue, since a reused cell still carries the tag of its earlier row.
    cell->setSelfTag(static_cast<long>(p.row) + kRowTagBase);
    return cell;
}

double AnswerListInterimVC::tableView_heightForRowAtIndexPath(TableView&, const IndexPath&) {
    return platform::kTableViewAutomaticDimension;
}

void AnswerListInterimVC::scrollViewDidScroll(platform::ScrollView&) {
    // Posted on every scroll callback, with no check whether a panel is open.
    NotificationCenter::defaultCenter().post("hiddinMoreView");
}
