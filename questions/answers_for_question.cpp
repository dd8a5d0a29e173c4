// The question screen's opening, its table of the question and the answers, page 1 with the
// advertisement row, pull-to-refresh and load-more, the circle header, and the answer count with its
// write-back to the stored question row.

#include "questions/answers_for_question.h"

#include <algorithm>

#include "common/custom_back_normal_foot.h"
#include "common/failure_text.h"
#include "common/notification_names.h"
#include "common/quiet_refresh_header.h"
#include "common/toast_helper.h"
#include "common/vk_ad_small_image_table_view_cell.h"
#include "common/vk_ad_table_view_cell.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/text.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/refresh_header.h"
#include "platform/ui/screen.h"
#include "platform/ui/text/font.h"
#include "questions/answer_cells.h"
#include "questions/question_header_cells.h"
#include "questions/vk_problem_answer_cell.h"
#include "questions/vk_problem_image_cell.h"
#include "questions/vk_problem_text_cell.h"
#include "questions/vk_want_know_cell.h"
#include "service/answer_model.h"
#include "service/items_once.h"
#include "service/request_manager.h"
#include "service/shown_value.h"
#include "service/some_essential_words.h"
#include "service/user.h"
#include "service/vk_location_manager.h"
#include "service/wns_utils.h"

using namespace platform;

namespace {

const char* const kNoDataIdentity = "无数据";
const char* const kNoAnswerIdentifier = "noAnswer";

std::string answerIdOf(const std::shared_ptr<AnswerModel>& row) {
    return row->answerID.value_or("");
}

bool isAdvertisement(const std::shared_ptr<AnswerModel>& row) {
    return row && (row->type == "VKAD" || row->type == "VKAD2");
}
bool isNoData(const std::shared_ptr<AnswerModel>& row) {
    return row && row->identities == kNoDataIdentity;
}
// The user's reply being sent, shown until the next page 1 replaces it.
bool isLocalReply(const std::shared_ptr<AnswerModel>& row) {
    return row && row->isFollwHe == "-1";
}

// The circle header's sizes by screen width.
struct CircleHeaderSizes {
    double nameFont, countFont, side, gap;
};
CircleHeaderSizes circleHeaderSizes(double width) {
    if (width == 414) return {16, 14, 50, 2};
    if (width == 375) return {15, 13, 46, 0};
    return {15, 13, 42, 0};
}

}  // namespace

std::shared_ptr<AnswersForQuestion> AnswersForQuestion::withHandedOverQuestion() {
    return ViewControllerBase::create<AnswersForQuestion>(QuestionHandOver::current());
}

AnswersForQuestion::AnswersForQuestion(QuestionHandOver question) : question_(std::move(question)) {}

AnswersForQuestion::~AnswersForQuestion() = default;

// --- opening ---

void AnswersForQuestion::viewDidLoad() {
    ChirdViewController::viewDidLoad();
    view()->setBackgroundColor(WnsUtils::colorWithHexString("#EBEBF1"));
    // The table, with automatic row heights estimated at 200 points.
    buildTable();
    // An empty list, no reply target, page 1.
    array_.clear();
    toUserID_.clear();
    // The pop gesture.
    if (auto nav = navigationController()) nav->interactivePopGestureRecognizer()->setEnabled(true);
    // Title.
    navigationItem()->setTitle("问题");
    // What the bar holds is its writer's: once another account is in front it leaves the bar, kept
    // for the writer's next bar of this question.
    repliesOut_.typedIn([weak = weakAs<AnswersForQuestion>()](const std::string& writer) {
        if (auto self = weak.lock()) self->keepTypedReply(writer);
    });
    // The shared objects.
    requestManager_ = RequestManager::shareWithMessagesManager();
    locationManager_ = requestManager_->locationManager();
    user_ = User::shareUserInfo();
    // Share.
    addShareBarButton();
    // Data source and delegate.
    setDelegate();
    // Is the question still there?
    checkDeleted();
    // Page 1.
    reloadTableVIewData();
    // Pull to refresh, load more.
    attachRefreshControls();
    // The circle header.
    requestCircleHeader();
    // The reply bar.
    initInPutBackView();
    // The notifications.
    observeNotifications();
    // The more panel.
    loadKeyBoard();
}

void AnswersForQuestion::buildTable() {
    Rect frame = view()->bounds();
    frame.size.height = std::max(0.0, frame.size.height - kBarHeight);
    tableView_ = View::create<TableView>(frame);
    tableView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    tableView_->setBackgroundColor(Color::white());
    tableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    tableView_->setRowHeight(kTableViewAutomaticDimension);
    tableView_->setEstimatedRowHeight(kEstimatedRowHeight);
    tableView_->setContentInset(EdgeInsets());
    registerAnswerCells(*tableView_);
    registerQuestionHeaderCells(*tableView_);
    tableView_->registerCell(VKADTableViewCell::kReuseIdentifier, [] { return VKADTableViewCell::create(); });
    tableView_->registerCell(VKADSmallImageTableViewCell::kReuseIdentifier,
                             [] { return VKADSmallImageTableViewCell::create(); });
    tableView_->registerCell(kNoAnswerIdentifier, [] {
        auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, kNoAnswerIdentifier);
        cell->textLabel()->setText("暂无更多回答");
        cell->textLabel()->setTextAlignment(TextAlignment::Center);
        cell->textLabel()->setTextColor(WnsUtils::colorWithHexString("#999999"));
        cell->textLabel()->setFont(Font::systemFont(14));
        return cell;
    });
    view()->addSubview(tableView_);
}

void AnswersForQuestion::setDelegate() {
    tableView_->setDataSource(weakAs<AnswersForQuestion>());
    tableView_->setDelegate(weakAs<AnswersForQuestion>());
}

void AnswersForQuestion::attachRefreshControls() {
    auto header = quietRefreshHeader(weakAs<AnswersForQuestion>(), &AnswersForQuestion::loadNewData);
    setRefreshHeader(*tableView_, header);

    auto footer = CustomBackNormalFoot::footerWithRefreshingTarget(weakAs<AnswersForQuestion>(),
                                                                   &AnswersForQuestion::loadMoreData);
    footer->setTitle("上拉加载更多", RefreshState::Idle);
    footer->setTitle("上拉加载更多", RefreshState::Pulling);
    footer->setTitle("正在加载", RefreshState::Refreshing);
    footer->setIgnoredScrollViewContentInsetBottom(0);
    setRefreshFooter(*tableView_, footer);
}

void AnswersForQuestion::viewWillAppear(bool animated) {
    ChirdViewController::viewWillAppear(animated);
    // The screen on top owns the hand-over: its cells read it.
    question_.makeCurrent();
    // A reply to this question that did not go waits in the bar.
    takeBackUnsentReply();
    if (auto nav = navigationController()) {
        nav->navigationBar()->setTitleColor(Color::white());
        nav->navigationBar()->setTitleFont(Font::systemFont(18));
    }
}

void AnswersForQuestion::viewDidAppear(bool animated) {
    ChirdViewController::viewDidAppear(animated);
    if (auto nav = navigationController()) nav->setDelegate(weakAs<AnswersForQuestion>());
}

void AnswersForQuestion::viewDidDisappear(bool animated) {
    ChirdViewController::viewDidDisappear(animated);
    writeBackAnswerCount();
}

// --- the deleted check ---

void AnswersForQuestion::checkDeleted() {
    const auto weak = weakAs<AnswersForQuestion>();
    const auto questionID = question_.questionID();
    requestManager_->requestQusestionIsDeleteWithQuestionID_BlockHandleIsSuccess(
        questionID, [weak, questionID](bool exists) {
            auto self = weak.lock();
            if (!self || exists) return;
            self->toast("此问题已删除！");
            self->requestManager_->deleMessagesModelWithQuestionID_BlockHandleIsSuccess(
                questionID, [weak](bool) {
                    dispatchAfter(kDeletedPopDelay, [weak] {
                        auto self = weak.lock();
                        if (!self) return;
                        self->requestManager_->words()->setIsSelfDeleteSomeThing(true);
                        if (auto nav = self->navigationController()) nav->popViewControllerAnimated(true);
                    });
                });
        });
}

// --- page 1, pull to refresh, load more ---

void AnswersForQuestion::reloadTableVIewData() {
    const auto weak = weakAs<AnswersForQuestion>();
    auto own = question_.handOver();
    // Page 1 begins a new load of the answers: a later end of an earlier one changes nothing.
    const ListLoads::Load load = answerLoads_.ask(1);
    requestManager_->requestAnswersListWithIndex_BlockHandleMassges_BlockHandleIsSuccess(
        "1",
        [weak, load](std::vector<std::shared_ptr<AnswerModel>>& answers) {
            auto self = weak.lock();
            if (!self || !self->answerLoads_.takes(load)) return;
            // A copy of the rows (the service refills its list on the next load), each answer once.
            self->array_.clear();
            self->answersRepeated_ = addPageOnce(self->array_, answers, answerIdOf);
            self->answersLoaded_ = true;
            self->answerLoads_.stored(load, answers.empty() ? std::nullopt : std::optional<std::string>("1"));
            // The advertisement joins when it comes.
            self->requestManager_->requestOneQuestionAnswerListADBlockHandleADAnswerModel_BlockHandelSuccess(
                [weak](const std::vector<std::shared_ptr<AnswerModel>>& ads) {
                    auto self = weak.lock();
                    if (self && !ads.empty()) self->appendAdvertisement(ads.front());
                },
                [](bool) {});
            // The answers show at once.
            self->tableView_->reloadData();
        },
        [weak](bool) {
            if (auto self = weak.lock()) self->endHeaderRefreshing();
        },
        [weak, load](const RequestFailure& failure) {
            auto self = weak.lock();
            if (!self || !self->answerLoads_.takes(load)) return;
            self->answerLoads_.failed(load);
            toastFailure(failure, "加载失败", self->view());
        });
}

void AnswersForQuestion::appendAdvertisement(const std::shared_ptr<AnswerModel>& ad) {
    // One advertisement row at most: a later one takes the place of the earlier.
    array_.erase(std::remove_if(array_.begin(), array_.end(), isAdvertisement), array_.end());
    const auto at = lastRowIsNoData() ? array_.end() - 1 : array_.end();
    array_.insert(at, ad);
    tableView_->reloadData();
}

void AnswersForQuestion::loadNewData() {
    reloadTableVIewData();
}

void AnswersForQuestion::loadMoreData() {
    // The next page while the answers shown fill whole pages (or there are none yet); after that the
    // list has them all.
    // An answer a page repeated was served all the same.
    const size_t served = serverAnswerCount() + answersRepeated_;
    const bool wholePages = served > 0 && served % kPageSize == 0 && !lastRowIsNoData();
    if (array_.empty() || wholePages)
        requestNextPage();
    else
        showNoMoreData();
}

void AnswersForQuestion::requestNextPage() {
    const auto weak = weakAs<AnswersForQuestion>();
    // The page after the pages shown, asked from where the list stands now: it joins the answers
    // only while they are still those pages (ListLoads::takes).
    const ListLoads::Load load = answerLoads_.ask(answerLoads_.nextPageOf(""));
    const int64_t page = load.page;
    auto own = question_.handOver();
    requestManager_->requestAnswersListWithIndex_BlockHandleMassges_BlockHandleIsSuccess(
        std::to_string(page),
        [weak, load, page](std::vector<std::shared_ptr<AnswerModel>>& answers) {
            auto self = weak.lock();
            if (!self || !self->answerLoads_.takes(load)) return;
            self->answersLoaded_ = true;
            if (answers.empty()) {
                // The last page was whole: there is nothing after it.
                if (page > 1) self->showNoMoreData();
                return;
            }
            // The rows after the whole pages already shown (the advertisement, replies being sent)
            // give way to the new page, whose answers shown already stand once with its values.
            const size_t shown = static_cast<size_t>(page - 1) * kPageSize - self->answersRepeated_;
            self->array_.resize(std::min(self->array_.size(), shown));
            self->answersRepeated_ += addPageOnce(self->array_, answers, answerIdOf);
            self->answerLoads_.stored(load, std::to_string(page));
            self->tableView_->reloadData();
        },
        [weak](bool) {
            if (auto self = weak.lock()) self->endFooterRefreshing();
        },
        // A page that did not come is said, and the list does not look ended: the next pull asks
        // for it again.
        [weak, load](const RequestFailure& failure) {
            auto self = weak.lock();
            if (!self || !self->answerLoads_.takes(load)) return;
            self->answerLoads_.failed(load);
            toastFailure(failure, "加载失败", self->view());
        });
}

void AnswersForQuestion::showNoMoreData() {
    if (!lastRowIsNoData() && !(array_.empty() ? false : isAdvertisement(array_.front()))) {
        auto noData = std::make_shared<AnswerModel>();
        noData->identities = kNoDataIdentity;
        array_.push_back(noData);
        tableView_->reloadData();
    }
    endFooterRefreshing();
    toast("已无更多数据");
}

void AnswersForQuestion::endHeaderRefreshing() {
    if (auto header = refreshHeader(*tableView_)) header->endRefreshing();
}

void AnswersForQuestion::endFooterRefreshing() {
    if (auto footer = refreshFooter(*tableView_)) footer->endRefreshing();
}

// --- the circle header ---

void AnswersForQuestion::requestCircleHeader() {
    const auto weak = weakAs<AnswersForQuestion>();
    auto own = question_.handOver();
    requestManager_->requestCropInfoWithCropID_BlockHandleWithMessageDic_BlockHandleIsSuccess(
        question_.model() ? question_.model()->cropID() : std::nullopt,
        [weak](const std::optional<Json>& dic) {
            auto self = weak.lock();
            if (self && dic && dic->is_object()) self->initHeaderViewWithDic(*dic);
        },
        [](bool) {});
}

void AnswersForQuestion::initHeaderViewWithDic(const Json& dic) {
    const double width = Screen::width();
    const CircleHeaderSizes s = circleHeaderSizes(width);
    auto header = View::create<View>(Rect(0, 0, width, 2 * s.gap + s.side + 46));
    header->setBackgroundColor(Color::white());
    header->setClipsToBounds(true);

    auto icon = View::create<ImageView>(Rect(16, 11, s.side, s.side));
    icon->setCenter(Point(s.side / 2 + 18, (s.side + 30) / 2));
    icon->setCornerRadius(s.side / 2);
    icon->setClipsToBounds(true);
    const std::string path = storedText(dic, "path");
    icon->setImageWithURL(
        path.empty() ? std::string() : Settings::shared().staticResourceAddress() + "plant_icon/" + path,
        "loading.png");
    header->addSubview(icon);

    auto name = View::create<Label>(Rect(s.side + 25, icon->center().y - 20, 100, 20));
    name->setText(storedText(dic, "Name"));
    name->setFont(Font::systemFont(s.nameFont));
    header->addSubview(name);

    auto count = View::create<Label>(Rect(s.side + 25, icon->center().y + s.gap, 200, 20));
    const auto members = shown::sentCountText(member(dic, "UserCount"));
    count->setText(members ? formatString("成员 %@人在线", {*members}) : std::string());
    count->setTextColor(WnsUtils::colorWithHexString("#666666"));
    count->setFont(Font::systemFont(s.countFont));
    header->addSubview(count);

    auto separator = View::create<View>(Rect(0, 0, width, 10));
    separator->setCenter(Point(width / 2, s.side + 32));
    separator->setBackgroundColor(WnsUtils::colorWithHexString("#EFEFF4"));
    header->addSubview(separator);

    tableView_->setTableHeaderView(header);
}

// --- the answer count ---

bool AnswersForQuestion::lastRowIsNoData() const {
    return !array_.empty() && isNoData(array_.back());
}

size_t AnswersForQuestion::answerCount() const {
    size_t count = array_.size();
    if (count == 0) return 0;
    if (lastRowIsNoData()) {
        if (count == 1) return 0;
        --count;
        if (isAdvertisement(array_[array_.size() - 2])) --count;
    } else if (isAdvertisement(array_.back())) {
        --count;
    }
    return count;
}

size_t AnswersForQuestion::serverAnswerCount() const {
    return static_cast<size_t>(std::count_if(array_.begin(), array_.end(), [](const auto& row) {
        return !isAdvertisement(row) && !isNoData(row) && !isLocalReply(row);
    }));
}

void AnswersForQuestion::writeBackAnswerCount() {
    // Before any list came (still loading, or every load failed) the list is no count: the stored
    // one stays.
    if (!requestManager_ || !answersLoaded_) return;
    // A reply still on its way may yet be refused: the stored count takes only what the server has
    // taken (the list reloads after the answer and writes again when the screen next disappears).
    const auto unanswered =
        static_cast<size_t>(std::count_if(array_.begin(), array_.end(), [&](const auto& row) {
            return std::find(unansweredReplies_.begin(), unansweredReplies_.end(), row) !=
                   unansweredReplies_.end();
        }));
    auto own = question_.handOver();
    requestManager_->changeCoreDataWithQuestionID_WithReplayCount_BlockHandleIsSuccess(
        question_.questionID(), std::to_string(answerCount() - std::min(unanswered, answerCount())),
        [](bool) {});
}

// --- table ---

size_t AnswersForQuestion::numberOfSectionsInTableView(TableView&) {
    return 2;
}

size_t AnswersForQuestion::tableView_numberOfRowsInSection(TableView&, size_t section) {
    return section == 0 ? 1 : array_.size();
}

std::shared_ptr<TableViewCell> AnswersForQuestion::tableView_cellForRowAtIndexPath(
    TableView& table, const IndexPath& indexPath) {
    if (indexPath.section == 0) {
        const auto& row = question_.model();
        const bool textOnly = !row || row->type1() == "text";
        auto cell = std::static_pointer_cast<VKProblemHeaderCell>(table.dequeueReusableCellWithIdentifier(
            textOnly ? VKProblemTextCell::kReuseIdentifier : VKProblemImageCell::kReuseIdentifier,
            indexPath));
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        if (row) cell->setCellInfoWithModel(row);
        cell->setSelfTag(static_cast<long>(indexPath.row));
        return cell;
    }
    const auto& row = array_.at(indexPath.row);
    if (isNoData(row)) {
        auto cell = table.dequeueReusableCellWithIdentifier(kNoAnswerIdentifier, indexPath);
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        return cell;
    }
    const long tag = static_cast<long>(indexPath.row) + kRowTagBase;
    if (isAdvertisement(row)) {
        auto cell = std::static_pointer_cast<FeedADCell>(
            table.dequeueReusableCellWithIdentifier(*row->type, indexPath));
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        cell->setCellInfoWithAnsWerModel(row);
        cell->setSelfTag(tag);
        return cell;
    }
    auto cell = std::static_pointer_cast<VKProblemAnswerCell>(
        table.dequeueReusableCellWithIdentifier(VKProblemAnswerCell::kReuseIdentifier, indexPath));
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->setQuestion(question_);
    cell->setCellInfoWithAnsWerModel(row);
    cell->setSelfTag(tag);
    return cell;
}

std::shared_ptr<View> AnswersForQuestion::tableView_viewForHeaderInSection(TableView&, size_t section) {
    if (section == 0) return View::create<View>(Rect());
    auto want = VKWantKnowCell::create();
    want->setFrame(Rect(0, 0, Screen::width(), kWantRowHeight));
    const auto& row = question_.model();
    want->setLabelTextWithStr_IsAnswer(std::to_string(answerCount()), row ? row->isAnswer() : std::nullopt);
    want->setCropID(question_.cropID());
    want->setQuestionID(question_.questionID());
    return want;
}

double AnswersForQuestion::tableView_heightForHeaderInSection(TableView&, size_t section) {
    return section == 0 ? 0 : kWantRowHeight;
}

double AnswersForQuestion::tableView_heightForRowAtIndexPath(TableView&, const IndexPath&) {
    return kTableViewAutomaticDimension;
}

void AnswersForQuestion::scrollViewDidScroll(ScrollView&) {
    NotificationCenter::defaultCenter().post(notification::kHiddinMoreView);
}

void AnswersForQuestion::toast(const std::string& text) {
    ToastHelper::showError_toView(text, view());
}

void AnswersForQuestion::willMoveToParentViewController(platform::ViewControllerBase* parent) {
    ChirdViewController::willMoveToParentViewController(parent);
    if (!parent) repliesOut_.leaving(*this);
}
